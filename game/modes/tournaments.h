#pragma once
// The two tournament controllers. Each lives on a persistent object created from a career page
// and follows the player between the page and the tournament arena:
//
//   localtournament     "tournament controller(Clone)"   an eight-top knock-out bracket on the
//                                                        pages "career" and "career3"; nothing of
//                                                        it is stored, leaving the page ends it
//   regionaltournament  "tournament controller2(Clone)"  seven opponents beaten one by one on
//                                                        "career2" and "career4"; every win is
//                                                        stored at once ("b2r1".."b8r2") and the
//                                                        gold ("rt1", "rt2") once all are beaten
//
// The arena side is the round outcome (winlosedrawoneround / winlosedrawoneroundr) and the
// series controller: the series writes `won`, the outcome's quit books `played` and frees the
// stadium draw, then the page is loaded again and the controller shows what happened.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace game {

// Bracket slots are 1..8: slot 1 is the player, 2..8 the computer tops (see kBracketFamilies).
inline constexpr int kBracketSlots = 8;
// The prebuilt top family of each computer slot 2..8 of a local bracket: AB, BS, BT, BK, DcS, DgS,
// DF (index 0 and 1 are unused).
inline constexpr std::array<int, kBracketSlots + 1> kBracketFamilies = {0, 0, 11, 6, 12, 2, 7, 4, 5};
// The stadium objects of a tournament arena, "arena1".."arena7".
inline constexpr int kTournamentStadiums = 7;

// The arena object of a local bracket's computer slot: the top's display name and "AI".
std::string bracketOpponentName(int slot);

// The local knock-out bracket, on "tournament controller(Clone)".
struct localtournament : engine::Behaviour {
    static constexpr const char* kInstanceName = "tournament controller(Clone)";

    std::string baselevel;  // the page that shows this bracket (set by changetcscene)
    int32_t played = 0;     // matches finished in this tournament, 0..3
    bool won = false;       // result of the last series
    std::string opponent;   // semi-final opponent (winner of slots 3 and 4), its arena object
    std::string opponent2;  // winner of slots 5 and 6
    std::string opponent3;  // winner of slots 7 and 8; from the semi-final on, the final opponent
    engine::Ref<engine::GameObject> set1b, set2b, set3b, set22b;
    int32_t randomizer = 0;  // the other semi-final's draw, 1 or 2
    std::array<engine::Ref<engine::GameObject>, kBracketSlots> tops;
    std::array<engine::Ref<engine::GameObject>, kTournamentStadiums> arenas;
    static inline int32_t arena = 0;  // the stadium of the current match, shared by all instances
    bool roundplaying = false;        // a match is in progress; its rounds keep the stadium
    engine::Ref<engine::GameObject> bronze, silver, gold;
    std::string nextcareer, previouscareer;

    // The bracket as slots, kept across the page reloads (the page's models are rebuilt on every
    // visit, so the positions reached in earlier stages are laid out again from these).
    std::array<int32_t, 4> quarterWinner{};  // winner slot of quarter-finals 1..4, 0 undecided
    int32_t semiWinner2 = 0;                 // winner slot of the other semi-final

    void awake() override;
    void onSceneLoaded(const std::string& sceneName) override;
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;

    void stadiumload();
    void roundplay() { roundplaying = true; }

    // Bracket places (x, y, z) of the stages.
    static engine::Vector3 quarterPlace(int quarter);  // 1..4
    static engine::Vector3 semiPlace(int semi, bool computerBeatPlayer = false);
    static engine::Vector3 championPlace();

private:
    engine::Routine afterLoad(std::string sceneName);
    engine::Routine bracketUpdate();
    void levelCheck(const std::string& sceneName);
    void lookUpTops();
    void moveTo(int slot, engine::Vector3 place, bool animate);
    // The slot's top tips over where it stands: animated, or laid down at once on a later visit.
    void showLoss(int slot, bool animate);
    void endTournament(const char* toast, engine::Ref<engine::GameObject> medal);
    engine::Routine showMedal(engine::Ref<engine::GameObject> medal);
    int opponentSlotOf(const std::string& arenaName) const;
    bool ending_ = false;
    int32_t shownStage_ = 0;              // the last stage whose page has been shown
    std::array<int32_t, 3> results_{};    // the player's matches: 0 not played, 1 won, 2 lost
};

// The regional set of opponents, on "tournament controller2(Clone)".
struct regionaltournament : engine::Behaviour {
    static constexpr const char* kInstanceName = "tournament controller2(Clone)";

    std::string baselevel;
    std::string opponent;  // "bey2".."bey8": the pick on the page and the opponent in the arena
    bool won = false;
    std::array<engine::Ref<engine::GameObject>, kTournamentStadiums> arenas;
    static inline int32_t arena = 0;
    bool roundplaying = false;
    engine::Ref<engine::GameObject> gold;
    std::array<std::string, 7> b = {"b2r1", "b3r1", "b4r1", "b5r1", "b6r1", "b7r1", "b8r1"};  // slots 2..8
    std::string rt = "rt1";
    std::string nextcareer, previouscareer;

    void awake() override;
    void start() override;
    void onSceneLoaded(const std::string& sceneName) override;
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;

    void stadiumload();
    void roundplay() { roundplaying = true; }
    bool allBeaten() const;

    // Which regional tournament a page holds: 1 for "career2", 2 for "career4", 0 otherwise.
    static int tournamentOfPage(const std::string& scene);

private:
    void levelCheck(const std::string& sceneName);
    engine::Routine afterLoad(std::string sceneName);
    engine::Routine result();
    engine::Routine goldCheck();
};

}  // namespace game
