/*
 * Checks which sample data AudioClip accepts, how it derives its length and how it hands samples
 * out, on clips built without a mixer.
 */
#include "engine/audio/clip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::AudioClip;

TEST(AudioClip, RejectsMalformedSampleData) {
    // Six samples divide evenly by 3, so this fails on the channel count itself. The last two
    // cases fail because 5 and 7 samples leave half a stereo frame.
    EXPECT_THROW(AudioClip("a", 44100, 3, std::vector<float>(6)), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 44100, 0, std::vector<float>(6)), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 0, 1, std::vector<float>(6)), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 44100, 2, std::vector<float>(5)), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 44100, 2, std::vector<int16_t>(7)), std::invalid_argument);
}

TEST(AudioClip, LengthAndFramesFollowRateAndChannels) {
    auto mono = AudioClip::fromFloat("m", 48000, 1, std::vector<float>(24000));
    // samples() counts frames, not values: 88200 values on 2 channels are 44100 frames, or 2 s at
    // 22050 Hz.
    auto stereo = AudioClip::fromInt16("s", 22050, 2, std::vector<int16_t>(2 * 44100));
    EXPECT_EQ(mono->samples(), 24000);
    EXPECT_FLOAT_EQ(mono->length(), 0.5f);
    EXPECT_EQ(stereo->samples(), 44100);
    EXPECT_FLOAT_EQ(stereo->length(), 2.0f);
    EXPECT_EQ(stereo->name(), "s");
}

TEST(AudioClip, GetDataConvertsIntegersAndWrapsLikeALoop) {
    // Integers are divided by 32768, so -32768 becomes exactly -1 while 32767 stays just below 1.
    auto c = AudioClip::fromInt16("s", 8000, 2, {16384, -32768, 0, 8192, -16384, 32767});
    EXPECT_FLOAT_EQ(c->sample(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(c->sample(0, 1), -1.0f);
    std::vector<float> out(6);
    c->getData(out, 2);  // frame 2, then frames 0 and 1 again
    std::vector<float> expected{-0.5f, 32767 / 32768.0f, 0.5f, -1.0f, 0.0f, 0.25f};
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    c->getData(out, -1);  // a negative offset counts back from the end
    EXPECT_FLOAT_EQ(out[0], -0.5f);
}

}  // namespace
