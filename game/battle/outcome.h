#pragma once
// The match outcome, on the arena object "winlosedraw". From 7 s after the arena appears, every
// 0.7 s, the spin measures decide: a top is stopped at a measure of 9 or less and still spinning
// above 10 (10 itself is neither, so a top slowing through 10 gets one more look). The first rule
// that fires ends the match: the player can no longer steer, the win or lose display appears (its
// behaviour books the match, see match_booking.h) and the series or tournament controller gets
// the round. The all-stopped case counts as the player's win; there is no draw.
//
//   winlosedraw            single matches with one or three opponents, and plain series rounds
//   winlosedrawoneround    one-opponent rounds of a local tournament match
//   winlosedrawoneroundr   one-opponent rounds of a regional tournament match
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

struct spin;
struct threeroundsystem;
struct threeroundsystemc;
struct threeroundsystemcr;
struct localtournament;
struct regionaltournament;

namespace outcome {

enum class Verdict { Open, Win, Loss };

inline constexpr int32_t kStoppedAtMost = 9;
inline constexpr int32_t kSpinningAbove = 10;
constexpr bool stopped(int32_t speed) { return speed <= kStoppedAtMost; }
constexpr bool spinning(int32_t speed) { return speed > kSpinningAbove; }

// The player's measure against the opponents' (one or three), rules in order:
//   the player has stopped while any opponent still spins            loss
//   the player still spins and every opponent has stopped            win
//   every top reads exactly 0                                         win
Verdict judge(int32_t player, std::span<const int32_t> opponents);

}  // namespace outcome

// What the three variants share: the references, the check schedule and the end of a match.
struct matchoutcome : engine::Behaviour {
    engine::Ref<spin> Player;
    engine::Ref<spin> AI1;
    engine::Ref<engine::GameObject> win, lose;

    static constexpr float kFirstCheck = 7.0f;  // after the latest launch (4.9 s, 5 s)
    static constexpr float kCheckInterval = 0.7f;

    void awake() override;
    // One check of the rules.
    virtual void wld() = 0;

    bool decided() const { return decided_; }

protected:
    // The verdict for the player against these opponents; Open while a top the rules need is
    // missing from the scene.
    outcome::Verdict verdict(std::span<const engine::Ref<spin>* const> opponents) const;
    // Ends the match on a win or a loss: steering off, display on, the variant's report, no
    // further checks.
    void conclude(outcome::Verdict v);
    virtual void report(bool won) = 0;

private:
    bool decided_ = false;
};

struct winlosedraw : matchoutcome {
    engine::Ref<spin> AI2, AI3;  // both empty: one opponent
    engine::Ref<threeroundsystem> threeround;
    bool twoplayer = false;  // a round of a series
    int32_t defGravity = 1;  // the device has been seen face down (or unknown) only

    static constexpr float kFindDelay = 0.2f;

    void start() override;
    void wld() override;
    engine::Routine find();
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;

protected:
    void report(bool won) override;
};

// The tournament rounds: one opponent, a series controller and a tournament controller that are
// both looked up by name, and the way back to the tournament page.
template <class Series, class Tournament>
struct tournamentoutcome : matchoutcome {
    engine::Ref<Series> threeround;
    engine::Ref<Tournament> tc;
    std::string curcar = "career";  // the scene the round returns to

    static constexpr float kFindDelay = 0.3f;
    static constexpr float kBackDelay = 3.5f;

    void start() override;
    void wld() override;
    // Leaves the tournament round (the series is over).
    virtual void quit() = 0;
    engine::Routine find();
    engine::Routine Back();
    void inspect(engine::Inspector& in) const override;

protected:
    virtual std::string_view seriesName() const = 0;
    virtual std::string_view tournamentName() const = 0;
    // The tournament controller found by name now, or empty.
    engine::Ref<Tournament> findTournament() const;
    void report(bool won) override;
};

extern template struct tournamentoutcome<threeroundsystemc, localtournament>;
extern template struct tournamentoutcome<threeroundsystemcr, regionaltournament>;

struct winlosedrawoneround : tournamentoutcome<threeroundsystemc, localtournament> {
    void quit() override;
    const engine::Invocables& invocables() const override;

protected:
    std::string_view seriesName() const override { return "3roundc(Clone)"; }
    std::string_view tournamentName() const override { return "tournament controller(Clone)"; }
};

struct winlosedrawoneroundr : tournamentoutcome<threeroundsystemcr, regionaltournament> {
    void quit() override;
    const engine::Invocables& invocables() const override;

protected:
    std::string_view seriesName() const override { return "3roundcr(Clone)"; }
    std::string_view tournamentName() const override { return "tournament controller2(Clone)"; }
};

}  // namespace game
