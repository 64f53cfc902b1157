#pragma once
// Local versus: two to four people on one machine, each with a device of their own (a keyboard
// half or a gamepad, see engine/input/input.h), fight a best-of-three on one screen.
//
//   "loader"   the lobby (versuslobby): join with the device's Jump, pick a prebuilt top with its
//              left/right, the stadium with up/down, Jump again to be ready; all ready starts
//   "versus"   one round: every top waits until its player charges and releases (devicelauncher),
//              steers by its player's device, and the last top spinning takes the round
//              (versusround); one camera keeps every top in view (frameall)
//
// The series lives in "versus(Clone)" (versusseries), which survives the round reloads. A versus
// match is one profile shared by several people, so nothing of it is booked as the profile's
// own: no "Exp", "Wins", "Matches Played" or achievements; only the series record per colour.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/render/screen.h"
#include "game/battle/spin.h"

namespace game {

namespace versus {

inline constexpr int kMaxPlayers = 4;
inline constexpr int kMinPlayers = 2;
inline constexpr const char* kMatchScene = "versus";
inline constexpr const char* kLobbyScene = "loader";
inline constexpr const char* kSeriesName = "versus(Clone)";

// Player colours, in join order; the record is kept per colour.
std::string_view colourName(int player);  // 0 "Red", 1 "Blue", 2 "Green", 3 "Yellow"
engine::Color colour(int player);
// The store key of a colour's series wins: "VersusWins" + colour name.
std::string recordKey(int player);

// The launch by a held button: a tap gives the weakest push-back torque, a hold of kFullCharge
// seconds or more the strongest pull the launcher measures in practice.
inline constexpr int32_t kMinTorque = 50;
inline constexpr int32_t kMaxTorque = 627;
inline constexpr float kFullCharge = 1.0f;
int32_t chargeTorque(float heldSeconds);
// The key a device launches with, as the screen names it.
std::string launchKeyName(std::string_view device);
// The spin measure the gauge shows as full: a top at the cord's cap.
inline constexpr float kGaugeFull = 6800;

// The round's rule, on the tops' spin measures: a top is out once it has stopped (outcome.h) or
// fallen from the stadium. Returns the index of the last top still in, -1 while two or more are
// in, and on a round where the last ones went out together the one that read the highest speed
// (-2 on an exact tie: nobody takes the round).
inline constexpr int kOpen = -1;
inline constexpr int kNoWinner = -2;
int lastSpinning(std::span<const int32_t> speeds, std::span<const bool> out);

// What a finished round does to the series. A round nobody launched in (every launcher fired by
// itself) scores nothing and is played again once; a second one in a row means the players have
// gone, and the series is called off. Tied rounds are replayed, kDrawnRoundsToEnd in a row end the
// series drawn. `streaks` carries the rounds in a row of each kind from round to round.
inline constexpr int32_t kIdleRoundsToCallOff = 2;
inline constexpr int32_t kDrawnRoundsToEnd = 3;
enum class RoundEnd { Point, Replay, CalledOff, Drawn };
struct Streaks {
    int32_t idle = 0;
    int32_t drawn = 0;
};
RoundEnd judgeRound(int winner, bool idle, Streaks& streaks);

// "P2 wins the duel: 2 - 1": the winner's points first, then the others' in player order.
std::string seriesToast(int winner, std::span<const int32_t> points);

}  // namespace versus

struct versusplayer {
    std::string device;  // "Keys1", "Keys2", "Pad1".."Pad4"
    int top = 1;         // the prebuilt top, 1..15
};

// The series: who plays with what, where, and the points so far.
struct versusseries : engine::Behaviour {
    std::vector<versusplayer> players;
    int stadium = 1;  // 1..8
    int32_t points[versus::kMaxPlayers] = {0, 0, 0, 0};
    bool over = false;
    versus::Streaks streaks;  // idle and tied rounds in a row

    static constexpr int32_t kRoundsToWin = 2;

