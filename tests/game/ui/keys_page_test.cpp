// The rebinding flow of the Controls page: the next key pressed is taken, refused keys keep the
// old one with a message, and what is stored is what the input module steers by.
#include "game/ui/options/keys_page.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

using game::KeysPage;

namespace {

class KeysPageTest : public game::testing::StoreWorld {
protected:
    KeysPageTest() { world.addModule(input); }
    // The key goes down in the frame this returns after (the release of the last one first).
    void press(const std::string& keyName) { pressNamed("Key " + keyName); }
    void pressPad(const std::string& control) { pressNamed("Gamepad " + control); }
    void pressNamed(const std::string& button) {
        while (input->scripted().pending()) world.frame(1.0 / 60);
        world.frame(1.0 / 60);
        input->scripted().pressButton(button);
        world.frame(1.0 / 60);
    }
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
};

TEST_F(KeysPageTest, LoadingAHandEditedStoreNeverPutsTwoActionsOnOneKey) {
    store.setString("KeySteerLeft", "J");
    store.setString("KeySteerRight", "J");   // taken by the earlier action: its default instead
    store.setString("KeyLaunch", "Escape");  // reserved: the default
    store.setString("KeyFire1", "D");        // the default of SteerRight, which is back on it
    engine::KeyBindings b = game::loadKeyBindings();
    EXPECT_EQ(b.keyFor("SteerLeft"), "J");
    EXPECT_EQ(b.keyFor("SteerRight"), "D");
    EXPECT_EQ(b.keyFor("Launch"), "Space");
    EXPECT_EQ(b.keyFor("Fire1"), "Left Ctrl");
    EXPECT_EQ(b.keyFor("SteerUp"), "W");  // nothing stored
}

TEST_F(KeysPageTest, TheNextKeyIsTakenStoredAndAppliedAndRefusalsSayWhy) {
    KeysPage page;
    page.reload();
    page.begin("SteerLeft");
    world.frame(1.0 / 60);
    EXPECT_FALSE(page.update(world));  // no key yet: still waiting
    EXPECT_TRUE(page.waiting());

    press("J");
    EXPECT_TRUE(page.update(world));
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(store.getString("KeySteerLeft"), "J");
    EXPECT_EQ(input->keyBindings().keyFor("SteerLeft"), "J");
    EXPECT_EQ(page.message(), "Steer Left: J");

    struct Refusal {
        const char* action;
        const char* key;
        const char* message;
    };
    const Refusal refusals[] = {
        {"Fire2", "J", "J is already the key for Steer Left. Fire 2 stays on Left Alt."},
        {"Fire2", "F12", "F12 is kept for the menus and the window. Fire 2 stays on Left Alt."},
        {"Launch", "Escape", "Escape is kept for the menus and the window. Launch stays on Space."},
    };
    for (const Refusal& r : refusals) {
        page.begin(r.action);
        press(r.key);
        EXPECT_TRUE(page.update(world)) << r.key;
        EXPECT_FALSE(page.waiting()) << r.key;
        EXPECT_EQ(page.message(), r.message);
        EXPECT_EQ(store.getString(std::string("Key") + r.action),
                  r.action == std::string("Fire2") ? "Left Alt" : "Space");
    }

    page.resetToDefaults();
    EXPECT_EQ(store.getString("KeySteerLeft"), "A");
    EXPECT_EQ(input->keyBindings(), engine::KeyBindings::defaults());
}

TEST_F(KeysPageTest, PadButtonsAreReboundTheSameWayAndAKeyCancelsTheWait) {
    store.setString("PadButtonFire2", "a");  // taken by the special attack first: its default instead
    store.setString("PadButtonPause", "b");  // reserved: the default
    KeysPage page;
    page.reload();
    EXPECT_EQ(page.padBindings().keyFor("Fire2"), "x");
    EXPECT_EQ(page.padBindings().keyFor("Pause"), "start");

    page.beginPad("Launch");
    EXPECT_TRUE(page.waitingForPad());
    press("J");  // a key while a pad button is awaited: nothing changes, nothing is bound to J
    EXPECT_TRUE(page.update(world));
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(page.message(), "Launch stays on Right trigger.");
    EXPECT_EQ(page.bindings(), engine::KeyBindings::defaults());

    page.beginPad("Launch");
    pressPad("y");
    EXPECT_TRUE(page.update(world));
    EXPECT_EQ(page.message(), "Launch on the pad: Y");
    EXPECT_EQ(store.getString("PadButtonLaunch"), "y");
    EXPECT_EQ(input->padBindings().keyFor("Launch"), "y");

    struct Refusal {
        const char* action;
        const char* control;
        const char* message;
    };
    const Refusal refusals[] = {
        {"Pause", "y", "Y is already the pad button for Launch. Pause stays on Start."},
        {"Pause", "b", "B is kept for the menus. Pause stays on Start."},
        {"Fire1", "dpleft", "D-pad left is kept for the menus. Special Attack stays on A."},
    };
    for (const Refusal& r : refusals) {
        page.beginPad(r.action);
        pressPad(r.control);
        EXPECT_TRUE(page.update(world)) << r.control;
        EXPECT_FALSE(page.waiting()) << r.control;
        EXPECT_EQ(page.message(), r.message);
    }
    EXPECT_EQ(store.getString("PadButtonPause"), "start");
    EXPECT_EQ(store.getString("PadButtonFire1"), "a");

    // A pad button while a key is awaited is not a key.
    page.begin("Fire2");
    pressPad("x");
    EXPECT_FALSE(page.update(world));
    EXPECT_TRUE(page.waiting());
    page.cancel();

    page.resetPadToDefaults();
    EXPECT_EQ(store.getString("PadButtonLaunch"), "righttrigger");
    EXPECT_EQ(input->padBindings(), engine::PadBindings::defaults());
}

}  // namespace
