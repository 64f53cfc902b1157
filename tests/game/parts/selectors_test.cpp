// The arrow selectors: their carousel orders, what they count as owned, the right tap's two
// passes, the left arrow's walk back, and the flat screen used by touch and by keys.
#include "game/parts/selectors/selectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "game/content/parts.h"
#include "game/scenes/shop/partselector_scene.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

namespace {

using engine::Key;
using engine::Vector2;
using game::content::PartKind;
using game::content::partModelName;

// Fixture that registers the scenes but enters none, so a test can put ownership keys into the
// store before it calls enter().
class SelectorScreen : public game::testing::GamesWorld {
protected:
    SelectorScreen() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(std::make_shared<engine::Audio>());
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        world.addTemplate("ddload", game::buildDdloadTemplate);
        world.addScene("partselector", game::scenes::buildPartSelectorScene);
        // A bare scene is enough here: the Escape check asks for nothing but the name of the
        // active scene.
        world.addScene("workshop", [](engine::World& w) { w.create("workshop"); });
    }
    // Loads the screen and gives it 0.3 s to settle, so the checks start after its delayed first
    // steps.
    void enter() {
        world.loadSceneNow("partselector");
        world.advance(0.3);
    }
    void frame() { world.frame(1.0 / 60); }
    template <class T>
    T& selector(const char* object) {
        return *world.find(object)->getComponent<T>();
    }
    // Returned as the common base type, so the tests drive ring and disk through the same taps,
    // state and selection count.
    game::ArrowSelector& ring() { return selector<game::attackring>("ATTACK RING right arrow"); }
    game::ArrowSelector& disk() { return selector<game::weightdisk>("WEIGHT DISK right arrow"); }
    // Takes a catalogue number, not a carousel position. A missing model counts as not shown, and
    // so does one below a switched-off parent.
    bool shown(PartKind kind, int n) {
        engine::GameObject* o = world.findIncludingInactive(partModelName(kind, n));
        return o && o->activeInHierarchy();
    }
    void key(Key k) {
        input->scripted().pressKey(k);
        frame();
        frame();
    }
    // Presses and releases at the centre of the picture, with a frame after each, so the press and
    // the release are seen in separate frames.
    void tap(const char* object) {
        engine::Rect r = world.find(object)->getComponent<engine::ScreenTexture>()->screenRect();
        const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        input->scripted().pointerDown(at);
        frame();
        input->scripted().pointerUp(at);
        frame();
    }
    std::shared_ptr<engine::Input> input;
};

TEST(Carousels, PositionsStandForTheseCatalogueParts) {
    // KD, BS, BK, DcS, DgS, DF, MD, WB, TG, FL, AB, BT, SB, KiD, WA; disks KD, BS, DgS, FL, BT.
    const int order[15] = {1, 6, 2, 7, 4, 5, 3, 8, 9, 10, 11, 12, 13, 14, 15};
    // Built without a world: the position tables and key names depend on no scene object.
    game::attackring r;
    game::chip c;
    for (int p = 1; p <= 15; ++p) {
        EXPECT_EQ(r.catalogueIndex(p), order[p - 1]) << p;
        EXPECT_EQ(std::string(game::keys::partAbbreviation(order[p - 1])) + "attack", r.ownershipKey(p));
        EXPECT_EQ(std::string(game::keys::partAbbreviation(order[p - 1])) + "chip", c.ownershipKey(p));
    }
    game::weightdisk d;
    // Disk keys are numbered by carousel position, unlike the abbreviations used for rings and
    // chips. "Disk2" therefore owns catalogue disk 6.
    const int disks[5] = {1, 6, 4, 10, 12};
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(d.catalogueIndex(p), disks[p - 1]) << p;
        EXPECT_EQ(d.ownershipKey(p), "Disk" + std::to_string(p));
    }
    // Positions outside 1..15 map to 0, which is no part.
    EXPECT_EQ(r.catalogueIndex(0), 0);
    EXPECT_EQ(r.catalogueIndex(16), 0);
}

TEST_F(SelectorScreen, WithoutEarlierKeysARightTapCyclesAndSelectsNothing) {
    store.setInt("Attack5", 1);  // ownership of this version does not count here
    enter();
    ring().rightTap();
    frame();
    // With nothing owned the tap goes right round and ends where it began, leaving the store
    // without a selection.
    EXPECT_EQ(ring().state, 1);
    EXPECT_EQ(ring().selections, 0);
    EXPECT_FALSE(store.hasKey(game::keys::kAttackState));
    ring().leftTap();
    frame();
    EXPECT_EQ(ring().selections, 0);
    EXPECT_FALSE(store.hasKey(game::keys::kAttackState));
}

