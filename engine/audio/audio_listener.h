#pragma once
// Where sound is heard from. The Audio module places the listener each frame at the first active
// AudioListener; without one it follows the main camera (the object tagged "MainCamera"), and
// without that it stays at the origin facing +Z.
//
// The static functions work on the current world's Audio module and do nothing (or read silence)
// when it has none.
#include <vector>

#include "engine/audio/spectrum.h"
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;

    // Listener components alive in any world: with none, placing the listener needs no search.
    static int liveCount();

    // Master volume of everything heard, 0..1.
    static float volume();
    static void setVolume(float v);
    // Spectrum of everything heard (see spectrum.h for the scaling); out.size() picks the size.
    // channel 0 is left, 1 right.
    static void getSpectrumData(std::vector<float>& out, int channel, FFTWindow window);
    // The last out.size() mixed samples of a channel, oldest first.
    static void getOutputData(std::vector<float>& out, int channel);
};

}  // namespace engine
