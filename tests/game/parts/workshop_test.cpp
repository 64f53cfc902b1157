// The workshop: the walk to the next owned part, the repair of damaged selections, and the real
// screen played with pointer and keys: part buttons, the top row, the special-attack panel, the
// ways out.
#include "game/parts/workshop/workshop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/content/parts.h"
#include "game/parts/catalogue.h"
#include "game/parts/workshop/selection.h"
#include "game/parts/workshop/showcase.h"
#include "game/scenes/shop/workshop_scene.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

namespace {

using engine::Key;
using engine::Vector2;
using game::content::partModelName;
using game::keys::PartKind;
namespace workshop = game::workshop;

// These tests load no scene: ownership and selection are simply the keys a test writes to the
// store before it calls the workshop functions.
class PartSelection : public game::testing::GamesWorld {
protected:
    // Writes the number 1 under each part's key. The walk test below shows that neither a text nor
    // the number 2 counts as ownership, so the exact value matters.
    void own(PartKind kind, std::initializer_list<int> parts) {
        for (int n : parts) store.setInt(game::keys::partKey(kind, n), 1);
    }
};

// The attack row is seeded with four real parts and three misleading entries (5, 6 and 16), which
// the walk has to pass over. Chip has a single part, so its walk must come back to where it began.
TEST_F(PartSelection, TheWalkVisitsOwnedPartsOnlyAndWrapsAtTheEnd) {
    own(PartKind::Attack, {1, 2, 3, 7});
    own(PartKind::Chip, {15});
    store.setInt("Attack16", 1);      // never a part: the row has fifteen
    store.setString("Attack5", "1");  // a text is not ownership
    store.setInt("Attack6", 2);       // nor any number but 1
    struct Case {
        PartKind kind;
        // The number handed to nextOwned and the part it has to return.
        int from, to;
    } cases[] = {{PartKind::Attack, 3, 7},  {PartKind::Attack, 7, 1}, {PartKind::Attack, 1, 2},
                 {PartKind::Attack, 15, 1}, {PartKind::Attack, 4, 7}, {PartKind::Attack, 99, 1},
                 {PartKind::Attack, -3, 1}, {PartKind::Chip, 15, 15}, {PartKind::Chip, 2, 15}};
    // From 3 the walk passes 4, the text at 5 and the 2 at 6, and stops at 7. From 7 nothing up to
    // 15 is owned and 16 lies outside the row, so it wraps to 1. A start outside the row, 99 or
    // -3, gives the first owned part. From chip 15 the walk goes right round and returns 15
    // itself.
    for (const Case& c : cases) {
        std::optional<int> next = workshop::nextOwned(c.kind, c.from);
        // The assertion ends the test on an empty result, because the next line dereferences the
        // optional.
        ASSERT_TRUE(next) << c.from;
        EXPECT_EQ(*next, c.to) << "from " << c.from;
    }
}

// With nothing to find, the walk has to stop after going round and return an empty optional, not
// circle for ever. The text under Disk1 is no ownership, so the kind really is empty.
TEST_F(PartSelection, TheWalkEndsOnAStoreWithoutAnyPartOfTheKind) {
    store.setString("Disk1", "owned");
    EXPECT_FALSE(workshop::nextOwned(PartKind::Disk, 1));
    // A start beyond the row must end the same way as one inside it.
    EXPECT_FALSE(workshop::nextOwned(PartKind::Disk, 40));
}

TEST_F(PartSelection, ADamagedSelectionIsRepairedToAnOwnedPartAndLogged) {
    own(PartKind::Attack, {2, 3});
    own(PartKind::Base, {4});
    // Out of range, not owned, a text where a number belongs: all become the first owned part.
    store.setInt(game::keys::kAttackState, 16);
    // The first owned attack part is 2, so that is the repair for 16, for -1 and for the unowned
    // 9. The state is damaged again before each read because the repair is also written back to
    // the store.
    EXPECT_EQ(workshop::readSelection(PartKind::Attack), 2);
    store.setInt(game::keys::kAttackState, -1);
    EXPECT_EQ(workshop::readSelection(PartKind::Attack), 2);
    store.setInt(game::keys::kAttackState, 9);  // a part not owned
    EXPECT_EQ(workshop::readSelection(PartKind::Attack), 2);
    // Reading the store directly shows that the repaired number was saved and not just returned.
    EXPECT_EQ(store.getInt(game::keys::kAttackState), 2);
    // The state holds a text where a number belongs. Its digit is not used: the result is base 4,
    // the first owned one, and not 9.
    store.setString(game::keys::kBaseState, "Top9");
    EXPECT_EQ(workshop::readSelection(PartKind::Base), 4);
    EXPECT_EQ(store.getInt(game::keys::kBaseState), 4);
    // One line for each repair: 16, -1 and 9 for the attack ring, then "Top9" for the base.
    EXPECT_EQ(logLines().size(), 4u);
    EXPECT_EQ(logLines().back(), "workshop: BaseState \"Top9\" is not a base the player owns; using 4");
}

// The counterpart of the repair test: a choice that passes the ownership check must come back
// unchanged and leave no log line.
TEST_F(PartSelection, AValidSelectionIsKeptSilentlyAndATopGrantsItsParts) {
    own(PartKind::Attack, {1, 5});
    store.setInt(game::keys::kAttackState, 5);
    EXPECT_EQ(workshop::readSelection(PartKind::Attack), 5);
    // Top 9 owned without its chip key: its chip may stay selected.
    store.setInt("Top9", 1);
    // No Chip9 key is written, so the Top9 key alone has to make chip 9 count as owned.
    store.setInt(game::keys::kChipState, 9);
    EXPECT_EQ(workshop::readSelection(PartKind::Chip), 9);
    EXPECT_TRUE(logLines().empty());
}

TEST(TopEntry, OnlyTopFollowedByANumberOneToFifteenNamesAnEntry) {
    // The two ends of the accepted range, 1 and 15.
    EXPECT_EQ(workshop::topEntryNumber("Top1"), 1);
    EXPECT_EQ(workshop::topEntryNumber("Top15"), 15);
    // These fail for different reasons: no number, numbers just outside 1 to 15, a leading zero, a
    // trailing letter, further text after "Top", a small first letter, another name altogether and
    // a minus sign.
    for (const char* bad : {"Top", "Top0", "Top16", "Top07", "Top6x", "Tops load", "top3", "InfoToggle", "Top-1"})
        EXPECT_FALSE(workshop::topEntryNumber(bad)) << bad;
}

// ---------------------------------------------------------------- the screen

// The real workshop scene with physics (picking), sound and scripted input; the main menu and the
// market stand in as empty scenes.
class WorkshopScreen : public game::testing::GamesWorld {
protected:
    WorkshopScreen() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(std::make_shared<engine::Audio>());
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        // The workshop needs this template by name: a test further down finds its instance as
        // "ddload(Clone)".
        world.addTemplate("ddload", game::buildDdloadTemplate);
        world.addScene("workshop", game::scenes::buildWorkshopScene);
        world.addScene("mainmenu2", [](engine::World& w) { w.create("menu"); });
        world.addScene("market", [](engine::World& w) { w.create("market shelves"); });
        world.addScene("partselector", [](engine::World& w) { w.create("selectors"); });
    }
    // Loads the workshop afresh and lets it run for half a second. Selections and ownership have
    // to be in the store before this call when a test is about what the screen shows on entry.
    void enter() {
        world.loadSceneNow("workshop");
        world.advance(0.5);
        clearEvents();
    }
    void frame() { world.frame(1.0 / 60); }
    // Projects the object's own position through the main camera and drops the depth, so a click
    // lands on the object's origin, wherever its visible shape lies.
    Vector2 screenOf(const std::string& name) {
        engine::GameObject* o = world.find(name);
        EXPECT_NE(o, nullptr) << name;
        engine::Vector3 p = engine::Camera::main()->worldToScreenPoint(o->transform().position());
        return {p.x, p.y};
    }
    void click(const std::string& name) { clickAt(screenOf(name)); }
    // Press and release come in separate frames, so the scene sees the button go down before it
    // sees it come up.
    void clickAt(Vector2 at) {
        input->scripted().pointerDown(at);
        frame();
        input->scripted().pointerUp(at);
        frame();
    }
    // The second frame gives whatever the key set off a chance to take effect before the test
    // looks at it.
    void key(Key k) {
        input->scripted().pressKey(k);
        frame();
        frame();
    }
    // Looked up again on every call instead of being stored, because loading the workshop a second
    // time replaces the object and would leave a kept reference dangling.
    game::WorkshopButtons3D& buttons() { return *world.find("Workshop")->getComponent<game::WorkshopButtons3D>(); }
    game::TopSelect& row() { return *world.find("Workshop")->getComponent<game::TopSelect>(); }
    // A model that does not exist and one that is inactive, itself or through a parent, both count
    // as not shown.
    bool shown(game::content::PartKind kind, int n) {
        engine::GameObject* o = world.findIncludingInactive(partModelName(kind, n));
        return o && o->activeInHierarchy();
    }
    // Checks the whole row from 1 to 15. A result of 1 rules out an old model left standing beside
    // the new one, which a look at the new model alone would miss.
    int shownCount(game::content::PartKind kind) {
        int count = 0;
        for (int n = 1; n <= 15; ++n) count += shown(kind, n) ? 1 : 0;
        return count;
    }
    std::shared_ptr<engine::Input> input;
};

