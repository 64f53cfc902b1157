#pragma once
// What the options screen needs beside its windows, and what applies the options in the arenas:
// - calibrate: the side buttons "Help/Info", "Ad Preference", "Web Page" and "Google+";
// - autocalibrate: at match start keeps the screen awake, sets the frame pacing, calibrates the
//   tilt when the player asked for it, and takes the vignetting and trails off when they are off;
// - lefthanded: turns the launcher guide for the left hand and shows the cord in use;
// - ShaderChange, MipmapBias, shadows: the quality switches of scene objects;
// - OptionsUIController: the actions of the retained-interface options screen.
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/skin.h"

namespace game::menu {
class Buttons3D;
}

namespace game {

class autocalibrateonoff;

class calibrate : public engine::Behaviour {
public:
    engine::gui::GuiSkinPtr skin;
    engine::AudioClipPtr clip;
    engine::Ref<engine::GameObject> tut;  // the help window; it enables this and acof again on closing
    engine::Ref<autocalibrateonoff> acof;
    engine::Template consentObj;          // the advertising-preference dialog
    float originalWidth = 640, originalHeight = 380;
    engine::Vector2 scale{1, 1};
    // The keys of the screen's own 3D buttons (the tabs), if it has any. They and these side
    // buttons take turns with the keys, so one key never moves two focuses: Up from the tabs
    // hands the keys to the side buttons, Down past the last side button hands them back.
    menu::Buttons3D* tabKeys = nullptr;

    void awake() override;
    void update() override;
    void onGui() override;
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;
    void CheckRes();
    static engine::Vector2 scaleFor(int screenWidth, int screenHeight);
    bool sideHasKeys() const { return sideKeys_ || !tabKeys; }

private:
    void click();
    void handKeys(bool toSide);
    bool sideKeys_ = false;
    std::string lastFocused_;  // the side button the keys chose in the last pass
};

class autocalibrate : public engine::Behaviour {
public:
    static constexpr int kMatchFrameRate = 120;
    static constexpr float kCalibrationDelay = 0.5f;

    void awake() override;
    void start() override;

private:
    engine::Routine calibrateSoon();
};

// Writes the tilt's rest reading: "CalibrateX" = the acceleration x, "CalibrateY" = minus y.
void calibrateAccelerometer();

class lefthanded : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> rc, rc1, rc2, rc3;
    static constexpr float kLifetime = 6;

    void start() override;
    void find();
    const engine::Invocables& invocables() const override;
};

class ShaderChange : public engine::Behaviour {
public:
    void start() override;
};

class MipmapBias : public engine::Behaviour {
public:
    float bias = 0;
    std::vector<engine::TexturePtr> textures;
    void awake() override;
};

class shadows : public engine::Behaviour {
public:
    void start() override;
};

class OptionsUIController : public engine::Behaviour {
public:
    engine::Template consentObj;  // the consent form's dialog, shown for privacy item 1
    void start() override;
    void PrivacyDropdown(int itemID);
    void LinkDropdown(int itemID);
    void CalibrateAccelerometer();
    void LoadScene(const std::string& sceneName);
};

}  // namespace game
