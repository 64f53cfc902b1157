#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio_detail {

namespace {
constexpr double kLookAheadSeconds = 0.001;
constexpr double kHoldSeconds = 0.002;
constexpr double kReleaseSeconds = 0.2;
// Closer to unity than this is unity (-0.0009 dB): the recovery would otherwise creep forever
// and keep the pass-through off.
constexpr float kUnitySnap = 1e-4f;
}  // namespace

Limiter::Limiter(int sampleRate, int channels, float threshold)
    : channels_(std::max(1, channels)),
      block_(std::max(1, int(std::lround(double(sampleRate) * kLookAheadSeconds / 2)))),
      threshold_(threshold > 0 && std::isfinite(threshold) ? threshold : 1.0f),
      release_(float(1.0 - std::exp(-double(block_) / (kReleaseSeconds * double(sampleRate))))),
      holdBlocks_(std::max(1, int(std::lround(double(sampleRate) * kHoldSeconds / double(block_))))) {
    const size_t blockSamples = size_t(block_) * size_t(channels_);
    filling_.assign(blockSamples, 0.0f);
    waiting_.assign(blockSamples, 0.0f);  // silence stands in for the block before the first
    // At most two blocks wait to leave; the first block's worth of silence is queued already.
    out_.assign(2 * blockSamples, 0.0f);
    outCount_ = block_;
}

void Limiter::process(float* samples, int frames) {
    const size_t ch = size_t(channels_);
    const int capacity = 2 * block_;
    for (int done = 0; done < frames;) {
        // Up to the end of the block being received: the queue holds exactly that many frames.
        const int n = std::min(frames - done, block_ - filled_);
        float* io = samples + size_t(done) * ch;
        float* dst = filling_.data() + size_t(filled_) * ch;
        float peak = fillingPeak_;
        for (size_t i = 0; i < size_t(n) * ch; ++i) {
            const float v = io[i];
            dst[i] = v;
            peak = std::max(peak, std::fabs(v));
        }
        fillingPeak_ = peak;
        for (int left = n; left > 0;) {
            const int run = std::min(left, capacity - outHead_);
            std::memcpy(io, out_.data() + size_t(outHead_) * ch, size_t(run) * ch * sizeof(float));
            io += size_t(run) * ch;
            outHead_ = (outHead_ + run) % capacity;
            outCount_ -= run;
            left -= run;
        }
        filled_ += n;
        done += n;
        if (filled_ == block_) {
            const float need = fillingPeak_ > threshold_ ? threshold_ / fillingPeak_ : 1.0f;
            finishBlock(need);
            std::swap(filling_, waiting_);
            waitingNeed_ = need;
            filled_ = 0;
            fillingPeak_ = 0;
        }
    }
}

void Limiter::finishBlock(float nextNeed) {
    const float start = gain_;
    const float allowed = std::min(waitingNeed_, nextNeed);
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

    const size_t ch = size_t(channels_);
    const int capacity = 2 * block_;
    int tail = (outHead_ + outCount_) % capacity;  // blocks start on the grid, so no wrap inside one
    float* dst = out_.data() + size_t(tail) * ch;
    if (start == 1.0f && end == 1.0f) {
        std::memcpy(dst, waiting_.data(), waiting_.size() * sizeof(float));
    } else {
        // Both ends lie within what the block allows, so every point of the ramp does too.
        const float step = (end - start) / float(block_);
        for (int f = 0; f < block_; ++f) {
            const float g = f + 1 == block_ ? end : start + step * float(f + 1);
            for (size_t c = 0; c < ch; ++c) {
                const float v = waiting_[size_t(f) * ch + c] * g;
                dst[size_t(f) * ch + c] = std::isfinite(v) ? std::clamp(v, -threshold_, threshold_) : 0.0f;
            }
        }
    }
    outCount_ += block_;
}

}  // namespace engine::audio_detail