using CK = game::content::PartKind;

// All four kinds start at part 3 with one higher part owned, so two clicks cover both a jump over
// unowned parts and the wrap to the start.
TEST_F(WorkshopScreen, EachPartButtonStepsItsKindThroughOwnedPartsAndStoresTheChoice) {
    store.setInt("Attack7", 1);
    store.setInt("Disk12", 1);
    store.setInt("Base5", 1);
    store.setInt("Chip10", 1);
    store.setInt(game::keys::kAttackState, 3);
    store.setInt(game::keys::kDiskState, 3);
    store.setInt(game::keys::kBaseState, 3);
    store.setInt(game::keys::kChipState, 3);
    enter();
    struct Case {
        const char* button;
        CK kind;
        const char* key;
        // The stored part after the first and after the second click. For the attack ring, 3 steps
        // over the unowned 4 to 6 to reach 7, and from 7 the walk wraps to 1.
        int first, second;
    } cases[] = {{"AttackRing", CK::AttackRing, "AttackState", 7, 1},
                 {"WeightDisk", CK::WeightDisk, "DiskState", 12, 1},
                 {"Base", CK::Base, "BaseState", 5, 1},
                 {"Chip", CK::Chip, "ChipState", 10, 1}};
    for (const Case& c : cases) {
        EXPECT_TRUE(shown(c.kind, 3)) << c.button;
        click(c.button);
        EXPECT_EQ(store.getInt(c.key), c.first) << c.button;
        EXPECT_TRUE(shown(c.kind, c.first)) << c.button;
        EXPECT_EQ(shownCount(c.kind), 1) << c.button;
        click(c.button);
        EXPECT_EQ(store.getInt(c.key), c.second) << c.button << " wraps past the last owned part";
        EXPECT_TRUE(shown(c.kind, c.second)) << c.button;
    }
    // The loader of the run holds the same choice for the arena.
    game::ddload& loader = *world.find("ddload(Clone)")->getComponent<game::ddload>();
    // The second click left each kind on part 1, and the loader has to follow that last choice,
    // not the 3 it was entered with.
    EXPECT_EQ(loader.state, 1);
    EXPECT_EQ(loader.chipstate, 1);
}

