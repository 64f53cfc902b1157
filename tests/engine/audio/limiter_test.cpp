#include "engine/audio/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio.h"

namespace {

using engine::audio_detail::Limiter;

constexpr int kRate = 48000;

// Interleaved stereo: a sine of `amplitude` on the left, the same at half level on the right.
std::vector<float> stereoSine(double hz, int frames, float amplitude) {
    std::vector<float> s(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        float v = amplitude * float(std::sin(2 * std::numbers::pi * hz * i / kRate));
        s[2 * size_t(i)] = v;
        s[2 * size_t(i) + 1] = 0.5f * v;
    }
    return s;
}

// Runs the whole signal through a fresh limiter in calls of `chunk` frames.
std::vector<float> limited(std::vector<float> s, int chunk) {
    Limiter lim(kRate, 2);
    const int frames = int(s.size() / 2);
    for (int at = 0; at < frames; at += chunk) lim.process(s.data() + size_t(at) * 2, std::min(chunk, frames - at));
    return s;
}

float peakOf(const std::vector<float>& s, int fromFrame, int toFrame) {
    float m = 0;
    for (size_t i = size_t(fromFrame) * 2; i < size_t(toFrame) * 2; ++i) m = std::max(m, std::fabs(s[i]));
    return m;
}

TEST(Limiter, BelowFullScaleTheMixPassesUntouchedOnlyLate) {
    const std::vector<float> in = stereoSine(440, kRate / 2, 0.9f);
    const int delay = Limiter(kRate, 2).latency();
    EXPECT_EQ(delay, 48);  // 1 ms
    for (int chunk : {1, 7, 48, 800, kRate}) {
        std::vector<float> out = limited(in, chunk);
        EXPECT_EQ(peakOf(out, 0, delay), 0.0f) << chunk;
        bool same = true;
        for (size_t i = size_t(delay) * 2; i < out.size(); ++i) same = same && out[i] == in[i - size_t(delay) * 2];
        EXPECT_TRUE(same) << "chunk " << chunk;
    }
}

// A loud burst between quiet stretches: nothing leaves above full scale, the burst is squeezed to
// just below it, the gain comes back within the release time, and the result does not depend on
// how the stream was cut.
TEST(Limiter, LoudPassagesStayBelowFullScaleAndTheGainRecovers) {
    const int quiet = kRate / 4, loud = kRate / 4, after = 3 * kRate / 2;
    std::vector<float> in = stereoSine(300, quiet + loud + after, 0.5f);
    for (int i = quiet; i < quiet + loud; ++i)
        for (int c = 0; c < 2; ++c) in[2 * size_t(i) + size_t(c)] *= 6.0f;  // left peaks at 3
    in[2 * size_t(quiet + loud / 2)] = 40.0f;  // one wild sample in the middle

    const std::vector<float> reference = limited(in, 800);
    const int delay = Limiter(kRate, 2).latency();
    EXPECT_LE(peakOf(reference, 0, quiet + loud + after), 1.0f);
    EXPECT_GT(peakOf(reference, quiet + delay, quiet + loud), 0.95f);  // limited, not silenced
    // The right side, at half the level, is turned down with the left: the image stays.
    const int probe = quiet + loud / 4 + delay;
    EXPECT_NEAR(reference[2 * size_t(probe) + 1], 0.5f * reference[2 * size_t(probe)], 1e-6f);
    // Well after the burst the quiet tone is back at its own level.
    const int late = quiet + loud + after - kRate / 5;
    EXPECT_NEAR(peakOf(reference, late, quiet + loud + after), 0.5f, 0.005f);

    for (int chunk : {1, 13, 1024}) EXPECT_EQ(limited(in, chunk), reference) << "chunk " << chunk;

    Limiter lim(kRate, 2);
    std::vector<float> copy = in;
    lim.process(copy.data(), int(copy.size() / 2));
    EXPECT_GT(lim.gain(), 0.995f);
}

// Through the sound module: four in-phase tones at 0.6 each would reach 2.4.
TEST(Limiter, ManyLoudSourcesAtOnceAreSqueezedNotClipped) {
    engine::World w;
    auto audio = std::make_shared<engine::Audio>();
    w.addModule(audio);
    audio->addMixReader();
    std::vector<float> tone(size_t(kRate) * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.6f * float(std::sin(2 * std::numbers::pi * 500 * double(i) / kRate));
    auto clip = engine::AudioClip::fromFloat("tone", kRate, 1, std::move(tone));
    for (int i = 0; i < 4; ++i) {
        auto& s = w.create("speaker").addComponent<engine::AudioSource>();
        s.playOnAwake = false;
        s.clip = clip;
        s.play();
    }
    w.advance(0.5);
    std::vector<float> out(size_t(kRate) / 10);
    for (int ch = 0; ch < 2; ++ch) {
        audio->outputData(out, ch);
        float m = 0;
        for (float v : out) m = std::max(m, std::fabs(v));
        EXPECT_LE(m, 1.0f) << ch;
        EXPECT_GT(m, 0.9f) << ch;
    }
}

}  // namespace
