#pragma once
// Small building blocks for the game's generated sounds: a repeatable noise source, envelopes,
// oscillators and filters. Everything is plain arithmetic on floats, so the same code gives the
// same samples on every machine.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace game::content::synth {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// xorshift32: fast, and the sequence is fixed by the seed.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [-1, 1).
    float white() { return float(int32_t(next())) * (1.0f / 2147483648.0f); }
    // Uniform in [0, 1).
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }
};

// Attack, decay to sustain, hold while the note is held, release after it.
struct Adsr {
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
    // Level t seconds after the note began, for a note held `held` seconds.
    float at(float t, float held) const;
    // Seconds after which the level is zero for good.
    float end(float held) const { return held + release; }
};

// A 4096-step sine table (one extra entry so interpolation never wraps).
const float* sineTable();
constexpr int kSineTableSize = 4096;

// Sine from the shared table with linear interpolation; phase in cycles (any real number).
// Whole part of x rounded down, without a library call (the baseline x86-64 target has no
// rounding instruction, and std::floor becomes a call in the innermost loops).
inline double floorFast(double x) {
    const double t = double(int64_t(x));
    return t > x ? t - 1.0 : t;
}

inline float sine(double phase) {
    static const float* const table = sineTable();
    const double p = (phase - floorFast(phase)) * kSineTableSize;
    const int i = int(p);
    const float f = float(p - i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Band-limited (polyBLEP) saw and pulse; phase in [0, 1), dt = frequency / rate.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
inline float saw(double phase, double dt) { return float(2.0 * phase - 1.0 - polyBlep(phase, dt)); }
inline float pulse(double phase, double dt, double width) {
    double v = phase < width ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double shifted = phase - width;
    if (shifted < 0) shifted += 1.0;
    v -= polyBlep(shifted, dt);
    return float(v);
}
inline float triangle(double phase) { return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); }

// One-pole low-pass; cutoff in Hz.
struct OnePole {
    float a = 1, b = 0, z = 0;  // b = 1 - a
    void setCutoff(float hz, float rate) {
        a = 1.0f - std::exp(-kTau * hz / rate);
        b = 1.0f - a;
    }
    void copyCoefficients(const OnePole& o) {
        a = o.a;
        b = o.b;
    }
    // Written so that only one multiply-add lies on the path from one sample's state to the next.
    float lowpass(float x) { return z = z * b + a * x; }
    float highpass(float x) { return x - lowpass(x); }
};

// State-variable filter (topology-preserving form), stable under fast cutoff sweeps.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    void set(float hz, float q, float rate);
    struct Out { float low, band, high; };
    Out process(float x);
};

inline double midiHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// Scales so that the largest magnitude is `peak` (a silent buffer stays silent).
void normalize(std::vector<float>& samples, float peak);
// Soft saturation that keeps small signals linear.
inline float softClip(float x) { return std::tanh(x); }

}  // namespace game::content::synth
