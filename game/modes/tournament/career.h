#pragma once
// The career pages: a row of 3D pages, one tournament each, browsed with Previous and Next and
// left with Back.
//
//   career13d    the page's buttons, on its "Main Camera": Back, Play, Next, Previous (3D buttons;
//                Enter / pad A presses the focused one, Escape / pad B goes back to the menu)
//   CareerLock   the lock that covers a page until its stored win exists; its button goes back
//                to the page before
//   touchcontinue  on "touchtocontinue", shown when a local tournament has ended: a touch, a
//                click or Enter starts the page over with a fresh bracket; Escape leaves for the menu
//   arcadebutton the screen-picture toggle of arcade play ("Arcade")
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "game/ui/menu/buttons3d.h"

namespace engine {
class Camera;
}

namespace game {

struct career13d : engine::Behaviour {
    engine::Color pressed{1, 0.55f, 0.15f, 1};
    engine::Color unpressed{0.25f, 0.45f, 0.85f, 1};
    engine::Ref<engine::GameObject> back, play, next, previous;  // next and previous may be absent
    std::string playload = "arena1";
    std::string nextcareer = "career2";
    std::string previouscareer;
    engine::Ref<engine::Camera> mainCamera;
    bool canload = true;

    static constexpr float kNoPickSeconds = 1.0f;

    // The page's buttons; a regional page adds its pickable models to them for the keyboard.
    menu::Buttons3D buttons;
    // A model picked with the keyboard ("bey2".."bey8"), until the page's picker takes it.
    std::string keyboardPick;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;

    // What a press of the named button does.
    void pressButton(const std::string& name);
};

struct CareerLock : engine::Behaviour {
    std::string lastCareerWinTag;  // the key whose 1 opens the page
    std::string lastCareerLevel;   // the page before

    engine::Ref<engine::GameObject> button;  // the overlay's way back
    menu::Buttons3D buttons;

    void start() override;
    void update() override;
    void BackToPrevious();
};

struct touchcontinue : engine::Behaviour {
    static constexpr float kArmSeconds = 0.5f;  // the click that ended the page does not count

    void onEnable() override;
    void update() override;

private:
    double shownAt_ = 0;
};

struct arcadebutton : engine::Behaviour {
    engine::TexturePtr pressed, unpressed;
    engine::Ref<engine::ScreenTexture> gui;
    int arcade = 0;
    engine::Ref<engine::GameObject> highscore;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;
    void toggle();

private:
    engine::Routine settle(int value);
};

}  // namespace game
