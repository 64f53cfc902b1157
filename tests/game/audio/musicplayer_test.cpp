/*
 * Exercises the background music by running frames of a world that has no audio device. The tests
 * load scenes and change the stored music switch and volume, then look the player object up by
 * name and check its start count, its source and its song list. Separately, hand-made spectra go
 * straight into the visualiser's analysis to check band peaks, emissions and the particles' colour
 * and motion. The fixture's settings store is what links the steps: a test writes a key, runs some
 * frames and reads the effect from the objects.
 */
#include "game/audio/musicplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/render/particle_system.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

using game::musicplayer;
using game::Visualizer;

namespace {

// Both scenes are registered under names, so the tests can load them in turn; only "menu" adds the
// music, while "arena" holds just a named object.
class MusicWorld : public game::testing::StoreWorld {
protected:
    MusicWorld() {
        // With no device opened the tests run without sound hardware, and playback time moves on
        // as frames are run.
        world.addModule(std::make_shared<engine::Audio>(engine::Audio::Options{.useDevice = false}));
        world.addTemplate(game::kAudioPlayerTemplate, game::buildAudioPlayerTemplate);
        world.addTemplate(game::kMusicEnablerTemplate, game::buildMusicEnablerTemplate);
        world.addScene("menu", [](engine::World& w) { game::addMenuMusic(w); });
        world.addScene("arena", [](engine::World& w) { w.create("AITop"); });
        store.setFloat(game::keys::kMusicVolume, 0.4f);
    }
    // Runs whole frames of 1/30 s until the time is covered, so the real span can be slightly
    // longer than asked; the tests below keep margins for that.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) world.frame(1.0 / 30);
    }
    // Searches inactive objects too and gives null when there is no player. It is looked up afresh
    // on each call, so a removed player is never reached through an old pointer.
    musicplayer* player() {
        engine::GameObject* o = world.findIncludingInactive(game::kAudioPlayerName);
        return o ? o->getComponent<musicplayer>() : nullptr;
    }
};

}  // namespace

TEST_F(MusicWorld, OnePlayerPlaysOnAcrossMenusAndArenasWithoutRestarting) {
    store.setInt(game::keys::kMusic, 1);
    world.loadSceneNow("menu");
    run(0.5);
    musicplayer* first = player();
    ASSERT_NE(first, nullptr);
    auto* src = first->gameObject().getComponent<engine::AudioSource>();
    ASSERT_TRUE(src->isPlaying());
    EXPECT_EQ(first->songs.front(), "music_menu");  // the menus open with the calm track
    EXPECT_FLOAT_EQ(src->volume, 0.4f);
    // The four scene loads below add about 2 s of playing, so passing this mark by 1.5 s shows the
    // song ran on through them.
    const float at = src->time();

    for (const char* scene : {"arena", "menu", "arena", "menu"}) {
        SCOPED_TRACE(scene);
        world.loadSceneNow(scene);
        run(0.5);
        EXPECT_EQ(player(), first) << "the same player object";
        EXPECT_EQ(first->starts, 1) << "the song was never restarted";
    }
    EXPECT_GT(src->time(), at + 1.5f);
    // The menu's makers found the player and did not make a second one.
    int players = 0;
    // A lookup by name returns one object even if there are two, so duplicates only show when all
    // objects are counted.
    for (auto* o : world.allObjects()) players += o->name == game::kAudioPlayerName ? 1 : 0;
    EXPECT_EQ(players, 1);
    // A volume change in the options is heard at once through the enabler.
    store.setFloat(game::keys::kMusicVolume, 0.9f);
    run(0.1);
    EXPECT_FLOAT_EQ(src->volume, 0.9f);
}

TEST_F(MusicWorld, MusicOffMakesNoPlayerAndSwitchingOffRemovesIt) {
    world.loadSceneNow("menu");
    run(0.5);
    EXPECT_EQ(player(), nullptr);

    game::setMusicOn(world, true);
    run(0.2);
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->gameObject().getComponent<engine::AudioSource>()->isPlaying());

    game::setMusicOn(world, false);
    run(0.2);
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(store.getInt(game::keys::kMusic), 0);
    world.loadSceneNow("menu");
    run(0.5);
    EXPECT_EQ(player(), nullptr) << "a menu does not bring music back while it is off";
}

