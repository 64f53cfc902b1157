// The workshop played end to end: what the player puts together there is the top of the next
// arena, by single parts or as a prebuilt top, with the mouse or with the keyboard alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : 0;
}

std::string storeString(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("string") ? v->find("string")->asString() : "";
}

const Value* snapshotObject(const Value& report, const std::string& label, const std::string& name) {
    for (const Value* e : eventsOfKind(report, "snapshot")) {
        if (e->find("label")->asString() != label) continue;
        for (auto& o : e->find("objects")->asArray())
            if (o.find("name")->asString() == name) return &o;
    }
    return nullptr;
}

bool activeIn(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, name);
    return o && o->find("active") && o->find("active")->asBool();
}

bool missingIn(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, name);
    return o && o->find("missing");
}

double field(const Value* object, const std::string& name) {
    const Value* f = object ? object->find("fields") : nullptr;
    const Value* v = f ? f->find(name) : nullptr;
    return v && v->isNumber() ? v->asNumber() : -1;
}

bool flag(const Value* object, const std::string& name) {
    const Value* f = object ? object->find("fields") : nullptr;
    const Value* v = f ? f->find(name) : nullptr;
    return v && v->isBool() && v->asBool();
}

}  // namespace

TEST(WorkshopScenario, PartsSwitchedInTheWorkshopAreTheTopOfTheNextArena) {
    Value r = runScenarioReport("workshop_to_arena.json");
    // Three clicks per kind walk 1, 2, 3 and on to the one bought part: ring 7, disk 12, base 5, chip 10.
    const Value* w = snapshotObject(r, "workshop", "Workshop");
    EXPECT_EQ(field(w, "attackstate"), 7);
    EXPECT_EQ(field(w, "diskstate"), 12);
    EXPECT_EQ(field(w, "basestate"), 5);
    EXPECT_EQ(field(w, "chipstate"), 10);
    EXPECT_EQ(storeInt(r, "AttackState"), 7);
    EXPECT_EQ(storeInt(r, "DiskState"), 12);
    EXPECT_EQ(storeInt(r, "BaseState"), 5);
    EXPECT_EQ(storeInt(r, "ChipState"), 10);
    // The arena keeps exactly those models on the player's top.
    for (const char* kept : {"DcSattack", "BTdisk", "Line01", "FLchip"})
        EXPECT_TRUE(activeIn(r, "arena", kept)) << kept;
    for (const char* gone : {"KDattack", "objCylinder01", "KDdisk", "Base_1", "KDchip"})
        EXPECT_TRUE(missingIn(r, "arena", gone)) << gone;
}

TEST(WorkshopScenario, APrebuiltTopChosenInTheRowIsAssembledWholeInTheArena) {
    Value r = runScenarioReport("workshop_prebuilt_top.json");
    // Tops 1, 2, 3 and 6 are offered; 4 and 5 are not owned.
    for (const char* t : {"Top1", "Top2", "Top3", "Top6"}) EXPECT_TRUE(activeIn(r, "row", t)) << t;
    for (const char* t : {"Top4", "Top5"}) EXPECT_FALSE(activeIn(r, "row", t)) << t;
    EXPECT_NEAR(field(snapshotObject(r, "row", "TopSelection"), "mxpos"), -2.7, 1e-5);
    for (const char* k : {"AttackState", "DiskState", "BaseState", "ChipState"}) EXPECT_EQ(storeInt(r, k), 6) << k;
    EXPECT_EQ(storeString(r, "SelectedTop"), "Top6");
    EXPECT_TRUE(flag(snapshotObject(r, "chosen", "Workshop"), "allowed"));  // back in the workshop view
    EXPECT_FALSE(flag(snapshotObject(r, "chosen", "Workshop"), "rowAllowed"));
    for (const char* kept : {"BSattack", "BSdisk", "Base_3", "BSchip", "Belstrova"})
        EXPECT_TRUE(activeIn(r, "arena", kept)) << kept;
    for (const char* gone : {"KDattack", "KDdisk", "Base_1", "KDchip", "Kesradine"})
        EXPECT_TRUE(missingIn(r, "arena", gone)) << gone;
}

