#pragma once
// The arcade mode's own controllers: the start of a run (the player's top waits asleep, the
// launcher is released after the countdown's first beat), the end of the run (the player's top
// has stopped or fallen out of the world), and the stream of computer tops launched into the
// stadium one after another.
//
// What an arcade stadium carries, in place of the single match's set:
//   launcher            DragRigidbodyarcade (it tells no round result of the launch)
//   round result        none: ArcadeTop on the player's top ends the run and shows `finished`
//   series controller   none
//   start sequence      aftercdarcade (launches no computer top)
//   opponents           ArcadeTopLauncher, whose templates carry spinarcadeAI as their body,
//                       AIforcearcade on the top (tr: its steering child) and sparks with spinA set
//   points and energy   score on the object "Score", the bar "SpecialEnergy"/"ProgressBar"
//   camera              SmoothFollowArcade on "Main Camera", trigger volumes with trgchangerarcade
//   results             finalscore (or the result panel) inside `finished`
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace game {

struct spin;
struct score;

struct aftercdarcade : engine::Behaviour {
    bool twoplayer = false;
    engine::Ref<engine::Rigidbody> launcher;
    engine::Ref<engine::Rigidbody> bey1;  // the player's top
    engine::Ref<spin> bey11;

    static constexpr float kFindDelay = 0.2f;
    static constexpr float kLauncherFree = 2.5f;
    static constexpr float kDone = 5.0f;

    void start() override;
    engine::Routine countdown(bool findPlayer);
};

struct ArcadeTop : engine::Behaviour {
    engine::Ref<engine::Rigidbody> rigi;
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::GameObject> finished;  // the results, shown when the run ends
    engine::Ref<spin> Player;
    int32_t state = 0;
    engine::Ref<game::score> score;

    static constexpr float kArmAfter = 5.1f;
    static constexpr const char* kLauncherObject = "Launcher";
    static constexpr float kCheckInterval = 0.2f;
    static constexpr float kFallenOut = -100.0f;
    static constexpr float kStoppedSpin = 50.0f;
    static constexpr float kSlowMotion = 0.2f, kSlowMotionStep = 0.0066f;

    void start() override;
    void inspect(engine::Inspector& in) const override;

    void check();
    engine::Routine arm();
    // What ends with the run besides the points: the stream of opponents, and the opponents'
    // tally of tops spun down (those left in the bowl spin down behind the results, not by play).
    void endRun();

    const engine::Invocables& invocables() const override;
};

struct ArcadeTopLauncher : engine::Behaviour {
    std::vector<engine::Template> tops;  // computer tops with a body
    float interval = 5;
    engine::Ref<engine::Transform> tr;   // launch point and direction; its own when not set

    static constexpr float kLaunchSpeed = 5.0f;
    static constexpr float kMinInterval = 6.5f, kMaxInterval = 13.0f;

    void awake() override;
    void inspect(engine::Inspector& in) const override;

    engine::Routine stream();
    // The run is over: no more tops come in behind the results.
    void stop();
    // The tops launched so far, for inspection.
    int32_t launched = 0;
    bool running = true;
};

}  // namespace game