TEST_F(WorkshopScreen, TheRowShowsOwnedTopsInOrderAndAChoiceSetsAllFourParts) {
    // Adds a fourth top to the three that the row shows anyway, and leaves a gap at 4 and 5.
    store.setInt("Top6", 1);
    enter();
    click("Select");
    EXPECT_FALSE(buttons().allowed);
    EXPECT_TRUE(row().allowed);
    // Tops 1, 2, 3 and 6 side by side; the limiter lets the row scroll to the last of them.
    const float xs[4] = {0, 4.5f, 9, 13.5f};
    const int tops[4] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(world.find("Top" + std::to_string(tops[i]))->transform().localPosition().x, xs[i]);
    // A top that is not owned has no object in the row at all; it is not merely hidden.
    EXPECT_EQ(world.find("Top4"), nullptr);
    EXPECT_FLOAT_EQ(world.find("TopSelection")->getComponent<game::movelimiter2>()->mxpos, -2.7f);
    EXPECT_EQ(world.find("Showcase top"), nullptr);  // the workshop top is away while choosing

    // Top 6 is off screen to the right: scroll there with the keys, then click it.
    key(Key::Right);
    key(Key::Right);
    key(Key::Right);
    // The focus marker is a child of the focused top, so its parent tells where the focus is.
    EXPECT_EQ(world.find("RowFocus")->transform().parent()->gameObject().name, "Top6");
    click("Top6");
    // One choice writes all four states, where a part button writes just the state of its own
    // kind.
    for (const char* k : {"AttackState", "DiskState", "BaseState", "ChipState"}) EXPECT_EQ(store.getInt(k), 6) << k;
    EXPECT_EQ(store.getString(game::keys::kSelectedTop), "Top6");
    EXPECT_TRUE(buttons().allowed);
    EXPECT_FALSE(row().allowed);
    // Closing the row removes its objects, and the workshop goes back to one model per kind.
    EXPECT_EQ(world.find("TopSelection"), nullptr);
    for (CK kind : game::content::kPartKinds) {
        EXPECT_TRUE(shown(kind, 6));
        EXPECT_EQ(shownCount(kind), 1);
    }
    // Opened again, the row marks top 6 as the one in use and starts the focus there.
    click("Select");
    EXPECT_NE(world.find("Top6 in use"), nullptr);
    EXPECT_EQ(world.find("Top1 in use"), nullptr);
    EXPECT_EQ(world.find("RowFocus")->transform().parent()->gameObject().name, "Top6");
}

