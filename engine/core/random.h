#pragma once
// A seedable generator with the ranges the game uses. The same seed gives the same sequence on
// every platform (no standard-library distributions involved).
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint32_t next();
    // Integer in [min, max); max <= min gives min.
    int range(int min, int maxExclusive);
    // Float in [min, max], both ends included.
    float range(float min, float maxInclusive);
    float value() { return range(0.0f, 1.0f); }

    // The generator's whole state, so a replay can go on from exactly where a run was.
    struct State {
        uint64_t a = 0, b = 0;
    };
    State state() const { return {s_[0], s_[1]}; }
    void setState(State st) {
        s_[0] = st.a;
        s_[1] = st.b;
    }

private:
    uint64_t s_[2];
};

}  // namespace engine
