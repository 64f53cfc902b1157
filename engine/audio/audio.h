#pragma once
// The sound module: mixes every playing source through OpenAL Soft's loopback device and keeps
// the last mixed samples for the spectrum.
//
// With Options::useDevice the mix is pulled by the SDL audio callback (the sound card's clock).
// Without it (headless runs, tests, or when no output device opens) nobody hears the mix: the
// module moves every source on by the frame's real seconds itself, so sources end, loops wrap and
// positions read exactly as if mixed, and makes the mix only while a reader wants it (a
// registered reader, or for a second after any read of the spectrum or the output data), so the
// spectrum shows exactly what a player would have heard.
//
// The mix: stereo float at the mix rate, no HRTF, then our own look-ahead limiter (limiter.h)
// in place of OpenAL Soft's, which spent several exponentials per sample and so cost more than
// all the voices together. Below full scale the limiter passes the mix untouched, 1 ms late (the
// same delay OpenAL Soft's look-ahead had); louder mixes are squeezed below full scale.
//
// Add it once per world: world.addModule(std::make_shared<engine::Audio>(options)).
#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/audio/spectrum.h"
#include "engine/core/world.h"

namespace engine {

class Audio : public Module {
public:
    struct Options {
        bool useDevice = false;      // open the sound card through SDL; off for headless and tests
        int sampleRate = 48000;      // mix rate
        int deviceBufferFrames = 1024;
    };

    Audio();
    explicit Audio(Options options);
    ~Audio() override;

    // The mixer opened; false only when OpenAL Soft could not make a loopback device.
    bool available() const;
    // The sound card is playing the mix (false when headless or when the device failed to open).
    bool usingDevice() const;
    int sampleRate() const;

    float masterVolume() const;
    void setMasterVolume(float v);

    // Readers of the mix (a spectrum visualiser) register while they read, so that it is made
    // without a sound card. A reader that has not registered gets it from its first read on.
    void addMixReader();
    void removeMixReader();
    // The frames are mixed (a sound card pulls them, or a reader wants them).
    bool mixing() const;

    // Spectrum of the last 2 * out.size() mixed samples (see spectrum.h); zeros for a bad size,
    // a bad channel, or when nothing has been mixed yet.
    void spectrum(std::vector<float>& out, int channel, FFTWindow window = FFTWindow::Rectangular);
    // The last out.size() mixed samples of a channel (at most kHistoryFrames), oldest first.
    void outputData(std::vector<float>& out, int channel) const;
    // Frames mixed since the module was made.
    uint64_t framesMixed() const;

    // Mixes frames now, as a frame without a device does. For tools and benchmarks; ignored while
    // the sound card pulls the mix. Fills `into` (when given) with the interleaved stereo frames.
    void mix(int frames, std::vector<float>* into = nullptr);

    // Sources playing a clip or a one-shot right now.
    int playingVoices() const;

    // What OpenAL Soft itself says of a source's clip, for checks that the play heads keep step
    // with the mixer: its state and its position in seconds (0 when it has no clip playing).
    enum class MixerState { None, Initial, Playing, Paused, Stopped };
    struct MixerReading {
        MixerState state = MixerState::None;
        float seconds = 0;
    };
    MixerReading mixerReading(const AudioSource& source) const;

    static constexpr int kHistoryFrames = 2 * kMaxSpectrumSize;

    // Module hooks: places the listener and the sources, retires finished voices, and without a
    // device mixes the frame's audio.
    void render(World& world) override;
    void shutdown(World& world) override;

private:
    friend class AudioSource;
    std::shared_ptr<audio_detail::Core> core_;
};

}  // namespace engine
