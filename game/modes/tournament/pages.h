#pragma once
// The small behaviours that tie the tournament controllers to their pages and arenas.
//
//   tournamentinst / tournamentinst1  make the local / regional controller once, on its page
//   changetcscene   tells the local controller which page shows its bracket
//   founder         a medal object that registers itself with the local controller
//   regionalselect  picks a regional opponent by its model (pointer ray, or keyboard focus)
//   wonenable / wonenable2  the beaten markers of the two regional pages
//   tournamentfoe   on a computer top of a tournament arena: when the controller switches it on,
//                   it becomes the match's opponent (outcome, countdown)
#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace engine {
class Camera;
}

namespace engine {
class ScreenText;
}

namespace game {

struct localtournament;
struct regionaltournament;
struct career13d;

// A tournament left from a round's pause: its controller and the duel's series end here, so the
// page it was started from shows it afresh and the next tournament starts clean (stored wins and
// medals stay).
void abandonTournament(engine::World& world);

// In a tournament arena opened with no tournament running (started straight into it), nobody
// draws the stadium or the opponent: this draws a stadium of the arena and sends in the first
// opponent, so the arena is a plain match in place of an empty screen.
struct tournamentarenaalone : engine::Behaviour {
    std::string firstOpponent;  // the holder object of the opponent to switch on
    static constexpr float kWaitForController = 0.15f;  // the controllers look the arena up by 0.1 s
    void start() override;
    engine::Routine check();
    int drawn = 0;  // the stadium drawn, 1..7; 0 while a controller chose
    void inspect(engine::Inspector& in) const override;
};

struct tournamentinst : engine::Behaviour {
    engine::Template tournament{"tournament controller"};
    void start() override;
};

struct tournamentinst1 : engine::Behaviour {
    engine::Template tournament{"tournament controller2"};
    void start() override;
};

struct changetcscene : engine::Behaviour {
    engine::Ref<localtournament> tc;
    std::string level;

    static constexpr float kDelay = 0.2f;
    void start() override;

private:
    engine::Routine find();
};

struct founder : engine::Behaviour {
    engine::Ref<localtournament> ctr;
    bool bronze = false, silver = false, gold = false;

    static constexpr float kDelay = 0.5f;
    void start() override;

private:
    engine::Routine find();
};

struct regionalselect : engine::Behaviour {
    engine::Ref<regionaltournament> rt;
    engine::Ref<career13d> nb;
    engine::Ref<engine::Camera> mainCamera;
    std::array<engine::Ref<engine::GameObject>, 7> tops;  // the models of slots 2..8
    int top = -1;  // 0..6: the picked model; -1 before the first pick
    // The pick targets (colliders "bey2".."bey8"), handed to the page's buttons for the keyboard.
    std::array<engine::Ref<engine::GameObject>, 7> targets;
    engine::Ref<engine::GameObject> focusRing;  // shows the keyboard focus under a model
    // The line under the models: after a pick it names the opponent picked, which the small lift
    // of the model alone hardly shows.
    engine::Ref<engine::ScreenText> hint;
    std::array<std::string, 7> names;  // the tops of slots 2..8 as the game names them

    static constexpr float kFindDelay = 0.3f;
    static constexpr float kMoveSeconds = 0.4f;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;

    // Picks "bey2".."bey8"; any other name only lays the models out again.
    void pick(const std::string& name);

private:
    engine::Routine find();
    void layOut();
};

struct wonenable : engine::Behaviour {
    std::array<engine::Ref<engine::GameObject>, 7> won;  // won2..won8
    void awake() override;
    void check();
    const engine::Invocables& invocables() const override;
};

struct wonenable2 : engine::Behaviour {
    std::array<engine::Ref<engine::GameObject>, 7> won;
    void update() override;
};

struct tournamentfoe : engine::Behaviour {
    void start() override;
};

}  // namespace game
