// Without a sound card the sound module keeps its own play heads and mixes only for readers. The
// heads must read exactly what OpenAL Soft's mixer says while it mixes (states, positions to the
// bit, ends and loop turns in the same frame), also after stretches of frames that were not
// mixed; and a world nobody listens to must play on the same without mixing.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;

AudioClipPtr noise(int rate, int channels, double seconds, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    std::vector<float> s(size_t(seconds * rate) * size_t(channels));
    for (float& v : s) v = u(rng);
    return AudioClip::fromFloat("noise", rate, channels, std::move(s));
}

// One world and what its sources and one-shots did, frame by frame.
struct Played {
    std::vector<std::string> frames;
};

std::string describe(const AudioSource& s) {
    return std::string(s.isPlaying() ? "P" : s.isPaused() ? "H" : "-") + std::to_string(s.time()) + " ";
}

// Random play, stop, pause, seek, pitch, loop, placement and one-shot changes on a few sources
// with clips of three rates and both channel counts, over frames of random lengths.
struct Drive {
    engine::World w;
    std::shared_ptr<Audio> audio = std::make_shared<Audio>();
    std::vector<AudioSource*> sources;
    std::mt19937 rng;
    std::vector<AudioClipPtr> clips;

    explicit Drive(uint32_t seed) : rng(seed) {
        w.addModule(audio);
        auto& cam = w.create("Main Camera");
        cam.tag = "MainCamera";
        const int rates[] = {44100, 48000, 22050};
        for (int i = 0; i < 6; ++i)
            clips.push_back(noise(rates[i % 3], 1 + i % 2, 0.04 + 0.3 * double(i), uint32_t(100 + i)));
        for (int i = 0; i < 6; ++i) {
            auto& o = w.create("speaker " + std::to_string(i));
            o.transform().setPosition({float(i) - 3.0f, 0, 2});
            auto& s = o.addComponent<AudioSource>();
            s.playOnAwake = false;
            s.clip = clips[size_t(i)];
            sources.push_back(&s);
        }
    }

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    void step() {
        w.makeCurrent();  // one-shots are made in the current world
        for (AudioSource* s : sources) {
            if (chance(0.04)) s->play();
            if (chance(0.01)) s->stop();
            if (chance(0.02)) s->pause();
            if (chance(0.03)) s->unPause();
            if (chance(0.02)) s->setTime(uniform(0, s->clip->length() * 1.2f));
            if (chance(0.05)) s->pitch = chance(0.1) ? uniform(-1, 6) : uniform(0.2f, 3.0f);
            if (chance(0.02)) s->loop = !s->loop;
            if (chance(0.02)) s->spatialBlend = chance(0.5) ? 0.5f : (chance(0.5) ? 0.0f : 1.0f);
            if (chance(0.02)) s->playOneShot(clips[rng() % clips.size()], 0.5f);
            if (chance(0.01)) s->clip = clips[rng() % clips.size()];
            s->transform().setPosition({uniform(-5, 5), 0, uniform(-5, 5)});
        }
        if (chance(0.03)) engine::playClipAtPoint(clips[rng() % clips.size()], {uniform(-3, 3), 0, 1});
        w.frame(double(uniform(1.0f / 240, 1.0f / 20)));
    }

    std::string state() const {
        std::string out;
        for (const AudioSource* s : sources) out += describe(*s);
        int shots = 0;
        for (const engine::GameObject* o : w.allObjects())
            if (o->name == "One shot audio") ++shots;
        return out + std::to_string(shots);
    }

    // Every source's heads against the mixer itself: to the bit, or (after frames that were not
    // mixed, when OpenAL was moved to the heads through its float offset) within a thousandth of
    // a frame.
    void expectInStepWithTheMixer(int frame, bool exact) {
        for (const AudioSource* s : sources) {
            const Audio::MixerReading r = audio->mixerReading(*s);
            SCOPED_TRACE("frame " + std::to_string(frame) + ", " + s->gameObject().name);
            EXPECT_EQ(s->isPlaying(), r.state == Audio::MixerState::Playing);
            EXPECT_EQ(s->isPaused(), r.state == Audio::MixerState::Paused);
            const float mixer = r.state == Audio::MixerState::Playing || r.state == Audio::MixerState::Paused ? r.seconds : 0.0f;
            if (exact) EXPECT_EQ(s->time(), mixer);
            else EXPECT_NEAR(s->time(), mixer, 1e-3 / s->clip->frequency() + 1e-7);
        }
    }
};

TEST(PlayHeads, KeepStepWithTheMixerAlsoAfterFramesThatWereNotMixed) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Drive d(seed);
        d.audio->addMixReader();
        int frame = 0;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 500; ++i, ++frame) {
                d.step();
                ASSERT_TRUE(d.audio->mixing());
                d.expectInStepWithTheMixer(frame, round == 0);
                if (::testing::Test::HasFailure()) return;
            }
            // Nobody reads for a while: nothing is mixed, the heads go on alone.
            d.audio->removeMixReader();
            const uint64_t mixed = d.audio->framesMixed();
            for (int i = 0; i < 300; ++i, ++frame) d.step();
            EXPECT_FALSE(d.audio->mixing());
            EXPECT_EQ(d.audio->framesMixed(), mixed);
            d.audio->addMixReader();
        }
    }
}

TEST(PlayHeads, AWorldNobodyListensToPlaysTheSameUnmixed) {
    Drive mixed(7), unmixed(7);
    mixed.audio->addMixReader();
    int playingFrames = 0;
    for (int i = 0; i < 2000; ++i) {
        mixed.step();
        unmixed.step();
        ASSERT_EQ(mixed.state(), unmixed.state()) << "frame " << i;
        playingFrames += unmixed.audio->playingVoices() > 0;
    }
    EXPECT_GT(playingFrames, 1000);  // the drive kept sounds going
    EXPECT_EQ(unmixed.audio->framesMixed(), 0u);
    EXPECT_GT(mixed.audio->framesMixed(), 48000u * 10);
}

TEST(PlayHeads, AReaderThatDidNotRegisterGetsTheMixFromItsFirstRead) {
    Drive d(9);
    d.sources[5]->loop = true;
    d.sources[5]->play();
    d.w.advance(0.5);
    EXPECT_EQ(d.audio->framesMixed(), 0u);
    std::vector<float> spec(1024);
    d.audio->spectrum(spec, 0);  // nothing mixed yet: silence
    d.w.advance(0.2);
    EXPECT_TRUE(d.audio->mixing());
    d.audio->spectrum(spec, 0);
    float peak = 0;
    for (float v : spec) peak = std::max(peak, v);
    EXPECT_GT(peak, 1e-3f);
    // A second without reads and the mix stops again.
    d.w.advance(1.5);
    EXPECT_FALSE(d.audio->mixing());
}

}  // namespace
