#include "game/battle/score_guard.h"

#include <bit>
#include <cmath>
#include <random>

#include "game/state/state_manager.h"

namespace game {

namespace {

// A 64-bit finaliser: every bit of the input affects every bit of the output.
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t freshKey() {
    std::random_device rd;
    uint64_t k = (uint64_t(rd()) << 32) ^ uint64_t(rd());
    return mix(k ^ 0x9e3779b97f4a7c15ull);
}

}  // namespace

uint64_t ScoreGuard::check(float value) {
    return mix(key_ ^ (uint64_t(std::bit_cast<uint32_t>(value)) * 0x100000001b3ull));
}

void ScoreGuard::seal(float value) {
    checkWord_ = check(value);
    StateManager::score = value;
    // Scaling by a power of two is exact, so the copy turns back into the same bits.
    StateManager::scr2 = sign_ * std::ldexp(value, shift_);
}

void ScoreGuard::begin(float value) {
    key_ = freshKey();
    shift_ = 3 + int(key_ % 9);  // 3..11
    sign_ = (key_ >> 17) & 1 ? -1.0f : 1.0f;
    tampered_ = false;
    running_ = true;
    seal(value);
}

void ScoreGuard::advance(float before, float after) {
    if (!running_) {
        begin(after);
        return;
    }
    if (check(before) != checkWord_) tampered_ = true;
    seal(after);
}

std::optional<float> ScoreGuard::verified() {
    if (!running_ || tampered_) return std::nullopt;
    const float shown = StateManager::score;
    const float copy = sign_ * std::ldexp(StateManager::scr2, -shift_);
    if (!std::isfinite(shown) || std::bit_cast<uint32_t>(copy) != std::bit_cast<uint32_t>(shown)) return std::nullopt;
    if (check(shown) != checkWord_) return std::nullopt;
    return shown;
}

}  // namespace game
