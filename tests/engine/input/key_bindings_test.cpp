#include "engine/input/key_bindings.h"

#include <gtest/gtest.h>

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
        KeyBindings b = KeyBindings::defaults();
        std::string holder;
        EXPECT_EQ(b.rebind(c.action, c.key, &holder), c.want) << c.action << " " << c.key;
        EXPECT_EQ(holder, c.holder) << c.action << " " << c.key;
        EXPECT_EQ(b.keyFor(c.action), c.after) << c.action << " " << c.key;
    }
}

TEST(KeyBindings, AKeyFreedByOneActionCanBeTakenByAnother) {
    KeyBindings b = KeyBindings::defaults();
    ASSERT_EQ(b.rebind("Launch", "B"), R::Bound);
    EXPECT_EQ(b.actionFor("Space"), "");
    EXPECT_EQ(b.rebind("Fire1", "Space"), R::Bound);
    EXPECT_EQ(b.actionFor("space"), "Fire1");
    EXPECT_EQ(b.actionFor("B"), "Launch");
}
