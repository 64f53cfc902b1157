/*
 * Synthesises short mono sound clips and hands them out by name. Each maker fills a float buffer
 * at the common sample rate, layers tones and seeded noise in it, and scales the result with
 * normalize(). The one-shot sounds also get fadeEdges() against clicks; the two loops, wind and
 * boltCrackle, do without it because their ends must meet. attackSound() finds the maker in
 * kMakers and keeps the finished clip in a locked cache.
 */
#include "game/parts/attacks/attack_sounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/content/audio/sounds.h"
#include "game/content/audio/synth.h"

namespace game {

namespace {

namespace synth = content::synth;
constexpr float kRate = float(content::kSoundRate);

std::vector<float> silence(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// Linear ramps that bring the first and the last sample to 0. A length of 0 skips its loop, so
// nothing is divided by zero, and a ramp longer than the sound is cut to its size.
void fadeEdges(std::vector<float>& s, float in, float out) {
    const size_t a = std::min(s.size(), size_t(in * kRate));
    for (size_t i = 0; i < a; ++i) s[i] *= float(i) / float(a);
    const size_t b = std::min(s.size(), size_t(out * kRate));
    for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= float(i) / float(b);
}

// A low burst: falling low-passed noise over a sub thump.
void addBoom(std::vector<float>& s, float at, float gain, float thumpHz, float seconds, uint32_t seed) {
    synth::Noise noise(seed);
    synth::OnePole lp1, lp2;
    const size_t start = size_t(at * kRate);
    double phase = 0;
    for (size_t i = start; i < s.size(); ++i) {
        const float t = float(i - start) / kRate;
        if (t > seconds) break;
        // Coefficients are renewed every 32 samples, the first included, so both filters are set
        // before use. The cutoff falls from 2520 Hz towards 120 Hz and is about 1000 Hz at 0.09 s.
        if ((i - start) % 32 == 0) {
            lp1.setCutoff(120.0f + 2400.0f * std::exp(-t / 0.09f), kRate);
            lp2.copyCoefficients(lp1);
        }
        const float rumble = lp2.lowpass(lp1.lowpass(noise.white())) * std::exp(-t / (seconds * 0.3f)) * 2.4f;
        const float thump = synth::sine(phase) * std::exp(-t / 0.22f);
        // phase counts cycles, not radians. With thumpHz at 70 the pitch drops from 130 Hz towards
        // 70.
        phase += (thumpHz + 60.0f * std::exp(-t / 0.06f)) / kRate;
        // The crack draws extra noise during its 12 ms, so changing its length alters the later
        // rumble samples too.
        const float crack = t < 0.012f ? noise.white() * (1.0f - t / 0.012f) : 0.0f;
        s[i] += gain * (rumble + thump + 0.7f * crack);
    }
}

std::vector<float> specialReady() {
    // A quick rising arpeggio of bell tones over a swelling shimmer.
    auto s = silence(1.1f);
    const float notes[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k) {
        // Notes start 0.07 s apart, the last at 0.28 s, and ring over each other.
        const size_t start = size_t(0.07f * float(k) * kRate);
        const double hz = synth::midiHz(notes[k]);
        double c = 0, m = 0;
        for (size_t i = start; i < s.size(); ++i) {
            const float t = float(i - start) / kRate;
            const float env = std::min(1.0f, t / 0.003f) * std::exp(-t / 0.3f);
            // Phase modulation: a modulator at twice the note's pitch moves the carrier by up to
            // 0.3 cycles, which gives the bell tone.
            s[i] += 0.5f * env * synth::sine(c + 0.3 * synth::sine(m));
            c += hz / kRate;
            m += 2.0 * hz / kRate;
        }
    }
    synth::Noise noise(0xa77ac001u);
    synth::Svf band;
    band.set(6000.0f, 3.0f, kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // Half a sine wave: the swell peaks at 0.45 s and stays at about 0 from 0.9 s on.
        const float swell = std::sin(std::min(1.0f, t / 0.9f) * 3.14159f);
        s[i] += 0.35f * swell * band.process(noise.white()).band;
    }
    synth::normalize(s, 0.7f);
    fadeEdges(s, 0.002f, 0.05f);
    return s;
}

std::vector<float> fireBurst() {
    auto s = silence(1.4f);
    addBoom(s, 0.0f, 1.0f, 70.0f, 1.2f, 0xa77ac002u);
    // The fire roars on a little: band-passed noise with a flutter.
    synth::Noise noise(0xa77ac003u);
    synth::Svf band;
    band.set(900.0f, 0.7f, kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float flutter = 0.6f + 0.4f * synth::sine(23.0 * t);
        s[i] += 0.8f * flutter * std::exp(-t / 0.35f) * band.process(noise.white()).band;
    }
    // Clipping comes before normalize(), which then sets the final level. The fade-in below is 0
    // so that the crack keeps its edge.
    for (float& v : s) v = synth::softClip(1.4f * v);
    synth::normalize(s, 0.9f);
    fadeEdges(s, 0.0f, 0.05f);
    return s;
}

// Makes a noise loop seamless: the filtered noise runs round the loop several times so the
// filter state at the end leads into the start.
std::vector<float> loopedBand(size_t n, uint32_t seed, float hz, float q) {
    synth::Noise noise(seed);
    std::vector<float> raw(n), out(n);
    for (float& v : raw) v = noise.white();
    synth::Svf band;
    band.set(hz, q, kRate);
    // Each pass filters the same noise and overwrites out, so the third pass, the one kept, starts
    // from the filter state at the end of the second.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < n; ++i) out[i] = band.process(raw[i]).band;
    return out;
}

std::vector<float> wind() {
    // Two seconds: whole-cycle modulation (0.5 Hz, 1.5 Hz) so the loop repeats exactly.
    const size_t n = size_t(2.0f * kRate);
    auto low = loopedBand(n, 0xa77ac004u, 380.0f, 1.2f);
    auto high = loopedBand(n, 0xa77ac005u, 1500.0f, 4.0f);
    auto whistle = loopedBand(n, 0xa77ac006u, 2600.0f, 14.0f);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // Over 2 s these make 1 and 3 whole cycles; another rate must also be a multiple of 0.5
        // Hz, or the loop will jump.
        const float gust = 0.65f + 0.35f * synth::sine(0.5 * t);
        const float howl = 0.5f + 0.5f * synth::sine(1.5 * t + 0.25);
        s[i] = gust * (1.2f * low[i] + 0.5f * howl * high[i]) + 0.35f * howl * whistle[i];
    }
    synth::normalize(s, 0.75f);
    return s;
}

std::vector<float> darkness() {
    auto s = silence(2.6f);
    // A drone that slides down an octave, detuned against itself.
    double p1 = 0, p2 = 0, p3 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // 110 Hz falls to 55 Hz over 1.6 s and stays there.
        const double hz = 110.0 * std::exp2(-std::min(1.0f, t / 1.6f));
        const float env = std::min(1.0f, t / 0.08f) * std::exp(-t / 1.1f);
        s[i] += 0.6f * env * (synth::saw(p1, hz / kRate) * 0.5f + synth::sine(p2) + 0.4f * synth::sine(p3));
        p1 += hz / kRate;
        p1 -= std::floor(p1);
        p2 += hz * 1.007 / kRate;
        p3 += hz * 0.5 / kRate;
    }
    // Thunder: a sharp crack that rolls away.
    addBoom(s, 0.05f, 0.9f, 45.0f, 2.2f, 0xa77ac007u);
    synth::OnePole lp;
    lp.setCutoff(2600.0f, kRate);
    for (float& v : s) v = synth::softClip(1.2f * lp.lowpass(v));
    synth::normalize(s, 0.85f);
    fadeEdges(s, 0.0f, 0.1f);
    return s;
}

std::vector<float> boltCrackle() {
    // One second: a mains-like buzz at whole hertz with random snaps filtered round the loop.
    const size_t n = size_t(kRate);
    std::vector<float> s(n, 0.0f);
    synth::Noise noise(0xa77ac008u);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        float buzz = 0;
        // Harmonics of 120 Hz up to 600 Hz, each divided by its number; whole hertz fit the
        // one-second loop exactly.
        for (int k = 1; k <= 5; ++k) buzz += synth::sine(120.0 * k * t) / float(k);
        s[i] = 0.25f * buzz * (0.6f + 0.4f * synth::sine(7.0 * t));
    }
    for (int snaps = 0; snaps < 40; ++snaps) {
        const size_t at = size_t(noise.unit() * float(n));
        const size_t len = size_t((0.002f + 0.01f * noise.unit()) * kRate);
        const float amp = 0.4f + 0.6f * noise.unit();
        for (size_t k = 0; k < len; ++k) {
            const float env = std::exp(-float(k) / (0.3f * float(len)));
            // The index wraps, so a snap near the end carries on at the start of the loop.
            s[(at + k) % n] += amp * env * noise.white();
        }
    }
    synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> chargeBlast() {
    auto s = silence(4.5f);
    // Charge: a whine that climbs for two seconds, with a tremolo that speeds up.
    double phase = 0, trem = 0;
    synth::Noise noise(0xa77ac009u);
    synth::Svf band;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        if (t >= 2.0f) break;
        const float u = t / 2.0f;
        // The cube keeps the climb low at first: 355 Hz after one second, 1580 Hz at two.
        const double hz = 180.0 + 1400.0 * double(u * u * u);
        if (i % 16 == 0) band.set(float(hz) * 2.0f, 5.0f, kRate);
        trem += (4.0 + 26.0 * u) / kRate;
        const float env = (0.2f + 0.8f * u) * (0.7f + 0.3f * synth::sine(trem));
        s[i] += env * (0.55f * synth::sine(phase) + 0.25f * synth::sine(phase * 2.01) +
                       0.5f * band.process(noise.white()).band);
        phase += hz / kRate;
    }
    // The blast starts where the whine breaks off and lasts until 4.4 s, just where the closing
    // fade begins.
    addBoom(s, 2.0f, 1.6f, 40.0f, 2.4f, 0xa77ac00au);
    for (float& v : s) v = synth::softClip(1.3f * v);
    synth::normalize(s, 0.95f);
    fadeEdges(s, 0.01f, 0.1f);
    return s;
}

struct Maker {
    const char* name;
    std::vector<float> (*make)();
};
// The name is both the lookup key and part of the key given to cachedClip(), so it must be unique.
constexpr Maker kMakers[] = {{"SpecialReady", specialReady}, {"FireBurst", fireBurst}, {"Wind", wind},
                             {"Darkness", darkness},         {"BoltCrackle", boltCrackle},
                             {"ChargeBlast", chargeBlast}};

}  // namespace

engine::AudioClipPtr attackSound(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, engine::AudioClipPtr, std::less<>> cache;
    // Held while a clip is made, so two threads asking for the same name cannot both make it;
    // other callers wait meanwhile.
    std::lock_guard guard(lock);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const Maker& m : kMakers)
        if (name == m.name) {
            // Raise whenever any maker above makes other samples: the kept clips then count as stale.
            constexpr uint32_t kAttackSoundsVersion = 1;
            auto clip = content::cachedClip(m.name, std::string("attack-") + m.name, kAttackSoundsVersion,
                                            [&] { return engine::AudioClip::fromFloat(m.name, content::kSoundRate, 1, m.make()); });
            cache.emplace(m.name, clip);
            return clip;
        }
    // An unknown name gives null and leaves the cache unchanged.
    return nullptr;
}

}  // namespace game
