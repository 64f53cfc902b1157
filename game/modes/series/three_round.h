#pragma once
// Best-of-three series. A round ends by reloading the whole arena, so the score lives in a
// controller that survives scene loads ("3round(Clone)", "3roundc(Clone)", "3roundcr(Clone)").
// The arena's creator (threeinst.h) makes it at the first load of a series; each round's outcome
// adds the round to `playerpoints` or `aipoints` and then calls `finished`, which ends the series
// at two points or has the arena's round restarter (restart.h) play the next round.
//
//   threeroundsystem     from the stadium selection; at two points back to "stadiumselectload"
//   threeroundsystemc    a duel of the local tournament; at two points the result goes there
//   threeroundsystemcr   a duel of the regional tournament; likewise
//
// Going back to the main menu or the stadium selection abandons the series: the controller goes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

struct winlosedrawoneround;
struct winlosedrawoneroundr;
struct roundrestarter;
struct restart;
struct restartc;
struct restartcr;

// What every series controller keeps and how it ends.
struct seriescontroller : engine::Behaviour {
    engine::Ref<engine::GameObject> t;  // the object kept across scene loads (own object if empty)
    int32_t playerpoints = 0;
    int32_t aipoints = 0;

    static constexpr int32_t kRoundsToWin = 2;
    static constexpr float kFindDelay = 1.0f;

    // Scenes that leave a series unfinished: the controller does not outlive them.
    static constexpr std::string_view kAbandonScenes[] = {"mainmenu2", "stadiumselect"};

    void start() override;
    void onSceneLoaded(const std::string& sceneName) override;
    void inspect(engine::Inspector& in) const override;

    bool decided() const { return playerpoints >= kRoundsToWin || aipoints >= kRoundsToWin; }
    // 1 for the first round, 3 for the decider.
    int32_t round() const { return playerpoints + aipoints + 1; }

    // The arena's round restarter on "Main Camera", looked up now (empty without one).
    virtual roundrestarter* currentRestarter() const = 0;
    // Plays the next round: the restarter's reload runs on this controller, so that it outlives
    // the arena it reloads. Without a restarter the arena is reloaded the same way.
    void playNextRound();
    // The series is over: the controller goes (at the end of this frame).
    void removeController();

    // Game time of the last round reported by the round-result behaviour (for inspection).
    double lastRoundAt = -1;

protected:
    // Looks up the arena's references once the arena has settled.
    engine::Routine find();
    virtual void found() {}
    // Tournament duels tell the player which round is coming.
    virtual bool announcesRounds() const { return false; }
    void announceRound() const;
};

// The plain series from the stadium selection, fed by winlosedraw.
struct threeroundsystem : seriescontroller {
    engine::Ref<game::restart> restartt;

    static constexpr float kRoundEndDelay = 1.5f;

    // Started as a routine on this controller by the round's outcome.
    engine::Routine finished();
    roundrestarter* currentRestarter() const override;

protected:
    void found() override;
    // Rounds reload the arena with nothing else on screen to tell them apart.
    bool announcesRounds() const override { return true; }
};

// The series of a tournament duel: the result behaviour of the arena and its tournament.
template <class Restarter, class Outcome>
struct tournamentseries : seriescontroller {
    engine::Ref<Restarter> restartt;
    engine::Ref<Outcome> winlosedraw;

    // Called by the round's outcome right after it counted the round.
    void finished();
    roundrestarter* currentRestarter() const override;

protected:
    void found() override;
    bool announcesRounds() const override { return true; }
};

extern template struct tournamentseries<restartc, winlosedrawoneround>;
extern template struct tournamentseries<restartcr, winlosedrawoneroundr>;

// The series of a local tournament match, fed by winlosedrawoneround.
struct threeroundsystemc : tournamentseries<restartc, winlosedrawoneround> {};

// The series of a regional tournament match, fed by winlosedrawoneroundr.
struct threeroundsystemcr : tournamentseries<restartcr, winlosedrawoneroundr> {};

// The round toast of a tournament duel: "Round 2/3".
std::string roundToast(int32_t round);
// The end toast of a series from the stadium selection: "Series won: 2 - 1", "Series lost: 0 - 2".
std::string seriesToast(bool won, int32_t playerpoints, int32_t aipoints);
// The duel's end toast: "Duel won: 2 - 0", "Duel lost: 1 - 2".
std::string duelToast(bool won, int32_t playerpoints, int32_t aipoints);

}  // namespace game
