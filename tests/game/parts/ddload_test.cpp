/*
 * Drives the parts loader through scene loads in a small world and checks which part models and
 * top objects remain, which achievements it reports and which selection it holds. The fixture
 * stores a selection and loads "title", whose creator makes the one loader that then lives on
 * across scenes. A test changes the store or the loader's fields, loads a scene and, where models
 * are sorted out, lets the clock run past 0.2 s before it looks. The last test drives the showcase
 * switcher instead, which shows and hides models and writes the selection to the store.
 */
#include "game/parts/ddload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/content/parts.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

using game::content::kPartKinds;
using game::content::PartKind;
using game::content::partModelName;
using game::content::topDisplayName;

namespace {

// What an arena scene holds for the loader: the marker, the sixty part models on the player's top
// (each with a detail child the scene leaves switched off) and the fifteen per-top objects.
void arenaObjects(engine::World& w, int missingTop = 0) {
    w.create("fps");
    auto& player = w.create("Player");
    for (PartKind kind : kPartKinds)
        for (int n = 1; n <= 15; ++n) {
            auto& model = w.create(partModelName(kind, n), &player);
            // Created switched off, so a detail that is on later proves that the loader switched
            // it on.
            w.create("detail", &model).setActive(false);
        }
    // The default missingTop of 0 equals no n, so all fifteen objects are made unless a caller
    // names one from 1 to 15.
    for (int n = 1; n <= 15; ++n)
        if (n != missingTop) w.create(topDisplayName(n));
}

// Fixture whose loader already exists when a test body begins. Its helpers look objects up by name
// on every call, so they can be used after any scene load.
class PartLoader : public game::testing::GamesWorld {
protected:
    // Template and scenes are registered before "title" is loaded, because the creator needs the
    // template by its name. The selection goes into the store first, so the loader starts with 1,
    // 1, 1, 1 and "Top1" available.
    PartLoader() {
        world.addTemplate("ddload", game::buildDdloadTemplate);
        world.addScene("title", [](engine::World& w) { w.create("creator").add<game::instantiate>(); });
        world.addScene("menu", [](engine::World& w) { w.create("Main Camera"); });
        world.addScene("arena1", [](engine::World& w) { arenaObjects(w); });
        // Without top 3, the position of an object among those found and its number part ways: the
        // third one found is top 4.
        world.addScene("arena2", [](engine::World& w) { arenaObjects(w, 3); });
        world.addScene("arena MP", [](engine::World& w) { arenaObjects(w); });
        selectParts(1, 1, 1, 1, "Top1");
        world.loadSceneNow("title");
        world.frame(1.0 / 60);  // the creator starts and makes the loader
    }

    // Writes the store and leaves the loader's fields alone. An arena load brings the two
    // together, as the first test checks.
    void selectParts(int attack, int disk, int base, int chip, const char* top) {
        store.setInt(game::keys::kAttackState, attack);
        store.setInt(game::keys::kDiskState, disk);
        store.setInt(game::keys::kBaseState, base);
        store.setInt(game::keys::kChipState, chip);
        store.setString(game::keys::kSelectedTop, top);
    }
    // The clone outlasts scene loads, so this finds the same loader after "menu" or an arena as
    // after "title".
    game::ddload& loader() {
        engine::GameObject* o = world.find("ddload(Clone)");
        EXPECT_NE(o, nullptr);
        return *o->getComponent<game::ddload>();
    }
    // Inactive objects count as existing. False therefore means that the object is gone from the
    // scene, not merely hidden.
    bool exists(const std::string& name) { return world.findIncludingInactive(name) != nullptr; }
    // Numbers come out in ascending order, so expected lists must be written in ascending order
    // too.
    std::vector<int> topsLeft() {
        std::vector<int> left;
        for (int n = 1; n <= 15; ++n)
            if (exists(topDisplayName(n))) left.push_back(n);
        return left;
    }
    // At most 60: four kinds of fifteen models.
    int modelsLeft() {
        int count = 0;
        for (PartKind kind : kPartKinds)
            for (int n = 1; n <= 15; ++n) count += exists(partModelName(kind, n)) ? 1 : 0;
        return count;
    }
    int count(const std::vector<std::string>& ids, const std::string& id) {
        return int(std::count(ids.begin(), ids.end(), id));
    }
};

}  // namespace

