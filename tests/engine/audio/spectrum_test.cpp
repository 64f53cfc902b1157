/*
 * Feeds synthetic signals straight to SpectrumAnalyzer and checks size limits, scaling and where
 * the peak lands. For n output values compute() is given 2 * n samples, and value k stands for k /
 * (2 * n) cycles per sample.
 */
#include "engine/audio/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using engine::FFTWindow;

// The phase offset gives the transform both a sine and a cosine part, so the expected level
// appears only if the magnitude is taken.
std::vector<float> sine(size_t count, double cyclesPerSample, float amplitude, double phase = 0.3) {
    std::vector<float> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = amplitude * float(std::sin(2 * std::numbers::pi * cyclesPerSample * double(i) + phase));
    return s;
}

TEST(Spectrum, SizesArePowersOfTwoFrom64To8192) {
    struct Case { size_t n; bool ok; };
    for (Case c : {Case{32, false}, Case{63, false}, Case{64, true}, Case{100, false}, Case{1024, true},
                   Case{8192, true}, Case{16384, false}, Case{0, false}}) {
        EXPECT_EQ(engine::validSpectrumSize(c.n), c.ok) << c.n;
        engine::SpectrumAnalyzer a;
        // The -1 fill reveals an untouched buffer: for a refused size compute() returns false and
        // writes nothing.
        std::vector<float> out(c.n, -1.0f);
        EXPECT_EQ(a.compute(std::vector<float>(2 * c.n, 0.1f), FFTWindow::Rectangular, out), c.ok) << c.n;
        if (!c.ok) {
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -1.0f; }));
        }
    }
}

// A sine on a bin reads half its amplitude in that bin, with every window, and the bins far from
// it stay near zero.
TEST(Spectrum, OnBinSineReadsHalfItsAmplitude) {
    engine::SpectrumAnalyzer a;
    for (FFTWindow w : {FFTWindow::Rectangular, FFTWindow::Triangle, FFTWindow::Hamming, FFTWindow::Hanning,
                        FFTWindow::Blackman, FFTWindow::BlackmanHarris}) {
        for (size_t n : {size_t(64), size_t(1024), size_t(8192)}) {
            // For n = 64 this is bin 16, or 16 / 128 = 0.125 cycles per sample. The 128 samples
            // then hold exactly 16 cycles, so the tone sits on the bin.
            const size_t bin = n / 4;
            std::vector<float> out(n);
            ASSERT_TRUE(a.compute(sine(2 * n, double(bin) / double(2 * n), 0.8f), w, out));
            auto peak = std::max_element(out.begin(), out.end()) - out.begin();
            EXPECT_EQ(size_t(peak), bin) << int(w) << " n=" << n;
            // Windows other than the rectangle taper the ends, which the sum-of-weights scaling
            // undoes only to within a few percent.
            EXPECT_NEAR(out[bin], 0.4f, 0.02f) << int(w) << " n=" << n;
            EXPECT_LT(out[bin / 2], 0.01f) << int(w) << " n=" << n;
        }
    }
}

TEST(Spectrum, ConstantSignalIsAllInTheFirstValue) {
    engine::SpectrumAnalyzer a;
    std::vector<float> out(256);
    ASSERT_TRUE(a.compute(std::vector<float>(512, 0.25f), FFTWindow::Rectangular, out));
    // A constant has no mirrored negative frequency to share its level with, so it reads its full
    // 0.25 and not half.
    EXPECT_NEAR(out[0], 0.25f, 1e-5f);
    EXPECT_LT(*std::max_element(out.begin() + 1, out.end()), 1e-5f);
}

}  // namespace