// Press, move and release each get a frame of their own, so the row can tell a drag from a click
// by the distance travelled while the button is held.
TEST_F(WorkshopScreen, ADragAcrossTheRowScrollsItAndChoosesNothing) {
    enter();
    click("Select");
    const Vector2 at = screenOf("Top2");
    const float before = world.find("TopSelection")->transform().position().x;
    input->scripted().pointerDown(at);
    frame();
    // 200 pixels to the left: the row follows the pointer, so its x has to become smaller.
    input->scripted().pointerMove({at.x - 200, at.y});
    frame();
    input->scripted().pointerUp({at.x - 200, at.y});
    frame();
    EXPECT_LT(world.find("TopSelection")->transform().position().x, before);
    EXPECT_TRUE(row().allowed);
    EXPECT_EQ(store.getString(game::keys::kSelectedTop), "");
}

TEST_F(WorkshopScreen, TheClickThatOpensTheRowDoesNotChooseTheTopBehindIt) {
    enter();
    // Taken once before the press, so that press and release hit the same pixel whatever the scene
    // changes between them.
    const Vector2 at = screenOf("Select");
    input->scripted().pointerDown(at);
    frame();
    // Whatever lies under the pointer now, the release belongs to the press on "Select".
    input->scripted().pointerUp(at);
    frame();
    EXPECT_TRUE(row().allowed);
    EXPECT_EQ(store.getString(game::keys::kSelectedTop), "");
}