// Each case loads "arena1" afresh, so the sixty models and fifteen tops are complete again before
// the loader sorts them.
TEST_F(PartLoader, AnArenaKeepsTheSelectedModelOfEachKindAndTheChosenTop) {
    struct Case {
        std::array<int, 4> selection;  // attack ring, weight disk, base, chip
        const char* top;
        std::vector<int> topsKept;
    };
    const std::vector<Case> cases = {
        {{2, 2, 2, 2}, "Top2", {2}},
        {{1, 4, 7, 10}, "Top15", {15}},
        {{3, 0, 16, 1}, "Top1", {1}},  // indices outside 1..15 keep nothing of their kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const auto& s = c.selection;
        selectParts(s[0], s[1], s[2], s[3], c.top);
        world.loadSceneNow("arena1");
        // The two waits bracket the 0.2 s delay: at 0.15 s nothing may be gone yet, at 0.25 s the
        // sorting must be done.
        world.advance(0.15);
        EXPECT_EQ(modelsLeft(), 60) << "the models are sorted out 0.2 s after the load";
        world.advance(0.1);
        const std::array<PartKind, 4> kinds = {PartKind::AttackRing, PartKind::WeightDisk, PartKind::Base,
                                               PartKind::Chip};
        // Counted rather than fixed at four, because an index outside 1..15 matches no model. In
        // the third case ring 3 and chip 1 remain, so kept ends at 2.
        int kept = 0;
        for (size_t k = 0; k < 4; ++k)
            for (int n = 1; n <= 15; ++n) {
                const std::string name = partModelName(kinds[k], n);
                const bool selected = n == s[k];
                EXPECT_EQ(exists(name), selected) << name;
                if (selected) {
                    // Looks among active objects, so the selected model has to be shown as well as
                    // present.
                    engine::GameObject* model = world.find(name);
                    ASSERT_NE(model, nullptr) << name;
                    EXPECT_TRUE(model->transform().child(0)->gameObject().activeSelf()) << name << " detail";
                    ++kept;
                }
            }
        EXPECT_EQ(modelsLeft(), kept);
        EXPECT_EQ(topsLeft(), c.topsKept);
        ASSERT_NE(world.find(topDisplayName(c.topsKept[0])), nullptr);
        game::ddload& l = loader();
        // The inner parentheses keep the commas of the braces from splitting the macro's
        // arguments. In the third case the fields hold 0 and 16 exactly as stored, without
        // clamping.
        EXPECT_EQ((std::array<int, 4>{l.state, l.diskstate, l.basestate, l.chipstate}), s);
        EXPECT_EQ(l.top, c.top);
        // The lists keep their fifteen entries although most of the models in them have been
        // removed.
        EXPECT_EQ(l.colliders.size(), 15u);
        EXPECT_EQ(l.plates.size(), 15u);
    }
}

TEST_F(PartLoader, TheChosenTopIsReadFromTheFourthCharacterOn) {
    struct Case {
        const char* top;
        const char* scene;
        std::vector<int> left;
    };
    std::vector<int> all;
    for (int n = 1; n <= 15; ++n) all.push_back(n);
    std::vector<int> allButThree = all;
    // Offset 2 is the number 3, the top that "arena2" lacks.
    allButThree.erase(allButThree.begin() + 2);
    // The number picks a position among the objects found, not a name. In "arena2" these are 1, 2,
    // 4, 5 and so on, so "Top9" leaves the ninth of them, top 10. A number without such a
    // position, like 0 or 16, leaves none, while text that isn't a number removes nothing.
    const std::vector<Case> cases = {
        {"", "arena1", {}},          // absent: no top number, every top object goes
        {"To", "arena1", {}},
        {"Top0", "arena1", {}},
        {"Top16", "arena1", {}},
        {"Top7", "arena1", {7}},
        {"Top", "arena1", all},      // not a number: the scene's top objects stay as they are
        {"Top4x", "arena1", all},
        {"Topaz", "arena1", all},
        {"Top4", "arena2", {5}},     // top 3 is missing there, so the fourth object found is top 5
        {"Top9", "arena2", {10}},
        {"Topq", "arena2", allButThree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " '" + c.top + "'");
        selectParts(5, 5, 5, 5, c.top);
        world.loadSceneNow(c.scene);
        world.advance(0.25);
        EXPECT_EQ(topsLeft(), c.left);
        // Part 5 of each of the four kinds.
        EXPECT_EQ(modelsLeft(), 4) << "the parts are assembled whatever the top text says";
    }
}

