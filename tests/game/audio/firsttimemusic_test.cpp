/*
 * Runs the start-up component against a key-value store and a simulated device, then checks what
 * it leaves in both: default settings, quality level, reduced and previous resolution, and keys
 * migrated from older names. A test seeds the store first and then calls runStart, because the
 * component does its work within the first frame after it is added. The last test swaps in a store
 * on disk and reads it back through a second one.
 */
#include "game/audio/firsttimemusic.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/game/state/store_fixture.h"

using engine::StoreValue;
using game::firsttimemusic;

namespace {

class StartUp : public game::testing::StoreWorld {
protected:
    // The device values must be in place before the component is added, since start-up reads them.
    // Every call adds another "init" object, so a test can start several times against the same
    // store.
    firsttimemusic& runStart(int screenW = 1280, int screenH = 720, int cores = 4) {
        world.device().screenWidth = screenW;
        world.device().screenHeight = screenH;
        world.device().processorCount = cores;
        auto& b = world.create("init").add<firsttimemusic>();
        world.frame(1.0 / 60.0);
        return b;
    }
    static StoreValue i(int32_t v) { return {v}; }
    static StoreValue f(float v) { return {v}; }
    static StoreValue s(const char* v) { return {std::string(v)}; }
};

}  // namespace

TEST_F(StartUp, AFreshStoreGetsItsDefaultsAndNothingOfProgress) {
    runStart(1280, 720);
    const std::pair<const char*, StoreValue> expected[] = {
        {"HQGraphics", i(1)}, {"MusicVolume", f(0.7f)}, {"Trails", i(1)}, {"Vibration", i(0)},
        {"AutoCalibrate", i(1)}, {"Width", i(1280)}, {"Height", i(720)}, {"WidthLow", i(853)},
        {"HeightLow", i(480)}, {"AttackState", i(1)}, {"BaseState", i(1)}, {"DiskState", i(1)},
        {"ChipState", i(1)}, {"Arcade", i(1)}, {"32Bit", i(1)}, {"Vignetting", i(1)},
        {"SelectedTop", s("Top1")}, {"Sensitivity", f(1.0f)},
    };
    for (auto& [key, value] : expected) EXPECT_EQ(store.get(key), value) << key;
    EXPECT_EQ(store.size(), std::size(expected));  // "Exp", "Wins", tournament flags stay absent
    EXPECT_EQ(store.pendingChanges(), 0u);        // and it saved
    auto& d = world.device();
    EXPECT_EQ(d.qualityLevel, 1);
    EXPECT_EQ(d.antiAliasing, 0);
    EXPECT_TRUE(d.keepAwake);
}

TEST_F(StartUp, QualityComesFromTheStoreOrTheProcessorCount) {
    // A stored value of -1 means the key is left absent. The two stored cases pair low with 8
    // cores and high with one, so the store has to win over the core count.
    struct Case { const char* name; int stored; int cores; int quality; };
    for (Case c : {Case{"stored low", 0, 8, 0}, Case{"stored high", 1, 1, 1},
                   Case{"absent, many cores", -1, 4, 1}, Case{"absent, one core", -1, 1, 0}}) {
        SCOPED_TRACE(c.name);
        // The previous pass left its defaults behind, HQGraphics among them; without this the
        // absent cases would find a stored value.
        for (auto& e : store.entries()) store.deleteKey(e.key);
        if (c.stored >= 0) store.setInt("HQGraphics", c.stored);
        // Back to 0, so that a level 1 left by the case before cannot pass for this one's.
        world.device().qualityLevel = 0;
        runStart(1280, 720, c.cores);
        // With one core and no key this run uses level 0 but stores 1, so the next start takes
        // level 1 from the store.
        EXPECT_EQ(world.device().qualityLevel, c.quality);
        // The first-start default writes 1 when nothing else did.
        EXPECT_EQ(store.getInt("HQGraphics"), c.stored >= 0 ? c.stored : 1);
    }
}

TEST_F(StartUp, ReducedResolutionIsClampedAndTruncated) {
    struct Case { int w, h, wLow, hLow; };
    // Sizes are divided by 1.5 and cut to whole numbers, within 300..10000 for the width and
    // 200..10000 for the height. So 1280 gives 853, a width of 400 gives 266 and is raised to 300,
    // a height of 250 gives 166 and is raised to 200, and 20000 gives 13333 and is lowered to
    // 10000.
    for (Case c : {Case{1280, 400, 853, 266}, Case{400, 250, 300, 200}, Case{1920, 1080, 1280, 720},
                   Case{20000, 16000, 10000, 10000}}) {
        runStart(c.w, c.h);
        EXPECT_EQ(store.getInt("WidthLow"), c.wLow) << c.w;
        EXPECT_EQ(store.getInt("HeightLow"), c.hLow) << c.h;
        EXPECT_EQ(store.getInt("Width"), c.w);
        EXPECT_EQ(store.getInt("Height"), c.h);
    }
}

