#pragma once
// Best-of-three series. A round ends by reloading the whole arena, so the score lives in a
// controller that survives scene loads ("3round(Clone)", "3roundc(Clone)", "3roundcr(Clone)").
// Each round's outcome adds the round to `playerpoints` or `aipoints` and then calls `finished`,
// which ends the series at two points or plays the next round.
//
// The creator `threeinst` makes a controller once per series, and a menu scene abandons it.
// What these classes do not do yet: the round toasts and the round restarters on the arena
// camera. They come with the series modes, which fill in the rest of `finished` around them:
// until then the next round is replayed by the controller itself, exactly as a restarter's
// routine run on the controller does it (3 s, then the arena is reloaded).
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace game {

struct winlosedrawoneround;
struct winlosedrawoneroundr;

// What every series controller keeps and how it ends.
struct seriescontroller : engine::Behaviour {
    engine::Ref<engine::GameObject> t;  // the object kept across scene loads (own object if empty)
    int32_t playerpoints = 0;
    int32_t aipoints = 0;

    static constexpr int32_t kRoundsToWin = 2;
    static constexpr float kRestartDelay = 3.0f;  // from a round's end to the reload

    void start() override;
    // A menu scene abandons the series: the next one starts at 0 - 0.
    void onSceneLoaded(const std::string& sceneName) override;
    void inspect(engine::Inspector& in) const override;

    bool decided() const { return playerpoints >= kRoundsToWin || aipoints >= kRoundsToWin; }

    // Waits, then reloads the scene that is loaded (the arena) for the next round.
    engine::Routine replayRound();
    // The series is over: the controller goes (at the end of this frame).
    void removeController();
};

// The plain series from the stadium selection, fed by winlosedraw.
struct threeroundsystem : seriescontroller {
    static constexpr float kRoundEndDelay = 1.5f;

    // Started as a routine on this controller, so that it outlives the arena.
    engine::Routine finished();
};

// The series of a local tournament match, fed by winlosedrawoneround.
struct threeroundsystemc : seriescontroller {
    engine::Ref<winlosedrawoneround> winlosedraw;

    void finished();
};

// The series of a regional tournament match, fed by winlosedrawoneroundr.
struct threeroundsystemcr : seriescontroller {
    engine::Ref<winlosedrawoneroundr> winlosedraw;

    void finished();
};

// The creator in each arena: makes the series controller from `roundsys` unless one is already
// there (a reloaded round finds it and goes).
struct threeinst : engine::Behaviour {
    engine::Template roundsys;
    void update() override;
};

}  // namespace game
