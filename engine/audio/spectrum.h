#pragma once
// Magnitude spectra of sample blocks, as the visualiser and the listener's spectrum read them.
//
// A spectrum of n values (n a power of two, 64..8192) is taken over the last 2n samples, so the
// n values cover 0 Hz up to half the sample rate: value k is the band around k * rate / (2n) Hz.
// Each value is |FFT[k]| divided by the sum of the window weights (2n for the rectangular window).
// With that scaling a sine of amplitude A that sits on a bin reads A / 2 in its bin whatever the
// window; between two bins the rectangular window reads down to about 0.64 * A / 2 (the usual
// scalloping loss) and spreads the rest over the neighbours.
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace engine {

enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

constexpr int kMinSpectrumSize = 64;
constexpr int kMaxSpectrumSize = 8192;

// True for the spectrum sizes that are accepted: powers of two from 64 to 8192.
bool validSpectrumSize(size_t n);

// Computes spectra, keeping one FFT plan and window table per size. Not thread-safe: one per user.
class SpectrumAnalyzer {
public:
    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // out.size() is n (must be valid); samples holds exactly 2n samples, oldest first.
    // Returns false (and leaves out unchanged) for a bad size.
    bool compute(std::span<const float> samples, FFTWindow window, std::vector<float>& out);

private:
    struct Plan;
    std::map<std::pair<size_t, FFTWindow>, std::unique_ptr<Plan>> plans_;
};

}  // namespace engine