TEST(WorkshopScenario, TheKeyboardAloneBuildsATopReadsAnAttackAndChoosesAPrebuiltOne) {
    Value r = runScenarioReport("workshop_keyboard.json");
    // Enter on the first button, then down to the chip and three presses to the bought chip 4.
    const Value* parts = snapshotObject(r, "parts", "Workshop");
    EXPECT_EQ(field(parts, "attackstate"), 2);
    EXPECT_EQ(field(parts, "chipstate"), 4);
    EXPECT_TRUE(activeIn(r, "parts", "DgSchip"));
    EXPECT_TRUE(activeIn(r, "parts", "InfoToggle"));
    EXPECT_TRUE(activeIn(r, "info", "AttackInfo4"));
    EXPECT_FALSE(activeIn(r, "info closed", "AttackInfo4"));
    EXPECT_EQ(field(snapshotObject(r, "info closed", "Workshop"), "chipstate"), 4);
    EXPECT_TRUE(activeIn(r, "row", "TopSelection"));
    // Right moves from the top in use (1) to top 2; Enter puts all of it on.
    EXPECT_EQ(storeString(r, "SelectedTop"), "Top2");
    for (const char* k : {"AttackState", "DiskState", "BaseState", "ChipState"}) EXPECT_EQ(storeInt(r, k), 2) << k;
    for (const char* m : {"objCylinder01", "BKdisk", "objBase_2", "BKchip"}) EXPECT_TRUE(activeIn(r, "chosen", m)) << m;
}

TEST(WorkshopScenario, ADamagedSelectionIsRepairedToAnOwnedPartWithALogLineAndGrantsNothing) {
    Value r = runScenarioReport("workshop_damaged_store.json");
    std::vector<std::string> lines;
    for (const Value* e : eventsOfKind(r, "log")) lines.push_back(e->find("text")->asString());
    auto logged = [&](const std::string& start) {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(logged("workshop: AttackState 42 is not an attack ring"));
    EXPECT_TRUE(logged("workshop: BaseState 9 is not a base"));
    EXPECT_TRUE(logged("workshop: DiskState -7 is not a weight disk"));
    EXPECT_TRUE(logged("workshop: ChipState \"Chip3\" is not a chip"));
    const Value* w = snapshotObject(r, "entered", "Workshop");
    for (const char* f : {"attackstate", "diskstate", "basestate", "chipstate"}) EXPECT_EQ(field(w, f), 1) << f;
    for (const char* k : {"AttackState", "DiskState", "BaseState", "ChipState"}) EXPECT_EQ(storeInt(r, k), 1) << k;
    EXPECT_EQ(storeInt(r, "Base9"), 0);  // the damaged key named a part: it is not granted
    for (const char* kept : {"KDattack", "KDdisk", "Base_1", "KDchip"}) EXPECT_TRUE(activeIn(r, "arena", kept)) << kept;
}

TEST(WorkshopScenario, TheArrowPickerIsReachedFromTheWorkshopAndItsChoiceComesBack) {
    Value r = runScenarioReport("workshop_arrow_picker.json");
    std::vector<std::string> scenes;
    for (const Value* e : eventsOfKind(r, "scene")) scenes.push_back(e->find("name")->asString());
    EXPECT_EQ(scenes, (std::vector<std::string>{"title", "workshop", "partselector", "workshop"}));
    // Right on the keyboard: BS is the second position of the ring carousel; a click on the base
    // row's right arrow: DF is the sixth of the base carousel.
    EXPECT_EQ(field(snapshotObject(r, "picked", "ATTACK RING right arrow"), "state"), 2);
    EXPECT_EQ(field(snapshotObject(r, "picked", "BASE right arrow"), "state"), 6);
    EXPECT_TRUE(activeIn(r, "picked", "BSattack"));
    EXPECT_TRUE(activeIn(r, "picked", "Line01"));
    // Stored as the catalogue's BS ring (6) and DF base (5), so the workshop shows the same top.
    EXPECT_EQ(storeInt(r, "AttackState"), 6);
    EXPECT_EQ(storeInt(r, "BaseState"), 5);
    const Value* w = snapshotObject(r, "back", "Workshop");
    EXPECT_EQ(field(w, "attackstate"), 6);
    EXPECT_EQ(field(w, "basestate"), 5);
    EXPECT_TRUE(activeIn(r, "back", "BSattack"));
    EXPECT_TRUE(activeIn(r, "back", "Line01"));
}

TEST(WorkshopScenario, TheMarketReachedFromTheWorkshopLeadsBackThereAndOnlyThen) {
    RunResult run;
    Value r = runScenarioReport("workshop_market_round_trip.json", &run);
    std::vector<std::string> scenes;
    for (const Value* e : eventsOfKind(r, "scene")) scenes.push_back(e->find("name")->asString());
    ASSERT_GE(scenes.size(), 5u);
    EXPECT_EQ(scenes[1], "workshop");
    EXPECT_EQ(scenes[2], "market");
    EXPECT_EQ(scenes[3], "workshop");  // its Back returns to where the player came from
    EXPECT_TRUE(snapshotObject(r, "back", "Workshop"));
    EXPECT_EQ(scenes[4], "market");
    // Entered from elsewhere, the market's Back leads to the main menu (still being built).
    const bool menu = scenes.size() > 5 && scenes[5] == "mainmenu2";
    EXPECT_TRUE(menu || (run.out + run.err).find("no scene named 'mainmenu2'") != std::string::npos);
}