    int32_t round() const;
    bool decided() const;
    // The round's result: a point for `winner` (kNoWinner replays the round), the series toast at
    // two points and the record, then the next round or the lobby. `idle`: nobody pressed a
    // launch key in the round (every launcher fired by itself).
    engine::Routine roundOver(int winner, bool idle = false);
    void onSceneLoaded(const std::string& sceneName) override;
    void inspect(engine::Inspector& in) const override;

    // The controller, or nullptr.
    static versusseries* current();
    // A fresh controller for a new series (an old one goes).
    static versusseries& begin(engine::World& world);
};

// A top's launcher when a device launches it: hold the device's Jump to charge, let go to launch
// (a button held before the launcher arms charges from the moment it arms).
// It arms `armDelay` seconds after the round appears and launches by itself kTimeout seconds later
// with what the charge holds then; a button never pressed gives the weakest launch (kMinTorque),
// so an untouched top still spins a little instead of standing dead in the bowl.
struct devicelauncher : engine::Behaviour {
    engine::Ref<spin> blade;
    std::string device;
    float armDelay = 2.5f;
    float held = 0;       // seconds the button has been held in this charge
    bool charging = false;
    bool launched = false;
    bool pressed = false;  // the player pressed the launch button at some point this round

    static constexpr float kTimeout = 4.9f;

    void update() override;
    void inspect(engine::Inspector& in) const override;
    float charge() const;  // 0..1
    bool armed() const;

private:
    void launch(int32_t torque);
    double startedAt_ = -1;
};

// The round on "versusround": once every top has been launched, checks the tops every
// matchoutcome interval and reports the last one spinning to the series.
struct versusround : engine::Behaviour {
    std::vector<engine::Ref<spin>> tops;
    std::vector<engine::Ref<devicelauncher>> launchers;
    float fallenBelow = -2.0f;  // a top under this height has left the stadium
    bool decided = false;
    int winner = versus::kOpen;

    static constexpr float kSettle = 2.0f;  // after the last launch, before the first check

    void start() override;
    void check();
    // What the round shows while a top waits to be launched: "Get ready" until the launchers arm,
    // then the whole seconds left before they fire by themselves; empty once every top is away.
    std::string countdown() const;
    void inspect(engine::Inspector& in) const override;
    void onGui() override;
    const engine::Invocables& invocables() const override;

private:
    double allLaunchedAt_ = -1;
    std::vector<bool> out_;
};

// The camera above the bowl, raised and moved so that every top stays in view.
struct frameall : engine::Behaviour {
    std::vector<engine::Ref<engine::Transform>> targets;
    float minHeight = 7, smooth = 3;

    void lateUpdate() override;
};

// Pauses the match when a player's pad is pulled out, and says whose.
struct padwatch : engine::Behaviour {
    engine::Ref<struct roundrestarter> restarter;
    std::vector<std::string> devices;  // in player order
    std::string message;

    void update() override;
    void onGui() override;
};

// The lobby on "loader".
struct versuslobby : engine::Behaviour {
    struct slot {
        std::string device;
        int top = 1;
        bool ready = false;
    };
    std::vector<slot> slots;
    std::vector<int> ownedTops;
    int stadium = 1;
    engine::AudioClipPtr clip;
    // Shows stadium n behind the cards (set by the scene).
    std::function<void(int)> showStadium;

    void start() override;
    void update() override;
    void onGui() override;
    void inspect(engine::Inspector& in) const override;

    void join(const std::string& device);
    void leave(size_t i);
    void stepTop(size_t i, int step);
    void stepStadium(int step);
    bool canStart() const;
    void startSeries();

private:
    // Per device: the axes' last reading, so that a lean counts once.
    struct lean {
        int h = 0, v = 0;
    };
    std::vector<std::pair<std::string, lean>> leans_;
    lean& leanOf(const std::string& device);
    bool started_ = false;
};

}  // namespace game
