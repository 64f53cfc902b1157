/*
 * Checks SaveManager as the typed front of the installed store: which store type each C++ type
 * becomes, what reads return, which types are refused, and when the set, save and load events
 * fire. Most tests use the fixture's memory store; the last one swaps in a store backed by a file
 * and puts the old one back.
 */
#include "game/state/save_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "tests/game/state/store_fixture.h"

using game::SaveManager;
using engine::StoreType;

namespace {

class SaveManagerTest : public game::testing::StoreWorld {
protected:
    void SetUp() override {
        // A failure adds 100 instead of 1, so a small total such as 7 proves seven successes and
        // no failure at once.
        setId = SaveManager::OnSet.add([this](bool ok) { sets += ok ? 1 : 100; });
        saveId = SaveManager::OnSave.add([this](bool ok) { saves.push_back(ok); });
        loadId = SaveManager::OnLoad.add([this](bool ok) { loads += ok ? 1 : 100; });
    }
    // The events are static and the listeners capture this, so they must go before the fixture
    // does.
    void TearDown() override {
        SaveManager::OnSet.remove(setId);
        SaveManager::OnSave.remove(saveId);
        SaveManager::OnLoad.remove(loadId);
    }
    int sets = 0, loads = 0;
    std::vector<bool> saves;
    int setId = 0, saveId = 0, loadId = 0;
};

}  // namespace

TEST_F(SaveManagerTest, TypedWritesStoreTheRightTypeAndAnnounceThemselves) {
    SaveManager::Set("flag", true);
    SaveManager::Set("off", false);
    SaveManager::Set("count", 5);
    SaveManager::Set("volume", 0.25f);
    SaveManager::Set("day", "Monday");  // a literal is text, not a bool
    SaveManager::Set<int>("generic", 9);
    SaveManager::Set<std::string>("genericText", std::string("x"));
    EXPECT_EQ(sets, 7);

    struct Case { const char* key; StoreType type; };
    // Bools are kept as ints, as the store is given no type of their own for them; flag and off
    // are therefore expected as Int.
    for (Case c : {Case{"flag", StoreType::Int}, Case{"off", StoreType::Int}, Case{"count", StoreType::Int},
                   Case{"volume", StoreType::Float}, Case{"day", StoreType::String},
                   Case{"generic", StoreType::Int}, Case{"genericText", StoreType::String}}) {
        ASSERT_TRUE(store.hasKey(c.key)) << c.key;
        EXPECT_EQ(store.get(c.key)->type(), c.type) << c.key;
    }
    EXPECT_EQ(store.getInt("flag"), 1);
    EXPECT_EQ(store.getInt("off"), 0);
    EXPECT_EQ(store.getString("day"), "Monday");
}

TEST_F(SaveManagerTest, ReadsFollowTheRequestedType) {
    store.setInt("five", 5);
    store.setFloat("half", 0.5f);
    store.setString("text", "hello");
    EXPECT_TRUE(SaveManager::Get<bool>("five"));  // any int but 0 is true
    EXPECT_FALSE(SaveManager::Get<bool>("absent"));
    EXPECT_EQ(SaveManager::Get<int>("five"), 5);
    EXPECT_EQ(SaveManager::Get<float>("half"), 0.5f);
    EXPECT_EQ(SaveManager::Get<std::string>("text"), "hello");
    // Another type reads the zero value, as every store read does.
    EXPECT_EQ(SaveManager::Get<int>("half"), 0);
    EXPECT_FALSE(SaveManager::Get<bool>("text"));
    EXPECT_EQ(SaveManager::Get<std::string>("five"), "");
}

TEST_F(SaveManagerTest, UnsupportedTypesThrowAndWriteNothing) {
    // Turns the outcome into a text that can be compared. An exception of another type is not
    // caught here and fails the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { SaveManager::Get<double>("k"); }), "Invalid generic type double");
    EXPECT_EQ(message([] { SaveManager::Get<long>("k"); }), "Invalid generic type long");
    EXPECT_EQ(message([] { SaveManager::Set("k", 1.5); }), "Invalid generic type double");
    EXPECT_EQ(message([] { SaveManager::Set<unsigned>("k", 1u); }), "Invalid generic type unsigned int");
    // The refused writes share this one key, so a single check covers them: the type must be
    // rejected before the store is touched.
    EXPECT_FALSE(store.hasKey("k"));
    EXPECT_EQ(sets, 0);
}

TEST_F(SaveManagerTest, SaveReachesTheDiskAndLoadOnlyAnnounces) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory;
    // the removal clears what an earlier process with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("korvalin-savemanager-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        // Lives in an inner scope so that the file store is gone before its directory is deleted.
        engine::Store file(dir / "store.db");
        engine::setStore(&file);
        SaveManager::Set("Exp", 70);
        SaveManager::Save();
        SaveManager::Set("unsaved", 1);
        SaveManager::Load();
        EXPECT_EQ(file.getInt("unsaved"), 1);  // Load reads nothing back from the disk
        // A second store on the same path shows what really reached the disk: Exp was set before
        // Save, unsaved after it.
        engine::Store other(dir / "store.db");
        EXPECT_EQ(other.getInt("Exp"), 70);
        EXPECT_FALSE(other.hasKey("unsaved"));
        // The game's store is a plain pointer, so it must stop pointing at the local file store
        // before that is destroyed.
        engine::setStore(&store);
    }
    fs::remove_all(dir);
    EXPECT_EQ(saves, std::vector<bool>{true});
    EXPECT_EQ(loads, 1);
}