TEST_F(WorkshopScreen, TheCrossAndEscapeCloseTheRowWithoutChoosing) {
    store.setInt(game::keys::kAttackState, 2);
    enter();
    // Both ways out run on the same loaded scene, so the second round also shows that the row can
    // be opened again after it was closed.
    for (bool byKey : {false, true}) {
        click("Select");
        ASSERT_TRUE(row().allowed);
        if (byKey)
            key(Key::Escape);
        else
            click("Cross");
        EXPECT_FALSE(row().allowed);
        EXPECT_TRUE(buttons().allowed);
        // The workshop top was away while the row was open; it has to return with the ring that
        // was selected before, once and not twice.
        EXPECT_TRUE(shown(CK::AttackRing, 2));
        EXPECT_EQ(shownCount(CK::AttackRing), 1);
        EXPECT_EQ(world.activeScene(), "workshop");  // Escape only closed the row
    }
}

TEST_F(WorkshopScreen, TheInformationClickInTheRowOpensThePanelAndTheNextClickOnlyClosesIt) {
    store.setInt("Top4", 1);
    enter();
    click("Select");
    click("InfoToggle");  // the first one shown: top 2's
    ASSERT_NE(world.find("AttackInfo2"), nullptr);
    // With the panel open, a click on a top is used up by closing the panel, so no choice may be
    // stored. The same click repeated then chooses the top.
    click("Top4");
    EXPECT_EQ(world.find("AttackInfo2"), nullptr);
    EXPECT_EQ(store.getString(game::keys::kSelectedTop), "");
    click("Top4");
    EXPECT_EQ(store.getString(game::keys::kSelectedTop), "Top4");
}

TEST_F(WorkshopScreen, TheChipsAttackButtonAppearsForChipsWithAnAttackOnly) {
    enter();
    EXPECT_EQ(world.find("InfoToggle"), nullptr);  // chip 1
    // The focus is checked after every one of the ten steps, since passing over the absent button
    // just once would already be wrong.
    for (int i = 0; i < 10; ++i) {
        key(Key::Tab);
        EXPECT_NE(buttons().buttons.focused(), "InfoToggle");  // nothing to read: not in the walk
    }
    // Moves the chip from 1 to 2, which brings up the attack button.
    buttons().buttons.focus("Chip");
    click("Chip");
    ASSERT_NE(world.find("InfoToggle"), nullptr);  // chip 2
    click("InfoToggle");
    EXPECT_NE(world.find("AttackInfo2"), nullptr);
    key(Key::Enter);
    EXPECT_EQ(world.find("AttackInfo2"), nullptr);
    // A press of the chip button would have moved the state on to 3, the next owned chip.
    EXPECT_EQ(store.getInt(game::keys::kChipState), 2);  // the closing Enter pressed nothing
}

TEST_F(WorkshopScreen, TheKeyboardAloneSwitchesPartsAndChoosesATop) {
    enter();
    EXPECT_EQ(buttons().buttons.focused(), "AttackRing");
    key(Key::Enter);
    EXPECT_EQ(store.getInt(game::keys::kAttackState), 2);
    // From AttackRing two steps down pass WeightDisk and reach Base; from Base two more pass Chip
    // and reach Back.
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(buttons().buttons.focused(), "Base");
    key(Key::Enter);
    EXPECT_EQ(store.getInt(game::keys::kBaseState), 2);
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(buttons().buttons.focused(), "Back");
    key(Key::Right);
    EXPECT_EQ(buttons().buttons.focused(), "Select");
    key(Key::Enter);
    ASSERT_TRUE(row().allowed);
    // The row opens with the focus on top 1, so two steps right reach top 3.
    key(Key::Right);
    key(Key::Right);
    key(Key::Enter);
    EXPECT_EQ(store.getString(game::keys::kSelectedTop), "Top3");
    // Choosing the top overwrites single parts picked before: the attack ring and base were on 2,
    // and the whole set is now 3.
    EXPECT_EQ(store.getInt(game::keys::kChipState), 3);
    EXPECT_TRUE(buttons().allowed);
    // With the row closed, Escape leaves the workshop; with the row open it would just have closed
    // the row.
    key(Key::Escape);
    frame();
    EXPECT_EQ(world.activeScene(), "mainmenu2");
}

