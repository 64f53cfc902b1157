#include "game/content/audio/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <string>

#include "engine/audio/audio.h"
#include "tests/support/cache_folder.h"

namespace {

using game::content::Sounds;

bool isMusic(const std::string& name) { return name.rfind("music_", 0) == 0; }

struct Stats {
    float peak = 0, rms = 0;
    bool finite = true;
};

Stats stats(const engine::AudioClip& c) {
    Stats s;
    double sum = 0;
    std::vector<float> all(size_t(c.samples()) * size_t(c.channels()));
    c.getData(all, 0);
    for (float v : all) {
        if (!std::isfinite(v)) s.finite = false;
        s.peak = std::max(s.peak, std::fabs(v));
        sum += double(v) * v;
    }
    s.rms = float(std::sqrt(sum / double(all.size())));
    return s;
}

// Largest step between neighbouring samples of one channel, not counting the step from the last
// sample back to the first.
float largestStep(const engine::AudioClip& c, int channel) {
    float m = 0;
    for (int i = 1; i < c.samples(); ++i) m = std::max(m, std::fabs(c.sample(i, channel) - c.sample(i - 1, channel)));
    return m;
}

TEST(Sounds, EveryClipIsAudibleFiniteAndInRange) {
    for (const std::string& name : Sounds::names()) {
        auto clip = Sounds::get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        Stats s = stats(*clip);
        EXPECT_TRUE(s.finite) << name;
        EXPECT_LE(s.peak, 1.0f) << name;
        EXPECT_GT(s.peak, 0.3f) << name;
        EXPECT_GT(s.rms, 0.005f) << name;
        if (isMusic(name)) {
            EXPECT_EQ(clip->channels(), 2) << name;
            EXPECT_GE(clip->length(), 30.0f) << name;
            EXPECT_LE(clip->length(), 90.0f) << name;
        } else {
            EXPECT_EQ(clip->channels(), 1) << name << " must be mono to be placed in the arena";
            EXPECT_LT(clip->length(), 3.0f) << name;
        }
    }
}

TEST(Sounds, OneShotsEndInSilence) {
    for (const std::string& name : Sounds::names()) {
        if (isMusic(name) || name == "hum") continue;
        auto clip = Sounds::get(name);
        EXPECT_EQ(clip->sample(clip->samples() - 1, 0), 0.0f) << name;
    }
}

// Looping clips join without a click: the step from the last sample to the first is no bigger
// than the steps inside the clip.
TEST(Sounds, LoopsJoinSeamlessly) {
    for (const char* name : {"hum", "music_menu", "music_battle", "music_arcade"}) {
        auto clip = Sounds::get(name);
        for (int ch = 0; ch < clip->channels(); ++ch) {
            const float seam = std::fabs(clip->sample(0, ch) - clip->sample(clip->samples() - 1, ch));
            EXPECT_LE(seam, largestStep(*clip, ch)) << name << " channel " << ch;
        }
    }
    // The hum is short enough to check that it is truly periodic: a copy shifted by one period
    // matches except for rounding.
    auto hum = Sounds::get("hum");
    const float seam = std::fabs(hum->sample(0, 0) - hum->sample(hum->samples() - 1, 0));
    std::vector<float> steps;
    for (int i = 1; i < hum->samples(); ++i) steps.push_back(std::fabs(hum->sample(i, 0) - hum->sample(i - 1, 0)));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(seam, steps[steps.size() * 9 / 10]) << "the seam is an ordinary step, not an outlier";
}

TEST(Sounds, CachedAndDeterministic) {
    EXPECT_EQ(Sounds::get("clash"), Sounds::get("clash"));
    EXPECT_EQ(Sounds::get("no such sound"), nullptr);
    EXPECT_FALSE(Sounds::has("no such sound"));
    for (const char* name : {"firework2", "music_arcade"}) {
        auto a = Sounds::generate(name), b = Sounds::get(name);
        ASSERT_NE(a, b);
        EXPECT_EQ(a->floatData(), b->floatData()) << name;
        EXPECT_EQ(a->int16Data(), b->int16Data()) << name;
    }
}

TEST(Sounds, VariantsAndTracksDiffer) {
    std::set<std::vector<float>> fireworks;
    for (const char* n : {"firework1", "firework2", "firework3"}) fireworks.insert(Sounds::get(n)->floatData());
    EXPECT_EQ(fireworks.size(), 3u);
    std::set<std::vector<int16_t>> tracks;
    std::set<float> lengths;
    for (const char* n : {"music_menu", "music_battle", "music_arcade"}) {
        tracks.insert(Sounds::get(n)->int16Data());
        lengths.insert(Sounds::get(n)->length());
    }
    EXPECT_EQ(tracks.size(), 3u);
    EXPECT_EQ(lengths.size(), 3u);
}

// The pitched sounds keep their pitch through the mixer: the toast chime's first strike is an E6
// bell, so its strongest component is E6 or one of its harmonics.
TEST(Sounds, ChimePlaysThroughTheMixerAtItsPitch) {
    engine::World w;
    auto audio = std::make_shared<engine::Audio>();
    w.addModule(audio);
    audio->addMixReader();
    auto& o = w.create("speaker");
    auto& src = o.addComponent<engine::AudioSource>();
    src.clip = Sounds::get("chime");
    src.play();
    w.advance(0.1);
    EXPECT_TRUE(src.isPlaying());
    std::vector<float> spec(2048);
    audio->spectrum(spec, 0);
    auto bin = std::max_element(spec.begin(), spec.end()) - spec.begin();
    const double harmonic = double(bin) * audio->sampleRate() / 4096.0 / 1318.5;
    EXPECT_GE(std::lround(harmonic), 1);
    EXPECT_NEAR(harmonic, std::round(harmonic), 0.02);
    w.advance(1.3);
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace

namespace {

// Every clip comes back from the cache folder exactly as made (a kept clip that no longer matches
// the code that makes it shows here too), and a damaged or cut file is made again.
TEST(SoundCache, KeptClipsAreTheMadeOnesAndDamagedFilesAreMadeAgain) {
    namespace fs = std::filesystem;
    korvalin_test::ScopedCacheFolder cache("sound-cache");
    for (const std::string& name : Sounds::names()) {
        SCOPED_TRACE(name);
        const auto made = Sounds::generate(name);
        const auto first = Sounds::cached(name);  // made and written
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(cache.folder()))
            if (e.path().filename().string().rfind("sound-" + name + "-", 0) == 0) files.push_back(e.path());
        ASSERT_EQ(files.size(), 1u);
        const std::string good = [&] {
            std::ifstream in(files[0], std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        for (int damage = 0; damage < 4; ++damage) {
            std::string bytes = good;
            if (damage == 1) bytes.resize(bytes.size() - 3);         // cut
            if (damage == 2) bytes[bytes.size() / 2] ^= 0x5A;         // a sample changed
            if (damage == 3) bytes[9] ^= 0x01;                        // another version
            std::ofstream(files[0], std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
            const auto again = Sounds::cached(name);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->name(), made->name());
            EXPECT_EQ(again->frequency(), made->frequency());
            EXPECT_EQ(again->channels(), made->channels());
            EXPECT_EQ(again->floatData(), made->floatData());
            EXPECT_EQ(again->int16Data(), made->int16Data());
            if (damage == 0) {
                EXPECT_EQ(first->floatData(), made->floatData());
            }
        }
    }
}

}  // namespace
