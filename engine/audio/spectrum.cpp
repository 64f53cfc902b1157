/*
 * Turns 2n samples into n magnitudes: the samples are weighted by the window, passed through a
 * real FFT, and each bin's length is scaled by the inverse sum of the weights. Each pair of size
 * and window gets a Plan on first use, which later calls reuse with its FFT state, weights and
 * buffers. The buffers are overwritten by every successful call, so one analyzer cannot serve two
 * threads at once.
 */
#include "engine/audio/spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>

namespace engine {

bool validSpectrumSize(size_t n) {
    // A power of two shares no bit with its predecessor: 64 & 63 is 0, while 96 & 95 is 64.
    return n >= size_t(kMinSpectrumSize) && n <= size_t(kMaxSpectrumSize) && (n & (n - 1)) == 0;
}

namespace {
double windowWeight(FFTWindow w, size_t i, size_t size) {
    const double x = double(i) / double(size - 1);
    const double tau = 2.0 * std::numbers::pi;
    switch (w) {
    case FFTWindow::Rectangular: return 1.0;
    case FFTWindow::Triangle: return 1.0 - std::fabs(2.0 * x - 1.0);
    case FFTWindow::Hamming: return 0.54 - 0.46 * std::cos(tau * x);
    case FFTWindow::Hanning: return 0.5 - 0.5 * std::cos(tau * x);
    case FFTWindow::Blackman: return 0.42 - 0.5 * std::cos(tau * x) + 0.08 * std::cos(2 * tau * x);
    case FFTWindow::BlackmanHarris:
        return 0.35875 - 0.48829 * std::cos(tau * x) + 0.14128 * std::cos(2 * tau * x) -
               0.01168 * std::cos(3 * tau * x);
    }
    return 1.0;
}
}  // namespace

struct SpectrumAnalyzer::Plan {
    kiss_fftr_cfg cfg = nullptr;
    std::vector<float> weights;  // empty for the rectangular window
    float scale = 1;             // 1 / sum of weights
    std::vector<float> input;
    std::vector<kiss_fft_cpx> output;

    // A real FFT of N samples yields N / 2 + 1 bins, so 128 samples need room for 65.
    Plan(size_t fftSize, FFTWindow w) : input(fftSize), output(fftSize / 2 + 1) {
        cfg = kiss_fftr_alloc(int(fftSize), 0, nullptr, nullptr);
        double sum = 0;
        if (w != FFTWindow::Rectangular) weights.resize(fftSize);
        for (size_t i = 0; i < fftSize; ++i) {
            double v = windowWeight(w, i, fftSize);
            if (!weights.empty()) weights[i] = float(v);
            sum += v;
        }
        // For 128 rectangular samples the sum is 128; a sine of amplitude 1 on a bin has magnitude
        // 64 and so reads 0.5.
        scale = float(1.0 / sum);
    }
    ~Plan() { kiss_fftr_free(cfg); }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
};

SpectrumAnalyzer::SpectrumAnalyzer() = default;
SpectrumAnalyzer::~SpectrumAnalyzer() = default;

bool SpectrumAnalyzer::compute(std::span<const float> samples, FFTWindow window, std::vector<float>& out) {
    const size_t n = out.size();
    if (!validSpectrumSize(n) || samples.size() != 2 * n) return false;
    auto& slot = plans_[{n, window}];
    if (!slot) slot = std::make_unique<Plan>(2 * n, window);
    Plan& p = *slot;
    if (p.weights.empty()) {
        std::copy(samples.begin(), samples.end(), p.input.begin());
    } else {
        for (size_t i = 0; i < 2 * n; ++i) p.input[i] = samples[i] * p.weights[i];
    }
    kiss_fftr(p.cfg, p.input.data(), p.output.data());
    // The FFT's last bin, k = n at half the sample rate, is left out.
    for (size_t k = 0; k < n; ++k)
        out[k] = std::sqrt(p.output[k].r * p.output[k].r + p.output[k].i * p.output[k].i) * p.scale;
    return true;
}

}  // namespace engine
