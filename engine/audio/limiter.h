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
    // The gain reached at the end of the last finished block (1 while nothing is limited).
    float gain() const { return gain_; }

private:
    // Applies the gain ramp to the waiting block and hands it to the output queue.
    void finishBlock(float nextNeed);

    int channels_;
    int block_;           // frames per block
    float threshold_;
    float release_;       // per block, the share of the way back to unity
    int holdBlocks_;
    int hold_ = 0;
    float gain_ = 1;      // at the end of the last finished block

    std::vector<float> filling_;  // the block being received
    int filled_ = 0;
    float fillingPeak_ = 0;
    std::vector<float> waiting_;  // the block before it, whose gain waits for the next one
    float waitingNeed_ = 1;       // the largest gain the waiting block allows

    std::vector<float> out_;      // ring of limited frames ready to leave
    int outHead_ = 0;             // frame index of the oldest
    int outCount_ = 0;
};

}  // namespace engine::audio_detail