TEST_F(WorkshopScreen, MarketAndBackLeadOutAndTheMarketLearnsWhereThePlayerCameFrom) {
    // The flag is static and outlives scenes and tests, so it is cleared before each part of the
    // test that checks it. Otherwise an old value could pass for a new one.
    game::WorkshopButtons3D::fromWorkshop = false;
    enter();
    click("Market");
    // One more frame, so that the scene change the click asked for has taken place before the
    // active scene is read.
    frame();
    EXPECT_EQ(world.activeScene(), "market");
    EXPECT_TRUE(game::WorkshopButtons3D::fromWorkshop);
    game::WorkshopButtons3D::fromWorkshop = false;
    enter();
    click("Back");
    frame();
    EXPECT_EQ(world.activeScene(), "mainmenu2");
    EXPECT_FALSE(game::WorkshopButtons3D::fromWorkshop);
    enter();
    click("PartSelector");
    frame();
    EXPECT_EQ(world.activeScene(), "partselector");
}

TEST_F(WorkshopScreen, StarsAndNamesFollowTheShownParts) {
    store.setInt(game::keys::kAttackState, 2);
    enter();
    const game::partstats& stars = *world.find("Ratings")->getComponent<game::partstats>();
    // The expected values come from the catalogue, so the test holds when a rating is changed
    // there. On entry the stars are those of the attack ring.
    const auto ring = game::parts::partStats(CK::AttackRing, 2).ratings;
    EXPECT_EQ(stars.attack, ring.attack);
    EXPECT_EQ(stars.defence, ring.defence);
    EXPECT_EQ(stars.endurance, ring.endurance);
    // Exactly the star object of each rating's value is shown.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(stars.attackstars[size_t(k - 1)]->activeSelf(), k == ring.attack) << k;
    EXPECT_EQ(world.find("ATTACK RING name")->getComponent<engine::ScreenText>()->text,
              game::content::partDisplayName(CK::AttackRing, 2));
}

TEST_F(WorkshopScreen, TheBalanceShowsAndANegativeOneShowsAsNothing) {
    store.setInt(game::keys::kExp, 12500);
    enter();
    EXPECT_EQ(world.find("Exp balance")->getComponent<engine::ScreenText>()->text, "Exp 12,500");
    // The store changes while the screen is open and one frame is enough for the text to follow,
    // so the balance is not read on entry alone.
    store.setInt(game::keys::kExp, -40);
    frame();
    EXPECT_EQ(world.find("Exp balance")->getComponent<engine::ScreenText>()->text, "Exp 0");
}

// The same repair as in the store tests, seen through the scene: a number out of range, a text and
// an unowned part all end at part 1, the first one owned.
TEST_F(WorkshopScreen, DamagedSelectionsAreRepairedOnEntry) {
    store.setInt(game::keys::kAttackState, 99);
    store.setString(game::keys::kChipState, "garbage");
    store.setInt(game::keys::kBaseState, 12);  // not owned
    enter();
    EXPECT_EQ(buttons().attackstate, 1);
    EXPECT_EQ(buttons().chipstate, 1);
    EXPECT_EQ(buttons().basestate, 1);
    // The repaired numbers are saved as well, so whatever reads the store next finds a valid
    // choice.
    EXPECT_EQ(store.getInt(game::keys::kAttackState), 1);
    EXPECT_EQ(store.getInt(game::keys::kBaseState), 1);
    EXPECT_TRUE(shown(CK::Base, 1));
    EXPECT_EQ(shownCount(CK::Base), 1);
}

}  // namespace
