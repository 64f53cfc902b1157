/*
 * Builds clips from interleaved PCM and reads them back as floats. Each constructor checks the
 * shape before it derives frames_, so frames_ times channels_ equals the length of the one vector
 * it fills. sample and getData pick that vector by format_ and rely on this equality, as neither
 * checks bounds.
 */
#include "engine/audio/clip.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
void checkShape(int frequency, int channels, size_t count) {
    // Tested first because the remainder and division below, and the frame count in the
    // constructors, would divide by zero for 0 channels.
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip: channels must be 1 or 2");
    if (frequency <= 0) throw std::invalid_argument("audio clip: sample rate must be positive");
    if (count % size_t(channels) != 0)
        throw std::invalid_argument("audio clip: sample count is not a whole number of frames");
    // frames_ is an int, so a larger count would not survive the cast in the constructors.
    if (count / size_t(channels) > size_t(INT32_MAX))
        throw std::invalid_argument("audio clip: too long");
}
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), format_(Format::Float32) {
    checkShape(frequency, channels, interleaved.size());
    frames_ = int(interleaved.size() / size_t(channels));
    float_ = std::move(interleaved);
}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> interleaved)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), format_(Format::Int16) {
    checkShape(frequency, channels, interleaved.size());
    frames_ = int(interleaved.size() / size_t(channels));
    int16_ = std::move(interleaved);
}

std::shared_ptr<const AudioClip> AudioClip::fromFloat(std::string name, int frequency, int channels,
                                                      std::vector<float> interleaved) {
    return std::make_shared<const AudioClip>(std::move(name), frequency, channels, std::move(interleaved));
}

std::shared_ptr<const AudioClip> AudioClip::fromInt16(std::string name, int frequency, int channels,
                                                      std::vector<int16_t> interleaved) {
    return std::make_shared<const AudioClip>(std::move(name), frequency, channels, std::move(interleaved));
}

float AudioClip::sample(int frame, int channel) const {
    size_t i = size_t(frame) * size_t(channels_) + size_t(channel);
    if (format_ == Format::Float32) return float_[i];
    return float(int16_[i]) / 32768.0f;
}

void AudioClip::getData(std::vector<float>& out, int offsetFrames) const {
    // An empty clip reads as silence; the modulo below would divide by zero.
    if (frames_ == 0) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    const size_t total = size_t(frames_) * size_t(channels_);
    // The remainder keeps the sign of offsetFrames, hence the second one: with 4 frames, -1 gives
    // 3 and 9 gives 1. The 64-bit sum cannot overflow.
    long long start = (static_cast<long long>(offsetFrames) % frames_ + frames_) % frames_;
    size_t i = size_t(start) * size_t(channels_);
    for (float& v : out) {
        v = format_ == Format::Float32 ? float_[i] : float(int16_[i]) / 32768.0f;
        if (++i == total) i = 0;
    }
}

}  // namespace engine
