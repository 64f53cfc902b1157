#pragma once
// Screens of the retained interface (the pause menu, the arcade result panel) and the behaviours
// that fit screen pictures, texts and interface objects to the screen's size and shape.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class ScreenText;
class ScreenTexture;
namespace ui {
class Panel;
class TextLabel;
}
}  // namespace engine

namespace game {

class PauseMenuUIController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pauseObject;
    bool paused = false;
    engine::Ref<engine::GameObject> cornerButton;  // the on-screen "Pause"

    void awake() override;
    void update() override;
    void Pause();
    void Resume();
    void Restart();
    void LoadScene(const std::string& sceneName);
    void Quit();
};

class ScorePanel : public engine::Behaviour {
public:
    std::string buttonSound = "ButtonClick";
    engine::Ref<engine::ui::TextLabel> scoreText, expText;
    std::string leaderboardId;
    std::string scoreSaveId;
    int score = 0;
    engine::Ref<engine::ui::Panel> rTransform;

    static constexpr int kMaxScore = 100000;

    void start() override;
    void onDestroy() override;
    void GetResults();
    void OnRewardReceived(int reward);
    void SetExpText(int exp);
    void Check(bool result);
    void ButtonSound();
    void NormalizeTime();
    void LoadScene(const std::string& scene);
    void Restart();
    void Leaderboards();
    void inspect(engine::Inspector& in) const override;

    bool booked = false;

private:
    int listener_ = 0;
};

// ---- fitting to the screen ----
class ScaleGUI : public engine::Behaviour {
public:
    float size = 1;
    float maxWidth = 0;
    bool aspectFromTexture = false;
    engine::Ref<engine::ScreenTexture> tex;
    int textureHeight = 0, textureWidth = 0, screenWidth = 0;
    float xPosition = 0, textureAspectRatio = 1, scaledHeight = 0, scaledWidth = 0;

    void awake() override;
    void onEnable() override;
    void ClampSize();
    void UpdateScale();

protected:
    void fit(bool fromTexture);
};

class ScaleSplash : public ScaleGUI {
public:
    void awake() override {}
    void start() override;
    void onEnable() override;
    void update() override;
};

class AlignGUI : public engine::Behaviour {
public:
    float xcoef = 0, ycoef = 0;
    engine::Vector3 trp;
    void awake() override;
};

class GUIset : public engine::Behaviour {
public:
    float divx = 1.2f, divy = 1.04f, plusx = 256, plusy = -242;
    void update() override;
};

class GUIsett : public engine::Behaviour {
public:
    float divx = 1.2f, divy = 1.04f, plusx = 256, plusy = -242;
    void update() override;
};

class resize : public engine::Behaviour {
public:
    engine::Ref<engine::ScreenTexture> gui;
    int width320 = 0, height320 = 0, x320 = 0, y320 = 0;
    int width240 = 0, height240 = 0, x240 = 0, y240 = 0;
    void start() override;
};

class resizescreenres : public engine::Behaviour {
public:
    engine::Ref<engine::ScreenTexture> gui;
    void start() override;
};

class resolutionnotify : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> under;
    void start() override;
};

class ScreenOrientation : public engine::Behaviour {
public:
    bool autoRotate = true;
    void start() override;
    // What the screen may turn to (the desktop window keeps its landscape shape whatever is set).
    bool landscapeAllowed = true, portraitAllowed = false;
};

class TimedDisable : public engine::Behaviour {
public:
    float timer = 1;
    void onEnable() override;
    void Disable();
    const engine::Invocables& invocables() const override;
};

namespace retained {
// The retained pause menu of an arena: its controller and the panel with Resume, Restart, Quit.
PauseMenuUIController& addPauseMenu(engine::World& world);
// The arcade result panel of a stadium, with its Play Again, Menu, LeaderBoard and FreeExp buttons.
ScorePanel& addScorePanel(engine::World& world, std::string leaderboardId, std::string scoreSaveId);
}  // namespace retained

}  // namespace game
