#pragma once
// Buttons drawn as screen pictures, pressed by the first finger (the mouse on the desktop) or, on
// the screen that gives them the keyboard, by Enter.
#include <cstdint>
#include <string>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {
class ScreenTexture;
}

namespace game {

class TextureButton : public engine::Behaviour {
public:
    engine::AudioClipPtr clip;
    engine::TexturePtr pressed, unpressed;
    engine::Ref<engine::ScreenTexture> gui;
    bool keyboard = false;  // Enter presses it too
    bool menuKey = false;   // the menu key (F10) presses it too

    void update() override;
    void onEnable() override;

protected:
    // True in the frame in which the first touch began inside the element (or Enter went down).
    bool pressedNow() const;
    void show(const engine::TexturePtr& t);
    virtual void onPress() = 0;
    // No finger on the screen.
    virtual void onIdle() { show(unpressed); }

private:
    // The press that shows a button (the previous page's) is not a press on it.
    uint64_t enabledFrame_ = ~uint64_t(0);
};

class mainmenubuttons : public TextureButton {
public:
    std::string loadscene = "arena1";

protected:
    void onPress() override;
};

class mainmenubuttons_credits : public TextureButton {
public:
    engine::Ref<engine::GameObject> Credits;
    int state = 0;
    void start() override { state = 1; }

protected:
    void onPress() override;
    void onIdle() override {
        if (state == 1) show(unpressed);
    }
};

class mainmenubuttons_quit : public TextureButton {
public:
    int state = 0;
    bool escape = true;  // off where another behaviour owns the escape/back key
    void start() override { state = 1; }
    void update() override;
    engine::Routine leave();

protected:
    void onPress() override;

private:
    bool leaving_ = false;
};

class nextpage : public TextureButton {
public:
    engine::Ref<engine::GameObject> currentpage, nextpage_;
    engine::Template ffb;

protected:
    void onPress() override;
};

class optionsbuttons : public TextureButton {
public:
    // The options windows' switches (see OptionsButtons3D).
    engine::Ref<engine::Component> script;
    bool* showaudio = nullptr;
    bool* showvideo = nullptr;
    bool* showcontrol = nullptr;
    engine::Ref<optionsbuttons> other1, other2;
    bool sound = false, control = false, video = false;

    // Shown released, and this tab's windows off: a sibling tab was pressed.
    void change();

protected:
    void onPress() override;

private:
    void setWindows(bool on);
};

// Round badges for the picture buttons: released and pressed looks.
engine::TexturePtr badgeTexture(bool pressed);
// A power symbol on the badge, for the quit button.
engine::TexturePtr powerBadgeTexture(bool pressed);

}  // namespace game
