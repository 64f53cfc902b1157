#pragma once
// Keeps the arcade score honest against edits of its value in memory (a cheat tool that searches
// for the number on screen and overwrites it).
//
// The counter seals every value it reaches by the game's own rules. Sealing publishes the value
// as StateManager::score, a second copy in another form as StateManager::scr2 (the value scaled
// by a power of two and sign chosen afresh for each run, so a search for the shown number never
// finds it), and keeps a keyed check word of the value. A result books the score only when the
// shared score, its copy and the check word still agree, and when the counter never found its
// own value changed behind its back.
#include <cstdint>
#include <optional>

namespace game {

class ScoreGuard {
public:
    ScoreGuard() = delete;

    // A new run that starts at `value`: fresh key and form, earlier marks forgotten.
    static void begin(float value);
    // The counter moved from `before` to `after` by the rules. `before` must be the value sealed
    // last; if it is not, something edited the counter and the run stays marked.
    static void advance(float before, float after);
    // The run's score if it passes, otherwise nothing (also when no run has begun).
    static std::optional<float> verified();
    // Whether the counter found its own value edited during this run.
    static bool tampered() { return tampered_; }

    // The line the log gets when a result refuses a score.
    static constexpr const char* kRefusedLine = "score refused: integrity check failed";

private:
    static void seal(float value);
    static uint64_t check(float value);

    static inline bool running_ = false;
    static inline bool tampered_ = false;
    static inline uint64_t key_ = 0;
    static inline uint64_t checkWord_ = 0;
    static inline int shift_ = 0;
    static inline float sign_ = 1;
};

}  // namespace game