// One equal pair is enough to prevent the report: in {1, 4, 7, 4} disk and chip match, in {1, 2,
// 3, 1} ring and chip do.
TEST_F(PartLoader, PairwiseDifferentPartsAreReportedAtTheNextLoadOfAnyScene) {
    signIn();
    struct Case {
        std::array<int, 4> fields;
        bool reported;
    };
    for (Case c : {Case{{1, 4, 7, 10}, true}, Case{{1, 4, 7, 4}, false}, Case{{2, 2, 2, 2}, false},
                   Case{{15, 1, 14, 2}, true}, Case{{1, 2, 3, 1}, false}}) {
        SCOPED_TRACE(::testing::PrintToString(c.fields));
        // The workshop writes the loader's fields; the store still holds (1, 1, 1, 1).
        game::ddload& l = loader();
        l.state = c.fields[0];
        l.diskstate = c.fields[1];
        l.basestate = c.fields[2];
        l.chipstate = c.fields[3];
        // Cleared just before the load, so the count covers this load and not the earlier cases.
        clearEvents();
        world.loadSceneNow("menu");
        EXPECT_EQ(count(unlocks(), "achievement_built_from_scratch"), c.reported ? 1 : 0);
    }
}

// Stadiums are told by scene name or by an object inside. The empty scenes here offer nothing but
// their name, while "bowl three", "spinner" and "droid" carry a telling object.
TEST_F(PartLoader, SevenStadiumsInOneRunAreReportedFromTheSeventhLoadOn) {
    world.addScene("ArcadeCircle2", [](engine::World&) {});
    world.addScene("bowl three", [](engine::World& w) { w.create("arena3"); });
    world.addScene("arena4", [](engine::World&) {});
    world.addScene("spinner", [](engine::World& w) { w.create("Rotator"); });
    world.addScene("sea stadium", [](engine::World&) {});
    world.addScene("droid", [](engine::World& w) {
        w.create("K-V-Droid");
        // If this one counted, "droid" would fill two places and the report would come too early,
        // at "spinner".
        w.create("HexaComb").setActive(false);  // switched off: does not count for stadium 6
    });
    world.addScene("ArcadeCircle7", [](engine::World&) {});
    // Nine loads but seven stadiums: "menu" is none and the second "arena1" adds nothing new, so
    // the set is complete at "sea stadium".
    const std::vector<std::string> run = {"arena1",  "droid", "ArcadeCircle2", "bowl three", "arena4",
                                          "spinner", "menu",  "arena1",        "sea stadium"};
    for (size_t i = 0; i < run.size(); ++i) {
        clearEvents();
        world.loadSceneNow(run[i]);
        world.advance(0.25);
        EXPECT_EQ(count(unlocks(), "achievement_variety_spice"), i == run.size() - 1 ? 1 : 0) << run[i];
    }
    // Once the set is full, every further load tested reports again, even "menu", which is no
    // stadium.
    for (const char* later : {"menu", "ArcadeCircle7"}) {
        clearEvents();
        world.loadSceneNow(later);
        EXPECT_EQ(count(unlocks(), "achievement_variety_spice"), 1) << later;
    }
    EXPECT_EQ(loader().arena, (std::array<bool, 7>{true, true, true, true, true, true, true}));
}

