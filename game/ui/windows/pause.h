#pragma once
// The in-match pause on the arena's "Main Camera", drawn with the immediate-mode interface:
//
//   back            the pause window: "Exit" leaves the arena, "Resume" goes back into the match
//   restartbutton   "Restart" replays the round (series points unchanged); escape/menu resumes
//   restartorquit   opens both at once
//   pausebutton     the small on-screen "Pause" in the corner, for a player with a mouse or a
//                   finger only
//
// The round restarters (game/modes/series/restart.h) open them; every button that leaves the
// pause puts the normal pace back before anything else happens.
#include <functional>
#include <string>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/skin.h"

namespace game {

struct roundrestarter;

// The windows' layout scale (reference 640 x 360), worked out when the window starts.
struct scaledwindow : engine::Behaviour {
    engine::AudioClipPtr clip;
    engine::gui::GuiSkinPtr skin;
    float originalWidth = 640;
    float originalHeight = 360;
    engine::Vector2 scale{1, 1};

    void start() override;

protected:
    // The screen size in pixels, as the interface pass sees it.
    static engine::Vector2 screen();
};

struct back : scaledwindow {
    bool basescene = false;  // "Exit" goes to the main menu instead of the stadium selection
    // Where "Exit" leads when set (a tournament's career page), and what is ended first.
    std::string exitScene;
    std::function<void(engine::World&)> beforeExit;

    static constexpr const char* kMenuScene = "mainmenu2";
    static constexpr const char* kSelectionScene = "stadiumselectload";

    void onGui() override;
    // The two buttons' actions.
    void exit();
    void resume();
};

struct restartbutton : scaledwindow {
    void update() override;
    void onEnable() override;
    void onGui() override;
    void restartRound();
    void resume();

private:
    uint64_t enabledFrame_ = 0;
};

struct restartorquit : engine::Behaviour {
    engine::Ref<game::restartbutton> restart;
    engine::Ref<game::back> back;

    void awake() override;
};

struct pausebutton : engine::Behaviour {
    engine::Ref<roundrestarter> restarter;

    void onGui() override;
};

}  // namespace game
