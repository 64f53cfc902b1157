/*
 * Tests the sound module through a World: the fixture tests play generated sines on sources,
 * advance the world so that sound is mixed, then read levels or spectra back from the mix.
 * AudioWorld owns the world, the module and a tagged camera, and registers as a mix reader before
 * a test starts. A change has to be followed by enough advanced time before it is measured, since
 * peak() and peakHz() look back over sound already mixed. The last test runs a world with no sound
 * module.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::FFTWindow;
using engine::Vector3;

constexpr int kRate = 48000;

// Makes a mono sine of seconds * rate samples, so 0.5 s at 48000 gives 24000. The phase comes from
// the sample index in double precision rather than from a running sum, so long tones do not drift.
AudioClipPtr tone(double hz, double seconds, float amplitude = 0.5f, int rate = kRate) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return AudioClip::fromFloat("tone", rate, 1, std::move(s));
}

// A world with a headless sound module and a camera to listen from.
struct AudioWorld : ::testing::Test {
    engine::World w;
    std::shared_ptr<Audio> audio = std::make_shared<Audio>();
    engine::GameObject* camera = nullptr;

    AudioWorld() {
        w.addModule(audio);
        audio->addMixReader();  // these tests read what was mixed
        camera = &w.create("Main Camera");
        camera->tag = "MainCamera";
    }

    AudioSource& source(AudioClipPtr clip, Vector3 at = {}) {
        auto& o = w.create("speaker");
        o.transform().setPosition(at);
        auto& s = o.addComponent<AudioSource>();
        // Adding the component starts nothing, as it has no clip yet. With the flag cleared, a
        // clip set afterwards waits for the test's own play().
        s.playOnAwake = false;
        s.clip = std::move(clip);
        return s;
    }

    // Largest absolute sample of a channel over the last `seconds` of the mix.
    float peak(int channel, double seconds = 0.1) {
        // The default 0.1 s is 4800 samples, or 44 periods of a 440 Hz tone, enough to catch a
        // crest. It also bounds how long a test must wait for older sound to leave the reading.
        std::vector<float> out(size_t(seconds * kRate));
        audio->outputData(out, channel);
        float m = 0;
        for (float v : out) m = std::max(m, std::fabs(v));
        return m;
    }

    double peakHz(int channel = 0) {
        std::vector<float> spec(8192);
        audio->spectrum(spec, channel, FFTWindow::Rectangular);
        // The bins share the range from 0 to 24000 Hz, so each of the 8192 is about 2.93 Hz wide.
        // A 1000 Hz tone peaks in bin 341 and reads as 999.0 Hz, which is why callers allow a few
        // Hz.
        auto bin = std::max_element(spec.begin(), spec.end()) - spec.begin();
        return double(bin) * kRate / (2.0 * double(spec.size()));
    }
};

TEST_F(AudioWorld, ToneShowsInTheSpectrumAndPitchMovesIt) {
    struct Case { float pitch; double hz; };
    const double binHz = kRate / (2.0 * 8192);
    for (Case c : {Case{1.0f, 1000}, Case{2.0f, 2000}, Case{0.5f, 500}}) {
        auto& s = source(tone(1000, 2.0));
        s.pitch = c.pitch;
        s.play();
        w.advance(0.5);
        EXPECT_NEAR(peakHz(0), c.hz, 1.5 * binHz) << "pitch " << c.pitch;
        EXPECT_NEAR(peakHz(1), c.hz, 1.5 * binHz) << "pitch " << c.pitch;
        s.stop();
        // Bins this narrow need 16384 samples, about 0.34 s of sound. Waiting 0.5 s after the stop
        // keeps this tone out of the next pitch's spectrum.
        w.advance(0.5);
    }
}

TEST_F(AudioWorld, ClipsAtOtherRatesKeepTheirPitch) {
    // If the 22050 Hz samples were played at the mix rate without resampling, the tone would read
    // about 2177 Hz (1000 * 48000 / 22050).
    auto& s = source(tone(1000, 1.0, 0.5f, 22050));
    s.play();
    w.advance(0.4);
    EXPECT_NEAR(peakHz(), 1000, 4.4);
}

// An unplaced mono clip is heard at its own level on both sides, and the spectrum's scaling holds
// for the whole mix: amplitude 0.5, a third of a bin off centre, reads about 0.25 * 0.83.
TEST_F(AudioWorld, UnplacedMonoPlaysAtFullLevelOnBothSides) {
    auto& s = source(tone(1000, 2.0, 0.5f));
    s.play();
    w.advance(0.5);
    EXPECT_NEAR(peak(0), 0.5f, 0.01f);
    EXPECT_NEAR(peak(1), 0.5f, 0.01f);
    std::vector<float> spec(8192);
    audio->spectrum(spec, 0, FFTWindow::Rectangular);
    // 1000 Hz falls at bin 341.33. A sine a third of a bin off centre keeps sin(pi/3) / (pi/3) =
    // 0.827 of its height, so about 0.207 is expected.
    EXPECT_NEAR(*std::max_element(spec.begin(), spec.end()), 0.25f * 0.83f, 0.02f);
}

TEST_F(AudioWorld, VolumeMuteAndMasterVolumeScaleWhatIsHeard) {
    auto& s = source(tone(440, 3.0, 0.5f));
    s.loop = true;
    s.play();
    // The expected peak is the tone's 0.5 times volume times master, or 0 when muted. The last
    // case gives 0.5 * 1 * 0.5 = 0.25.
    struct Case { float volume; bool mute; float master; float expected; };
    for (Case c : {Case{1, false, 1, 0.5f}, Case{0.5f, false, 1, 0.25f}, Case{0, false, 1, 0},
                   Case{1, true, 1, 0}, Case{1, false, 0, 0}, Case{1, false, 0.5f, 0.25f}}) {
        s.volume = c.volume;
        s.mute = c.mute;
        audio->setMasterVolume(c.master);
        w.advance(0.3);  // the mixer glides gain changes over a few milliseconds
        // Only the last 0.1 s of the 0.3 s is read, so the glide from the previous case's gain is
        // already over.
        EXPECT_NEAR(peak(0, 0.1), c.expected, 0.01f) << c.volume << " " << c.mute << " " << c.master;
        EXPECT_TRUE(s.isPlaying());  // silence is not stopping
    }
    std::vector<float> spec(1024);
    // The last case left the source unmuted at volume 1, so the master volume alone has to empty
    // the spectrum here.
    audio->setMasterVolume(0);
    w.advance(0.3);
    audio->spectrum(spec, 0);
    EXPECT_LT(*std::max_element(spec.begin(), spec.end()), 1e-6f);
}

TEST_F(AudioWorld, NonLoopingClipStopsAtItsEndAndLoopingKeepsGoing) {
    auto& once = source(tone(300, 0.5));
    auto& looped = source(tone(600, 0.5));
    looped.loop = true;
    once.play();
    looped.play();
    EXPECT_TRUE(once.isPlaying());
    w.advance(0.25);
    EXPECT_NEAR(once.time(), 0.25f, 0.02f);
    w.advance(0.5);
    EXPECT_FALSE(once.isPlaying());
    // A clip that ran out reads time 0, not its length.
    EXPECT_EQ(once.time(), 0.0f);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.25f, 0.02f);  // 0.75 s into a 0.5 s loop
    w.advance(2.0);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(peakHz(), 600, 4);
    EXPECT_EQ(audio->playingVoices(), 1);
    looped.loop = false;  // a loop let go finishes its current pass
    // After 2.75 s in all, the loop is 0.25 s into its sixth pass. The remaining 0.25 s fits well
    // within these 0.6 s.
    w.advance(0.6);
    EXPECT_FALSE(looped.isPlaying());
    EXPECT_EQ(audio->playingVoices(), 0);
}

TEST_F(AudioWorld, PauseHoldsThePlaceAndUnpauseContinues) {
    auto& s = source(tone(500, 2.0));
    s.play();
    w.advance(0.5);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    const float at = s.time();
    w.advance(1.0);
    // Compared without a wide tolerance, because a paused source must not move at all during the
    // second that passes.
    EXPECT_FLOAT_EQ(s.time(), at);
    EXPECT_LT(peak(0), 1e-4f);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    w.advance(0.5);
    EXPECT_NEAR(s.time(), at + 0.5f, 0.02f);
    // Leaves 0.1 s of the 2 s clip, so the next 0.2 s run past its end.
    s.setTime(1.9f);
    w.advance(0.2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioWorld, OneShotsPlayOverTheClipAndStopWithTheSource) {
    auto& s = source(tone(400, 5.0));
    s.play();
    s.playOneShot(tone(3000, 5.0), 1.0f);
    EXPECT_EQ(s.clip->name(), "tone");
    EXPECT_EQ(audio->playingVoices(), 2);
    w.advance(0.5);
    std::vector<float> spec(8192);
    audio->spectrum(spec, 0);
    const double binHz = kRate / (2.0 * 8192);
    // Converts a frequency to its nearest bin: 3000 Hz is bin 1024 and 400 Hz is bin 137. Energy
    // in both shows that the one-shot did not replace the clip.
    EXPECT_GT(spec[size_t(3000 / binHz + 0.5)], 0.1f);
    EXPECT_GT(spec[size_t(400 / binHz + 0.5)], 0.1f);
    s.stop();
    // Checked before the world advances: stop() drops both voices at once, the one-shot included.
    EXPECT_EQ(audio->playingVoices(), 0);
    w.advance(0.2);
    EXPECT_LT(peak(0), 1e-4f);

    // A one-shot alone does not count as the source playing, and it ends by itself.
    s.playOneShot(tone(3000, 0.2));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio->playingVoices(), 1);
    w.advance(0.4);
    EXPECT_EQ(audio->playingVoices(), 0);
}

TEST_F(AudioWorld, PlayOnAwakeDisableAndClipChangesFollowTheEngineRules) {
    auto& o = w.create("auto");
    // Added directly and not through source(), which clears playOnAwake; this test depends on the
    // flag's default.
    auto& s = o.addComponent<AudioSource>();
    EXPECT_FALSE(s.isPlaying());  // no clip yet when it was enabled
    s.clip = tone(700, 3.0);
    o.setActive(false);
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());  // re-enabled with a clip: plays on its own
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying());  // a disabled source cannot start
    s.setEnabled(true);
    // Enabling starts the clip through playOnAwake, as the play() made while disabled had no
    // effect.
    EXPECT_TRUE(s.isPlaying());
    s.clip = tone(900, 3.0);
    // One frame runs before the check, so the test asks only that the swap is noticed by the end
    // of the next frame.
    w.frame(1.0 / 60);
    EXPECT_FALSE(s.isPlaying());  // another clip stops the old one until play()
    s.play();
    w.advance(0.5);
    EXPECT_NEAR(peakHz(), 900, 4);
}

TEST_F(AudioWorld, DestroyingASourceSilencesIt) {
    auto& s = source(tone(500, 5.0));
    // Looping rules out that the silence below comes from the clip running out.
    s.loop = true;
    s.play();
    w.advance(0.2);
    // From here on only the module is asked, because the source goes away with its object and s
    // must not be used.
    w.destroy(s.gameObject());
    w.advance(0.3);
    EXPECT_EQ(audio->playingVoices(), 0);
    EXPECT_LT(peak(0), 1e-4f);
}

TEST_F(AudioWorld, PlayClipAtPointRemovesItsObjectWhenDone) {
    auto* s = engine::playClipAtPoint(tone(800, 0.5), {0, 0, 2}, 0.8f);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_NE(w.find("One shot audio"), nullptr);
    w.advance(0.3);
    EXPECT_NE(w.find("One shot audio"), nullptr);
    EXPECT_GT(peak(0), 0.05f);
    // Brings the total to 0.7 s, past the 0.5 s clip, so the helper object must have removed
    // itself by now.
    w.advance(0.4);
    EXPECT_EQ(w.find("One shot audio"), nullptr);
    EXPECT_EQ(audio->playingVoices(), 0);

    // Stopped early: gone as well.
    s = engine::playClipAtPoint(tone(800, 5.0), {0, 0, 2});
    w.advance(0.1);
    s->stop();
    w.advance(0.1);
    EXPECT_EQ(w.find("One shot audio"), nullptr);

    // A null clip yields no source, so callers of playClipAtPoint have to check the result.
    EXPECT_EQ(engine::playClipAtPoint(nullptr, {}), nullptr);
}

// Placed sources pan and fade from wherever the main camera is and looks.
TEST_F(AudioWorld, PlacedSourcesFollowTheMainCamera) {
    auto& s = source(tone(600, 10.0, 0.5f), {3, 0, 0});
    s.spatialBlend = 1.0f;
    s.loop = true;
    s.play();
    w.advance(0.3);
    EXPECT_GT(peak(1), 2 * peak(0)) << "a source to the right is heard on the right";

    camera->transform().setEulerAngles({0, 180, 0});  // turned around: now it is on the left
    w.advance(0.3);
    EXPECT_GT(peak(0), 2 * peak(1));

    // Straight ahead at 2 m and 8 m: four times quieter at four times the distance.
    camera->transform().setEulerAngles({0, 0, 0});
    s.transform().setPosition({0, 0, 2});
    w.advance(0.3);
    // With the source straight ahead both sides are equally loud, so the left channel alone is
    // enough for the ratio.
    const float near = peak(0);
    s.transform().setPosition({0, 0, 8});
    w.advance(0.3);
    EXPECT_NEAR(near / peak(0), 4.0f, 0.3f);

    // Moving the camera moves what is heard: a camera next to the source hears it at full level.
    camera->transform().setPosition({0, 0, 7.5f});
    w.advance(0.3);
    EXPECT_GT(peak(0) + peak(1), 0.4f);
}

// Music is stereo and interface sounds are unplaced, but either kind can be placed or blended;
// the blend may change while the clip plays.
TEST_F(AudioWorld, SpatialBlendPlacesAnyClipAndMayChangeWhilePlaying) {
    // Two seconds of interleaved stereo, 2 * 2 * 48000 = 192000 floats. Both sides carry the same
    // sine, so a difference between them can only come from placement.
    std::vector<float> lr(2 * 2 * kRate);
    for (int i = 0; i < 2 * kRate; ++i)
        lr[2 * size_t(i)] = lr[2 * size_t(i) + 1] = 0.5f * float(std::sin(2 * std::numbers::pi * 500 * i / kRate));
    struct Case { AudioClipPtr clip; const char* what; };
    for (const Case& c : {Case{tone(500, 2.0), "mono"}, Case{AudioClip::fromFloat("st", kRate, 2, lr), "stereo"}}) {
        auto& s = source(c.clip, {3, 0, 0});
        s.loop = true;
        s.play();
        w.advance(0.2);
        EXPECT_NEAR(peak(0), peak(1), 0.01f) << c.what << ": unplaced, both sides alike";
        s.spatialBlend = 1.0f;
        w.advance(0.2);
        EXPECT_GT(peak(1), 2 * peak(0)) << c.what << ": placed on the right";
        s.spatialBlend = 0.5f;
        w.advance(0.2);
        EXPECT_GT(peak(1), 1.2f * peak(0)) << c.what << ": half placed leans right";
        EXPECT_GT(peak(0), 0.1f) << c.what << ": and is still heard on the left";
        EXPECT_TRUE(s.isPlaying());
        // Each case makes a new source in the same world, so this one must be silent before the
        // next is measured.
        s.stop();
    }
}

TEST_F(AudioWorld, AnAudioListenerTakesPrecedenceOverTheCamera) {
    auto& ear = w.create("ear");
    ear.addComponent<engine::AudioListener>();
    ear.transform().setPosition({10, 0, 0});
    auto& s = source(tone(600, 10.0, 0.5f), {6, 0, 0});  // right of the camera, left of the ear
    s.spatialBlend = 1.0f;
    s.play();
    w.advance(0.3);
    EXPECT_GT(peak(0), 2 * peak(1));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    engine::AudioListener::setVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.25f);
}

TEST_F(AudioWorld, StereoClipsKeepTheirSidesUnplaced) {
    std::vector<float> lr(2 * kRate);
    // Only the even samples are written. The right side keeps the zeros the vector was created
    // with, so sound there would mean the sides were mixed together.
    for (int i = 0; i < kRate; ++i) lr[2 * size_t(i)] = 0.5f * float(std::sin(2 * std::numbers::pi * 500 * i / kRate));
    auto& s = source(AudioClip::fromFloat("left only", kRate, 2, std::move(lr)));
    s.play();
    w.advance(0.3);
    EXPECT_NEAR(peak(0), 0.5f, 0.01f);
    EXPECT_LT(peak(1), 1e-4f);
}

TEST_F(AudioWorld, BadSpectrumRequestsReadSilence) {
    auto& s = source(tone(1000, 2.0));
    s.play();
    w.advance(0.5);
    // 100 is not a power of two; 32 is too small and 16384 too large. The tone is playing, so
    // zeros come from the refused size.
    for (size_t n : {size_t(100), size_t(32), size_t(16384)}) {
        // Filled with ones so that a request which leaves the buffer untouched fails the check.
        std::vector<float> out(n, 1.0f);
        audio->spectrum(out, 0);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; })) << n;
    }
    std::vector<float> out(512, 1.0f);
    // The mix is stereo, so channel 2 does not exist.
    audio->spectrum(out, 2);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
    engine::AudioListener::getSpectrumData(out, 0, FFTWindow::Hanning);
    // The same buffer with a valid size and channel does show the tone, which proves there was
    // sound to read all along.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);
}

TEST_F(AudioWorld, MixRateFollowsRealTimeNotTheTimeScale) {
    const uint64_t before = audio->framesMixed();
    w.time().timeScale = 0.1f;
    for (int i = 0; i < 60; ++i) w.frame(1.0 / 60);
    // Sixty frames of 1/60 s make one real second, so 48000 mixed frames are expected. Following
    // the time scale would give only about 4800. The tolerance of 2 absorbs rounding.
    EXPECT_NEAR(double(audio->framesMixed() - before), kRate, 2);
}

TEST(AudioWithoutModule, SourcesStaySilentAndPlayClipAtPointLeavesNothing) {
    engine::World w;
    auto& o = w.create("speaker");
    auto& s = o.addComponent<AudioSource>();
    s.clip = tone(500, 1.0);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    // The return value is not tested; what matters is that no helper object is left after one
    // frame, though no voice ever ends to trigger its removal.
    engine::playClipAtPoint(s.clip, {});
    w.frame(1.0 / 60);
    EXPECT_EQ(w.find("One shot audio"), nullptr);
    std::vector<float> spec(64, 1.0f);
    engine::AudioListener::getSpectrumData(spec, 0, FFTWindow::Rectangular);
    EXPECT_EQ(*std::max_element(spec.begin(), spec.end()), 0.0f);
}

}  // namespace