TEST_F(StartUp, RemembersThePreviousFullResolutionBeforeRewritingIt) {
    store.setInt("Width", 2560);
    store.setInt("Height", 1440);
    auto& b = runStart(1280, 720);
    EXPECT_EQ(b.w, 2560);
    EXPECT_EQ(b.h, 1440);
    EXPECT_EQ(world.device().fullWidth, 2560);
    EXPECT_EQ(world.device().fullHeight, 1440);
    EXPECT_EQ(store.getInt("Width"), 1280);

    // Only both together count.
    store.deleteKey("Height");
    // The first start left 2560 here. Only Width is stored now, so the value must stay 0.
    world.device().fullWidth = 0;
    auto& c = runStart(1280, 720);
    EXPECT_EQ(c.w, 0);
    EXPECT_EQ(world.device().fullWidth, 0);
}

TEST_F(StartUp, PerRunSettingsAreResetAndPlayerChoicesKept) {
    // The player's choices are seeded with values unlike the defaults (0.3 against 0.7, "Top4"
    // against "Top1"), so a default written over them would show.
    store.setInt("LowRes", 1);
    store.setInt("Arcade", 0);
    store.setInt("Vignetting", 0);
    store.setInt("MSAA", 1);
    store.setFloat("MusicVolume", 0.3f);
    store.setInt("Trails", 0);
    store.setInt("32Bit", 0);
    store.setString("SelectedTop", "Top4");
    store.setInt("AttackState", 5);
    store.setFloat("Sensitivity", 1.4f);
    runStart();
    EXPECT_FALSE(store.hasKey("LowRes"));
    EXPECT_EQ(store.getInt("Arcade"), 1);
    EXPECT_EQ(store.getInt("Vignetting"), 1);
    EXPECT_EQ(world.device().antiAliasing, 2);
    EXPECT_EQ(store.getFloat("MusicVolume"), 0.3f);
    EXPECT_EQ(store.getInt("Trails"), 0);
    EXPECT_EQ(store.getInt("32Bit"), 0);
    EXPECT_EQ(store.getString("SelectedTop"), "Top4");
    EXPECT_EQ(store.getInt("AttackState"), 5);
    EXPECT_EQ(store.getFloat("Sensitivity"), 1.4f);
}

TEST_F(StartUp, EarlierVersionsKeysAreMigrated) {
    store.setInt("bey7", 0);     // presence alone grants the top
    store.setInt("bey3", 1);     // outside 4..11
    store.setInt("bey12", 1);
    store.setInt("DgSattack", 1);
    store.setInt("WBchip", 1);
    store.setInt("ABbase", 1);
    store.setInt("DFbase", 2);   // a flag must read exactly 1
    store.setInt("KDattack", 1); // index 1 is free anyway
    store.setInt("BTattack", 1); // index 12 had no migration
    runStart();
    const std::pair<const char*, bool> granted[] = {
        {"Top7", true}, {"Top3", false}, {"Top12", false}, {"Attack4", true}, {"Chip8", true},
        {"Base11", true}, {"Base5", false}, {"Attack1", false}, {"Attack12", false}};
    for (auto& [key, yes] : granted) {
        EXPECT_EQ(store.hasKey(key), yes) << key;
        if (yes) {
            // The old value is not copied: bey7 held 0, yet Top7 becomes 1.
            EXPECT_EQ(store.getInt(key), 1) << key;
        }
    }
    EXPECT_TRUE(store.hasKey("DgSattack"));  // the old keys stay for the arrow selectors
}

TEST_F(StartUp, EverythingIsOnDiskAfterStart) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("korvalin-startup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        engine::Store file(dir / "store.db");
        engine::setStore(&file);
        runStart(800, 600);
        // Opened while the first store is still alive, so the data must have been written during
        // start-up and not by the first store's destructor.
        engine::Store reopened(dir / "store.db");
        EXPECT_EQ(reopened.getString("SelectedTop"), "Top1");
        EXPECT_EQ(reopened.getInt("HeightLow"), 400);
        EXPECT_EQ(reopened.size(), file.size());
        // Must come before the end of this block, or the global store would keep pointing at the
        // destroyed local one.
        engine::setStore(&store);
    }
    fs::remove_all(dir);
}
