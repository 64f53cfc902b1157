/*
 * Backs the sound generators with an envelope, a sine table, a filter and level scaling. The table
 * is filled on the first call and shared afterwards. The filter needs set() before process(), and
 * it carries two state values from sample to sample.
 */
#include "game/content/audio/synth.h"

#include <algorithm>
#include <array>

namespace game::content::synth {

float Adsr::at(float t, float held) const {
    if (t < 0) return 0;
    auto beforeRelease = [&](float u) {
        if (u < attack) return attack > 0 ? u / attack : 1.0f;
        u -= attack;
        if (u < decay) return 1.0f + (sustain - 1.0f) * (u / decay);
        return sustain;
    };
    if (t < held) return beforeRelease(t);
    // Release starts from the level reached so far, so a short note does not jump: an attack of
    // 0.005 held for 0.0025 fades from 0.5.
    const float level = beforeRelease(held);
    if (release <= 0) return 0;
    const float r = (t - held) / release;
    return r >= 1 ? 0 : level * (1 - r) * (1 - r);  // a curved release sounds less abrupt
}

const float* sineTable() {
    static const auto table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i)
            t[size_t(i)] = float(std::sin(2.0 * std::numbers::pi * i / kSineTableSize));
        return t;
    }();
    return table.data();
}

void Svf::set(float hz, float q, float rate) {
    // tan() grows without bound towards half the rate, so the cutoff stops at 45%, which is 19845
    // Hz at 44100.
    hz = std::clamp(hz, 10.0f, rate * 0.45f);
    g = std::tan(std::numbers::pi_v<float> * hz / rate);
    k = 1.0f / std::max(q, 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

Svf::Out Svf::process(float x) {
    float v3 = x - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
}

void normalize(std::vector<float>& samples, float peak) {
    float m = 0;
    for (float v : samples) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float s = peak / m;
    for (float& v : samples) v *= s;
}

}  // namespace game::content::synth