TEST_F(PartLoader, AMatchAgainstAnotherPlayerKeepsItsTopsAsTheSceneHasThem) {
    selectParts(2, 2, 2, 2, "Top2");
    world.loadSceneNow("arena MP");
    // Far beyond the 0.2 s after which an ordinary arena would have been sorted.
    world.advance(1.0);
    EXPECT_EQ(modelsLeft(), 60);
    EXPECT_EQ(topsLeft().size(), 15u);
    // Chip 2 is the selected one, whose detail an ordinary arena load would have switched on.
    EXPECT_FALSE(world.find(partModelName(PartKind::Chip, 2))->transform().child(0)->gameObject().activeSelf());
}

// The store still says 1 for the ring, so a 9 at the end shows that the first loader survived and
// did not read its selection again.
TEST_F(PartLoader, ALaterCreatorRemovesItselfAndTheLoaderKeepsTheRunsSelection) {
    loader().state = 9;  // chosen in the workshop
    world.loadSceneNow("title");
    world.advance(0.1);
    int loaders = 0;
    for (engine::GameObject* o : world.allObjects()) loaders += o->getComponent<game::ddload>() ? 1 : 0;
    EXPECT_EQ(loaders, 1);
    EXPECT_EQ(world.findIncludingInactive("creator"), nullptr);
    EXPECT_EQ(loader().state, 9);
}

TEST_F(PartLoader, TheShowcaseSwitcherOnlyTouchesTheKindsItIsGiven) {
    // Entries for n = 8 stay null, so the loops below must skip that number.
    engine::GameObject* made[4][15] = {};
    game::setparts* switcher = nullptr;
    build("Workshop top", [&](engine::GameObject& top) {
        auto& sp = top.add<game::setparts>();
        switcher = &sp;
        // The order must match kPartKinds, since index k picks both the list and the kind of the
        // models put into it.
        std::vector<engine::Ref<engine::GameObject>>* lists[4] = {&sp.colliders, &sp.disks, &sp.bases, &sp.plates};
        for (size_t k = 0; k < 4; ++k)
            for (int n = 1; n <= 15; ++n) {
                if (n == 8) {
                    lists[k]->emplace_back();  // an empty slot
                    continue;
                }
                made[k][n - 1] = &top.world().create(partModelName(kPartKinds[k], n), &top);
                // Even numbers on and odd ones off is a pattern that no selection produces, so a
                // kind left alone can be recognised by it.
                made[k][n - 1]->setActive(n % 2 == 0);
                lists[k]->emplace_back(made[k][n - 1]);
            }
    });
    // The fixture's constructor wrote these keys. They have to go, or the checks below could not
    // tell whether load() wrote them.
    for (const char* key : {game::keys::kAttackState, game::keys::kDiskState, game::keys::kBaseState,
                            game::keys::kChipState})
        store.deleteKey(key);
    // A 0 leaves its kind alone, both the models and the stored key. Only the bases are switched
    // here, to number 5.
    switcher->load(0, 0, 5, 0);
    for (int n = 1; n <= 15; ++n) {
        if (n == 8) continue;
        EXPECT_EQ(made[2][n - 1]->activeSelf(), n == 5) << "base " << n;
        for (size_t k : {0u, 1u, 3u}) EXPECT_EQ(made[k][n - 1]->activeSelf(), n % 2 == 0) << k << " " << n;
    }
    EXPECT_EQ(store.getInt(game::keys::kBaseState), 5);
    EXPECT_FALSE(store.hasKey(game::keys::kAttackState));
    EXPECT_FALSE(store.hasKey(game::keys::kDiskState));
    EXPECT_FALSE(store.hasKey(game::keys::kChipState));

    // 0.2 s after start it shows the stored selection.
    selectParts(3, 4, 6, 7, "Top1");
    world.advance(0.15);
    // Ring 2 is still on from the even pattern at 0.15 s, although ring 3 is stored by now.
    EXPECT_TRUE(made[0][1]->activeSelf());
    world.advance(0.1);
    const std::array<int, 4> stored = {3, 4, 6, 7};
    for (size_t k = 0; k < 4; ++k)
        for (int n = 1; n <= 15; ++n)
            if (n != 8) {
                EXPECT_EQ(made[k][n - 1]->activeSelf(), n == stored[k]) << k << " " << n;
            }
}
