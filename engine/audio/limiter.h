#pragma once
// The brick-wall limiter on the mix: many loud sources at once are squeezed below full scale
// instead of clipping at the sound card (and in the spectrum).
//
// It looks ahead by a fixed latency (about 1 ms) and works in blocks of half that length on a
// fixed grid of the sample stream, so its output never depends on how the stream was cut into
// calls. The gain for a block is known once the next block has arrived: at the end of each block
// it is at most what that block and the next one allow, and inside a block it ramps linearly from
// the previous block's value, so no sample leaves above the threshold. After a peak it holds for
// 2 ms, then recovers towards unity with a 0.2 s time constant. While the gain is unity the
// samples pass through untouched: below full scale what is heard is exactly the mix, only late.
#include <cstddef>
#include <vector>

namespace engine::audio_detail {

class Limiter {
public:
    // Interleaved float frames of `channels` channels at `sampleRate`; threshold in linear scale.
    Limiter(int sampleRate, int channels, float threshold = 1.0f);

    // Limits `frames` frames in place; what comes out is what went in latency() frames earlier.
    void process(float* samples, int frames);

    // The delay of the output in frames (silence comes out first).
    int latency() const { return 2 * block_; }
    // The gain reached at the end of the last block whose gain is known (1 while nothing is
    // limited).
    float gain() const { return gain_; }

private:
    struct Ramp {
        float from, to;  // gain after the block before, gain at the end of this block
    };
    // Scans the new input for block peaks and works out the gain of every block it completes.
    void scan(const float* samples, int frames);
    // The gain at the end of the block whose peak allows `need`, the next one allowing `nextNeed`.
    float endGain(float need, float nextNeed);

    int channels_;
    int block_;           // frames per block
    float threshold_;
    float release_;       // per block, the share of the way back to unity
    int holdBlocks_;
    int hold_ = 0;
    float gain_ = 1;      // at the end of the last block whose gain is known

    int filled_ = 0;              // frames of the block being received
    float fillingPeak_ = 0;
    float waitingNeed_ = 1;       // what the last complete block allows; its gain waits for the next

    std::vector<Ramp> ramps_;     // of the blocks not yet fully sent out, oldest first
    size_t rampHead_ = 0;
    int sentOfBlock_ = 0;         // frames of the oldest ramp's block already sent out

    std::vector<float> delay_;    // the last latency() frames of input, not yet sent out
    std::vector<float> work_;     // delay line followed by the new input
};

}  // namespace engine::audio_detail