TEST_F(SelectorScreen, ARightTapMovesToTheNextOwnedPartAndWrapsOnce) {
    // BK is position 3 in the carousel and number 2 in the catalogue, hence state 3 but a stored 2
    // below.
    store.setInt("BKattack", 1);
    enter();
    ring().rightTap();
    EXPECT_EQ(ring().state, 3);
    EXPECT_EQ(store.getInt(game::keys::kAttackState), 2);  // BK, as the arena reads it
    EXPECT_TRUE(shown(PartKind::AttackRing, 2));
    EXPECT_FALSE(shown(PartKind::AttackRing, 1));
    EXPECT_EQ(ring().selections, 2);  // the tap's second pass selects it again
    ring().rightTap();                // past 4..15, round to 1, and on to 3 again
    EXPECT_EQ(ring().state, 3);
    // The wrapped tap adds one selection, where the first tap added two.
    EXPECT_EQ(ring().selections, 3);
}

// WB has number 8 both as position and in the catalogue, so state and stored value agree here.
TEST_F(SelectorScreen, TheOnlyOwnedPartIsReachedInBothDirections) {
    store.setInt("WBattack", 1);
    enter();
    ring().rightTap();
    EXPECT_EQ(ring().state, 8);
    EXPECT_EQ(store.getInt(game::keys::kAttackState), 8);
    // The starts cover a full round from 8 back to itself, a wrap below 1 (from 1 and 2), a single
    // step (from 9) and a longer walk down (from 15). Each must select exactly once.
    for (int start : {8, 1, 9, 15, 2}) {
        ring().state = start;
        const int before = ring().selections;
        ring().leftTap();
        EXPECT_EQ(ring().state, 8) << "left from " << start;
        EXPECT_EQ(ring().selections, before + 1) << "left from " << start;
    }
    EXPECT_TRUE(shown(PartKind::AttackRing, 8));
}

TEST_F(SelectorScreen, TheDiskCarouselWrapsFromItsFifthPosition) {
    store.setInt("Disk5", 1);
    store.setInt("Disk1", 1);
    enter();
    // Set directly to the last disk position, so the next tap runs over the end.
    disk().state = 5;
    disk().rightTap();
    EXPECT_EQ(disk().state, 6);
    frame();  // the frame step wraps 6 to 1 and selects the KD disk
    EXPECT_EQ(disk().state, 1);
    EXPECT_EQ(store.getInt(game::keys::kDiskState), 1);
    EXPECT_TRUE(shown(PartKind::WeightDisk, 1));
    // From 1 the tap passes the unowned 2, 3 and 4 and stops at 5 without needing the frame step.
    disk().rightTap();
    EXPECT_EQ(disk().state, 5);
    EXPECT_EQ(store.getInt(game::keys::kDiskState), 12);  // BT
}

TEST_F(SelectorScreen, TappingTheArrowPicturesStepsAndTheLoaderFollows) {
    // DF is position 6 and catalogue 5, while KiD is 14 in both. Two right taps visit them in that
    // order and the left tap walks back from 14 to 6.
    store.setInt("DFchip", 1);
    store.setInt("KiDchip", 1);
    enter();
    game::ArrowSelector& chip = selector<game::chip>("CHIP right arrow");
    tap("CHIP right arrow");
    EXPECT_EQ(chip.state, 6);
    EXPECT_EQ(store.getInt(game::keys::kChipState), 5);  // DF
    tap("CHIP right arrow");
    EXPECT_EQ(store.getInt(game::keys::kChipState), 14);  // KiD
    tap("CHIP left arrow");
    EXPECT_EQ(store.getInt(game::keys::kChipState), 5);
    EXPECT_TRUE(shown(PartKind::Chip, 5));
    EXPECT_FALSE(shown(PartKind::Chip, 14));
    // The loader takes over the new chip within this time, without a scene load.
    world.advance(0.2);
    EXPECT_EQ(world.find("ddload(Clone)")->getComponent<game::ddload>()->chipstate, 5);
}

TEST_F(SelectorScreen, TheKeysChooseARowStepItAndLeave) {
    store.setInt("DgSbase", 1);
    enter();
    game::SelectorKeys& keys = selector<game::SelectorKeys>("Selector keys");
    EXPECT_EQ(keys.focus, 0);
    // The highlight object can be found just for the row in focus, so its presence tells which row
    // that is.
    EXPECT_TRUE(world.find("ATTACK RING highlight"));
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(keys.focus, 2);
    EXPECT_FALSE(world.find("ATTACK RING highlight"));
    EXPECT_TRUE(world.find("BASE highlight"));
    key(Key::Right);
    EXPECT_EQ(store.getInt(game::keys::kBaseState), 4);  // DgS
    // Three steps up from row 2 go 1, 0 and then round to 3.
    key(Key::Up);
    key(Key::Up);
    key(Key::Up);
    EXPECT_EQ(keys.focus, 3);  // round to the chip row
    // The mouse resting over a row takes the focus there.
    engine::Rect weight = world.find("WEIGHT DISK backdrop")->getComponent<engine::ScreenTexture>()->screenRect();
    // Measured from the corner of the row's own backdrop, so the point follows the row if the
    // layout moves.
    input->scripted().pointerMove({weight.x + 300, weight.y + 20});
    frame();
    EXPECT_EQ(keys.focus, 1);
    key(Key::Escape);
    // key() has run two frames already. The change of scene is given one more before it is
    // checked.
    frame();
    EXPECT_EQ(world.activeScene(), "workshop");
}

}  // namespace
