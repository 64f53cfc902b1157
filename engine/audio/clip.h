#pragma once
// A piece of sound held in memory: PCM frames, mono or stereo, 32-bit float or 16-bit integer.
// Clips are immutable once made and shared by pointer, so the mixer thread, the sources playing
// them and the game's sound registry can all hold the same clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    enum class Format { Float32, Int16 };

    // Interleaved samples (L R L R ... for stereo). Throws std::invalid_argument for a channel
    // count other than 1 or 2, a non-positive rate, or a sample count that is not a whole number
    // of frames. Float samples are expected in [-1, 1]; the mixer does not clip them.
    AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved);
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> interleaved);

    static std::shared_ptr<const AudioClip> fromFloat(std::string name, int frequency, int channels,
                                                      std::vector<float> interleaved);
    static std::shared_ptr<const AudioClip> fromInt16(std::string name, int frequency, int channels,
                                                      std::vector<int16_t> interleaved);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    Format format() const { return format_; }
    // Frames (samples per channel).
    int samples() const { return frames_; }
    // Seconds of sound at pitch 1.
    float length() const { return float(double(frames_) / double(frequency_)); }

    // One sample as a float in [-1, 1]; frame and channel must be in range.
    float sample(int frame, int channel) const;
    // Fills out (its size decides how many values) with interleaved float samples starting at
    // frame offsetFrames, wrapping around the end as a looping clip would.
    void getData(std::vector<float>& out, int offsetFrames) const;

    // The stored samples; only the vector of the clip's format is filled.
    const std::vector<float>& floatData() const { return float_; }
    const std::vector<int16_t>& int16Data() const { return int16_; }

private:
    std::string name_;
    int frequency_ = 0;
    int channels_ = 1;
    int frames_ = 0;
    Format format_ = Format::Float32;
    std::vector<float> float_;
    std::vector<int16_t> int16_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
