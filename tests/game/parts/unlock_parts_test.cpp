/*
 * Checks what UnlockParts grants when it is added to an object. It gives the free content, derives
 * a top from its four parts and clears leftover keys, all through integer keys in the store where
 * 1 means owned. No test advances the world, since the work is done at creation, so each
 * createUnlocker() is one complete run against the store as it stands.
 */
#include "game/parts/unlock_parts.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/game/state/store_fixture.h"

using game::UnlockParts;

namespace {

class Unlocker : public game::testing::StoreWorld {
protected:
    // The unlocker works when its object is created, as a scene load creates it.
    void createUnlocker() { world.create("unlocker").add<UnlockParts>(); }
};

}  // namespace

TEST_F(Unlocker, AFreshStoreOwnsExactlyTheFreeContent) {
    createUnlocker();
    std::set<std::string> owned;
    for (auto& e : store.entries()) {
        EXPECT_EQ(store.getInt(e.key), 1) << e.key;
        owned.insert(e.key);
    }
    // Five kinds with three numbers each plus RiC0 make sixteen keys. Comparing whole sets also
    // catches a key too many.
    std::set<std::string> free = {"RiC0"};
    for (const char* kind : {"Top", "Attack", "Base", "Chip", "Disk"})
        for (int n = 1; n <= 3; ++n) free.insert(kind + std::to_string(n));
    EXPECT_EQ(owned, free);
    EXPECT_GT(store.pendingChanges(), 0u);  // it writes but leaves saving to the next save
}

TEST_F(Unlocker, ATopIsDerivedOnlyWhenAllFourPartsReadOne) {
    struct Case {
        const char* name;
        int attack, base, chip, disk;  // -1: absent
        int top;                       // stored before; -1: absent
        bool ownedAfter;
    };
    // Only an exact 1 counts as owned, so a disk of 2 fails like a missing one. A top already
    // stored as 1 is not taken back when its parts are absent or 0.
    const Case cases[] = {
        {"all four parts", 1, 1, 1, 1, -1, true},
        {"disk missing", 1, 1, 1, -1, -1, false},
        {"disk not a 1", 1, 1, 1, 2, -1, false},
        {"granted top without parts stays", -1, -1, 0, -1, 1, true},
        {"nothing", -1, -1, -1, -1, -1, false},
    };
    // These indices lie beyond 1 to 3, whose tops are free and would be owned whatever the parts
    // say.
    for (int n : {5, 9, 15}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " index " + std::to_string(n));
            for (auto& e : store.entries()) store.deleteKey(e.key);
            auto put = [&](const std::string& k, int v) {
                if (v >= 0) store.setInt(k, v);
            };
            put("Attack" + std::to_string(n), c.attack);
            put("Base" + std::to_string(n), c.base);
            put("Chip" + std::to_string(n), c.chip);
            put("Disk" + std::to_string(n), c.disk);
            put("Top" + std::to_string(n), c.top);
            createUnlocker();
            std::string top = "Top" + std::to_string(n);
            EXPECT_EQ(store.getInt(top) == 1, c.ownedAfter);
            if (!c.ownedAfter) {
                EXPECT_FALSE(store.hasKey(top));  // never writes 0
            }
        }
    }
}

TEST_F(Unlocker, APartBoughtLaterCompletesTheTopAtTheNextRun) {
    store.setInt("Attack6", 1);
    store.setInt("Base6", 1);
    store.setInt("Chip6", 1);
    createUnlocker();
    EXPECT_FALSE(store.hasKey("Top6"));
    store.setInt("Disk6", 1);
    // Storing the last part does not create the top by itself; another run has to find all four at
    // 1.
    EXPECT_FALSE(store.hasKey("Top6"));
    createUnlocker();
    EXPECT_EQ(store.getInt("Top6"), 1);
}

TEST_F(Unlocker, LeftoversGoOnlyWhenApExists) {
    // The presence of ap matters, not its value, hence the 0. The first run removes ap too, so
    // nothing triggers the cleanup in the second run and unlocked survives.
    store.setInt("ap", 0);
    store.setInt("unlocked", 1);
    createUnlocker();
    EXPECT_FALSE(store.hasKey("ap"));
    EXPECT_FALSE(store.hasKey("unlocked"));

    store.setInt("unlocked", 1);
    createUnlocker();
    EXPECT_TRUE(store.hasKey("unlocked"));
}
