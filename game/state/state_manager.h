#pragma once
// What the subsystems tell each other during a run: which full-screen window is open, whether a
// match is being played, the special energy and attack, the arcade score and the arena camera's
// lowest height. Plain static fields; they live for the whole run and are never saved.
namespace game {

class StateManager {
public:
    enum class State { Neutral = 0, Credits = 1, ChangeLog = 2, HelpScreen = 3 };

    StateManager() = delete;

    static inline State state = State::Neutral;  // the open full-screen window
    // The arena camera's lowest height while no attack needs more; attacks raise it and put it back.
    static constexpr int kRestHeightLimit = 3;
    static inline int heightLimit = 0;           // arena camera's lowest height; attacks raise it
    static inline bool specialAttack = false;    // a special attack is running
    static inline float specialEnergy = 0;       // 0..100
    static inline bool playing = false;          // a match is in progress
    // An options window is drawn over the options screen: its tabs ignore input meanwhile.
    static inline bool optionsWindow = false;
    static inline float score = 0;               // current arcade score
    // Second copy of the score for the arcade result's integrity check; the score counter owns
    // its form and keeps it in step with `score`.
    static inline float scr2 = 0;

    // Back to the start-of-run values (tests; a fresh world in the same process).
    static void reset() {
        state = State::Neutral;
        heightLimit = 0;
        specialAttack = false;
        specialEnergy = 0;
        playing = false;
        optionsWindow = false;
        score = 0;
        scr2 = 0;
    }
};

}  // namespace game
