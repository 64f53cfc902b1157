/*
 * Checks which rebinding requests for keyboard keys and pad buttons go through, and that a refused
 * one leaves the action where it was. Both tables run each row against a fresh set of defaults and
 * compare three things: the result, the action named as holder, and the key read back for the
 * action. The test between them makes two rebinds on one object instead, so that a key can pass
 * from one action to another. Keyboard and pad share the same result values but have their own
 * actions and reserved names.
 */
#include "engine/input/key_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::KeyBindings;
using R = KeyBindings::Result;

TEST(KeyBindings, RebindRefusesReservedAndTakenKeysAndKeepsTheOldOne) {
    struct Case {
        const char* action;
        const char* key;
        R want;
        const char* holder;  // the action named when taken
        const char* after;   // the action's key afterwards
    };
    // The last column doubles as a list of defaults: a refused row must show the key the action
    // started with. So "d" for SteerLeft finds SteerRight as its holder and leaves A in place,
    // while an unknown action has no key and reads back as an empty string.
    const Case cases[] = {
        {"SteerLeft", "J", R::Bound, "", "J"},
        {"SteerLeft", "A", R::Bound, "", "A"},            // its own key again
        {"SteerLeft", "d", R::Taken, "SteerRight", "A"},  // names compare without case
        {"Fire1", "Space", R::Taken, "Launch", "Left Ctrl"},
        {"Launch", "Escape", R::Reserved, "", "Space"},
        {"Launch", "Return", R::Reserved, "", "Space"},
        {"Fire2", "tab", R::Reserved, "", "Left Alt"},
        {"Fire2", "F11", R::Reserved, "", "Left Alt"},
        {"Fire2", "F9", R::Reserved, "", "Left Alt"},
        {"Fire2", "", R::EmptyKey, "", "Left Alt"},
        {"Jump", "Q", R::UnknownAction, "", ""},
    };
    for (const Case& c : cases) {
        // New defaults for each row. With one shared object the J bound in the first row would
        // still be there in the third, which expects A.
        KeyBindings b = KeyBindings::defaults();
        std::string holder;
        EXPECT_EQ(b.rebind(c.action, c.key, &holder), c.want) << c.action << " " << c.key;
        EXPECT_EQ(holder, c.holder) << c.action << " " << c.key;
        EXPECT_EQ(b.keyFor(c.action), c.after) << c.action << " " << c.key;
    }
}

TEST(KeyBindings, AKeyFreedByOneActionCanBeTakenByAnother) {
    KeyBindings b = KeyBindings::defaults();
    // Launch has to let go of Space first; while it holds it, the same request from Fire1 is
    // Taken, as the table above shows.
    ASSERT_EQ(b.rebind("Launch", "B"), R::Bound);
    // A key that no action holds looks up as an empty name.
    EXPECT_EQ(b.actionFor("Space"), "");
    EXPECT_EQ(b.rebind("Fire1", "Space"), R::Bound);
    EXPECT_EQ(b.actionFor("space"), "Fire1");
    EXPECT_EQ(b.actionFor("B"), "Launch");
}

TEST(PadBindings, RebindRefusesTheMenusButtonsAndTakenOnesAndKeepsTheOldOne) {
    using engine::PadBindings;
    struct Case {
        const char* action;
        const char* button;
        R want;
        const char* holder;
        const char* after;
    };
    // Pause shows the difference between taken and reserved: start is an ordinary binding, so
    // Fire2 asking for it gets Taken with Pause as the holder, while b, back, guide and the pad
    // directions are Reserved and name no holder.
    const Case cases[] = {
        {"Launch", "y", R::Bound, "", "y"},
        {"Launch", "lefttrigger", R::Bound, "", "lefttrigger"},
        {"Launch", "righttrigger", R::Bound, "", "righttrigger"},  // its own again
        {"Launch", "A", R::Taken, "Fire1", "righttrigger"},        // names compare without case
        {"Fire2", "start", R::Taken, "Pause", "x"},
        {"Pause", "b", R::Reserved, "", "start"},
        {"Pause", "back", R::Reserved, "", "start"},
        {"Fire1", "guide", R::Reserved, "", "a"},
        {"Fire1", "dpup", R::Reserved, "", "a"},
        {"Fire1", "dpright", R::Reserved, "", "a"},
        {"Fire1", "", R::EmptyKey, "", "a"},
        {"SteerLeft", "y", R::UnknownAction, "", ""},  // the stick steers; no pad action for it
    };
    for (const Case& c : cases) {
        PadBindings b = PadBindings::defaults();
        std::string holder;
        EXPECT_EQ(b.rebind(c.action, c.button, &holder), c.want) << c.action << " " << c.button;
        EXPECT_EQ(holder, c.holder) << c.action << " " << c.button;
        EXPECT_EQ(b.keyFor(c.action), c.after) << c.action << " " << c.button;
    }
    // Every control offered is one a pad has, and every reserved one is among them.
    for (const char* r : {"dpup", "dpdown", "dpleft", "dpright", "b", "back", "guide"})
        EXPECT_TRUE(std::count(PadBindings::controls().begin(), PadBindings::controls().end(), r)) << r;
    EXPECT_EQ(engine::padControlLabel("righttrigger"), "Right trigger");
    EXPECT_EQ(engine::padControlLabel("leftshoulder"), "Left shoulder");
}