TEST_F(MusicWorld, OneSongRepeatsEachTimeItsLengthHasPassed) {
    store.setInt(game::keys::kMusic, 1);
    musicplayer* p = nullptr;
    world.build([&] {
        engine::GameObject& o = game::buildAudioPlayerTemplate(world);
        p = o.getComponent<musicplayer>();
        // The list is replaced inside the build callback, before the first frame, so the single
        // song is the one that gets started.
        p->songs = {"chime"};
    });
    run(0.1);
    ASSERT_EQ(p->starts, 1);
    auto* src = p->gameObject().getComponent<engine::AudioSource>();
    ASSERT_TRUE(src->clip);
    // A one-second floor keeps a very short song from restarting every frame.
    const double length = std::max(1.0, double(src->clip->length()));
    // Counted from the start of the song, the checks fall at about length - 0.1, length + 0.2 and
    // 2 x length + 0.2, giving one, two and three starts.
    run(length - 0.2);
    EXPECT_EQ(p->starts, 1);
    run(0.3);
    EXPECT_EQ(p->starts, 2);
    run(length);
    EXPECT_EQ(p->starts, 3);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(p->songs.front(), "chime");
}

TEST_F(MusicWorld, APlayerMadeWhileMusicIsOffStaysSilent) {
    musicplayer* p = nullptr;
    world.build([&] { p = game::buildAudioPlayerTemplate(world).getComponent<musicplayer>(); });
    run(0.2);
    // Turning the stored switch on afterwards does not wake this player; the check below still
    // finds it silent.
    store.setInt(game::keys::kMusic, 1);
    run(0.2);
    EXPECT_EQ(p->state, 1);
    EXPECT_FALSE(p->gameObject().getComponent<engine::AudioSource>()->isPlaying());
}

TEST(VisualizerBands, BandCountAndEdges) {
    // The count is the power of two plus one: 8192 is 2^13, which gives 14 bands.
    EXPECT_EQ(Visualizer::bandCount(8192), 14);
    EXPECT_EQ(Visualizer::bandCount(2), 2);
    EXPECT_EQ(Visualizer::bandCount(1), 1);

    Visualizer v;
    v.band.assign(14, 0.0f);
    // Band 1 low: nothing is emitted and every band keeps its peak.
    std::fill(v.freqData.begin(), v.freqData.end(), 0.0f);
    // Band k starts at value 2^k - 1 and spans 2^k values: band 0 is value 0, band 1 is values 1
    // and 2, band 2 is values 3 to 6.
    v.freqData[0] = 0.5f;
    v.freqData[1] = 0.01f;
    v.freqData[8191] = 0.3f;
    v.freqData[8190] = 0.1f;
    v.analyse();
    EXPECT_EQ(v.emissions, 0);
    EXPECT_FLOAT_EQ(v.band[0], 0.5f);
    EXPECT_FLOAT_EQ(v.band[1], 0.01f);
    EXPECT_FLOAT_EQ(v.band[12], 0.1f);  // values 4095..8190
    EXPECT_FLOAT_EQ(v.band[13], 0.3f);  // the last band holds only value 8191
    v.freqData.assign(8192, 0.0f);
    v.analyse();
    EXPECT_FLOAT_EQ(v.band[0], 0.5f) << "peaks are kept across steps";

    // Band 1 loud: an emission after each completed band, and the band after it starts over.
    v.freqData[2] = 0.4f;
    v.analyse();
    EXPECT_GT(v.emissions, 0);
    EXPECT_FLOAT_EQ(v.band[1], 0.4f);
}

TEST_F(MusicWorld, TheVisualiserColoursAndPushesTheParticlesToTheMusic) {
    engine::ParticleSystem* ps = nullptr;
    Visualizer* vis = nullptr;
    world.build([&] {
        engine::GameObject& o = game::addMenuVisualizer(world);
        vis = o.getComponent<Visualizer>();
        ps = vis->ParticleSys.get();
    });
    run(0.5);
    ASSERT_NE(ps, nullptr);
    ASSERT_GT(ps->particleCount(), 5);
    // Clears the peaks that the frames run above may have left, so only the spectrum set here
    // counts.
    vis->band.assign(14, 0.0f);
    vis->freqData.assign(8192, 0.0f);
    // Values 1 to 31 cover bands 1 to 4 and the first value of band 5, so every band in the blue
    // sum receives 0.2.
    for (int j = 1; j < 32; ++j) vis->freqData[size_t(j)] = 0.2f;
    vis->analyse();
    EXPECT_GT(vis->emissions, 0);
    EXPECT_GT(ps->startSpeed, 10.0f);
    EXPECT_EQ(ps->particles().front().color.b, 255);  // 15 x (b1 + b4 + b5) saturates
    EXPECT_LT(ps->particles().front().velocity.x, 0.0f);
}
