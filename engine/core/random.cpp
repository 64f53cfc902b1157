/*
 * Expands one 64-bit seed into two words of state and turns each step of that state into raw bits,
 * integers or floats.
 */
#include "engine/core/random.h"

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(uint64_t seed) {
    s_[0] = splitmix(seed);
    s_[1] = splitmix(seed);
}

// xoroshiro128+; the upper half has the best bits.
uint32_t Random::next() {
    uint64_t s0 = s_[0], s1 = s_[1];
    uint64_t r = s0 + s1;
    s1 ^= s0;
    s_[0] = rotl(s0, 24) ^ s1 ^ (s1 << 16);
    s_[1] = rotl(s1, 37);
    return uint32_t(r >> 32);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widening before subtracting keeps even the full int range from overflowing. Multiply and
    // shift then scale without a modulo: for range(1, 7) the span is 6, and a next() of 0x80000000
    // gives 1 + 3 = 4.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
    return int(int64_t(min) + int64_t((uint64_t(next()) * span) >> 32));
}

float Random::range(float min, float maxInclusive) {
    double u = double(next()) / 4294967295.0;  // [0, 1] with both ends reachable
    return float(double(min) + (double(maxInclusive) - double(min)) * u);
}

}  // namespace engine
