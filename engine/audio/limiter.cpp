#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::audio_detail {

namespace {
constexpr double kLookAheadSeconds = 0.001;
constexpr double kHoldSeconds = 0.002;
constexpr double kReleaseSeconds = 0.2;
// Closer to unity than this is unity (-0.0009 dB): the recovery would otherwise creep forever
// and keep the pass-through off.
constexpr float kUnitySnap = 1e-4f;

// The largest magnitude in a run of samples, four at a time (GCC and Clang turn the vector types
// into SSE or NEON). Anything not a number counts as infinitely loud: it shows in the probe, where
// x * 0 stays 0 for every finite x.
float peakOf(const float* s, size_t n, float peak) {
    using Four = float __attribute__((vector_size(16)));
    using FourBits = uint32_t __attribute__((vector_size(16)));
    const FourBits magnitudeBits = {0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu};
    const Four zero = {0, 0, 0, 0};
    Four most = {peak, 0, 0, 0}, probe = zero;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Four x;
        std::memcpy(&x, s + i, sizeof(x));
        const Four magnitude = (Four)((FourBits)x & magnitudeBits);
        most = most > magnitude ? most : magnitude;
        probe += x * zero;
    }
    float result = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
    float probed = probe[0] + probe[1] + probe[2] + probe[3];
    for (; i < n; ++i) {
        result = std::max(result, std::fabs(s[i]));
        probed += s[i] * 0.0f;
    }
    return probed == 0.0f ? result : HUGE_VALF;
}

}  // namespace

Limiter::Limiter(int sampleRate, int channels, float threshold)
    : channels_(std::max(1, channels)),
      block_(std::max(1, int(std::lround(double(sampleRate) * kLookAheadSeconds / 2)))),
      threshold_(threshold > 0 && std::isfinite(threshold) ? threshold : 1.0f),
      release_(float(1.0 - std::exp(-double(block_) / (kReleaseSeconds * double(sampleRate))))),
      holdBlocks_(std::max(1, int(std::lround(double(sampleRate) * kHoldSeconds / double(block_))))) {
    // Before the stream, two blocks of silence at unity: the first is on its way out, the second
    // waits for the first real block to settle its gain.
    delay_.assign(size_t(latency()) * size_t(channels_), 0.0f);
    ramps_.push_back({1.0f, 1.0f});
}

float Limiter::endGain(float need, float nextNeed) {
    const float start = gain_;
    const float allowed = std::min(need, nextNeed);
    float recovered = start;
    if (hold_ > 0) {
        --hold_;
    } else if (start < 1.0f) {
        recovered = start + (1.0f - start) * release_;
        if (1.0f - recovered < kUnitySnap) recovered = 1.0f;
    }
    float end = recovered;
    if (allowed < recovered) {
        end = allowed;
        hold_ = holdBlocks_;
    }
    gain_ = end;
    return end;
}

void Limiter::scan(const float* samples, int frames) {
    const size_t ch = size_t(channels_);
    float peak = fillingPeak_;
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, block_ - filled_);
        peak = peakOf(samples + size_t(done) * ch, size_t(n) * ch, peak);
        filled_ += n;
        done += n;
        if (filled_ < block_) break;
        const float need = peak > threshold_ ? threshold_ / peak : 1.0f;
        const float from = gain_;
        ramps_.push_back({from, endGain(waitingNeed_, need)});
        waitingNeed_ = need;
        filled_ = 0;
        peak = 0;
    }
    fillingPeak_ = peak;
}

void Limiter::process(float* samples, int frames) {
    if (frames <= 0) return;
    scan(samples, frames);

    // The delay line, then the new input: the first `frames` frames of that leave now.
    const size_t ch = size_t(channels_);
    const size_t delaySamples = delay_.size();
    work_.resize(delaySamples + size_t(frames) * ch);
    std::memcpy(work_.data(), delay_.data(), delaySamples * sizeof(float));
    std::memcpy(work_.data() + delaySamples, samples, size_t(frames) * ch * sizeof(float));

    auto unity = [](const Ramp& r) { return r.from == 1.0f && r.to == 1.0f; };
    for (int done = 0; done < frames;) {
        const Ramp r = ramps_[rampHead_];
        const float* src = work_.data() + size_t(done) * ch;
        float* dst = samples + size_t(done) * ch;
        if (unity(r)) {
            // This block and the unity blocks after it leave in one copy.
            int n = 0;
            while (done + n < frames && rampHead_ < ramps_.size() && unity(ramps_[rampHead_])) {
                const int take = std::min(frames - done - n, block_ - sentOfBlock_);
                n += take;
                sentOfBlock_ += take;
                if (sentOfBlock_ == block_) {
                    sentOfBlock_ = 0;
                    ++rampHead_;
                }
            }
            std::memcpy(dst, src, size_t(n) * ch * sizeof(float));
            done += n;
            continue;
        }
        // Both ends of the ramp lie within what the block allows, so every point of it does too.
        const int n = std::min(frames - done, block_ - sentOfBlock_);
        const float step = (r.to - r.from) / float(block_);
        for (int k = 0; k < n; ++k) {
            const int f = sentOfBlock_ + k;
            const float g = f + 1 == block_ ? r.to : r.from + step * float(f + 1);
            for (size_t c = 0; c < ch; ++c) {
                const float v = src[size_t(k) * ch + c] * g;
                dst[size_t(k) * ch + c] = std::isfinite(v) ? std::clamp(v, -threshold_, threshold_) : 0.0f;
            }
        }
        done += n;
        sentOfBlock_ += n;
        if (sentOfBlock_ == block_) {
            sentOfBlock_ = 0;
            ++rampHead_;
        }
    }
    ramps_.erase(ramps_.begin(), ramps_.begin() + std::ptrdiff_t(rampHead_));
    rampHead_ = 0;
    std::memcpy(delay_.data(), work_.data() + size_t(frames) * ch, delaySamples * sizeof(float));
}

}  // namespace engine::audio_detail
