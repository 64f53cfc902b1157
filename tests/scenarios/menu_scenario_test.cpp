// The menus end to end: from the title through the main menu to every screen and back, with the
// mouse alone and with the keyboard alone; the release test; leaving books the time played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

std::vector<std::string> scenes(const Value& report) {
    std::vector<std::string> out;
    for (const Value* e : eventsOfKind(report, "scene")) out.push_back(e->find("name")->asString());
    return out;
}



std::string textField(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* o = snapshotObject(report, label, name);
    const Value* fields = o ? o->find("fields") : nullptr;
    const Value* v = fields ? fields->find(f) : nullptr;
    return v && v->isString() ? v->asString() : std::string("<none>");
}

double numberField(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* o = snapshotObject(report, label, name);
    const Value* fields = o ? o->find("fields") : nullptr;
    const Value* v = fields ? fields->find(f) : nullptr;
    return v && v->isNumber() ? v->asNumber() : -1;
}

int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : -1;
}

double quitTime(const Value& report) {
    auto q = eventsOfKind(report, "quit");
    return q.empty() ? -1 : q.front()->find("t")->asNumber();
}

// Leaving the game adds the whole seconds of this run to the 1000 the scenario starts with; the
// booking comes 0.2 s before the game quits.
void expectTimeBooked(const Value& report) {
    const double t = quitTime(report);
    ASSERT_GT(t, 0) << "the game did not quit";
    EXPECT_EQ(storeInt(report, "Time"), 1000 + int(std::floor(t - 0.2 + 1e-6)));
}

const std::vector<std::string> kWalk{"title", "mainmenu2", "options", "mainmenu2"};

}  // namespace

TEST(MenuScenario, MouseAloneWalksTitleMenuOptionsCreditsAndQuits) {
    Value r = runScenarioReport("menu_mouse_walk.json");
    EXPECT_EQ(scenes(r), kWalk);
    EXPECT_EQ(textField(r, "audio tab", "Options screen", "lastTab"), "Audio");
    EXPECT_EQ(textField(r, "graphics tab", "Options screen", "lastTab"), "Graphics");
    EXPECT_EQ(textField(r, "controls tab", "Options screen", "lastTab"), "Controls");
    EXPECT_TRUE(activeIn(r, "stats open", "Statistics"));
    // "Back" under the open statistics panel does nothing; its own "Close" closes it.
    EXPECT_TRUE(activeIn(r, "tabs inert under stats", "Statistics"));
    EXPECT_FALSE(activeIn(r, "stats closed", "Statistics"));
    EXPECT_TRUE(activeIn(r, "credits open", "Cross"));
    // The showcase stood in front of the rolling lines and hid half of them.
    EXPECT_FALSE(activeIn(r, "credits open", "Tops"));
    EXPECT_FALSE(activeIn(r, "credits closed", "Cross"));
    EXPECT_TRUE(activeIn(r, "credits closed", "Tops"));
    expectTimeBooked(r);
}

TEST(MenuScenario, KeyboardAloneWalksTheSameWayAndEscapeLeaves) {
    Value r = runScenarioReport("menu_keyboard_walk.json");
    EXPECT_EQ(scenes(r), kWalk);
    EXPECT_EQ(textField(r, "menu focus", "Menu", "focused"), "Match");
    EXPECT_EQ(textField(r, "focus moved", "Menu", "focused"), "Options");
    EXPECT_TRUE(activeIn(r, "stats open", "Statistics"));
    EXPECT_FALSE(activeIn(r, "stats closed", "Statistics"));
    EXPECT_TRUE(activeIn(r, "credits open", "Cross"));
    // The first Escape closes the credits only; the next one leaves the game.
    EXPECT_FALSE(activeIn(r, "credits closed", "Cross"));
    expectTimeBooked(r);
}

TEST(MenuScenario, FirstRunHelpBlocksTheMenuAndTheFirstEscapeClosesIt) {
    Value r = runScenarioReport("menu_first_run_help.json");
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"title", "mainmenu2"}));
    EXPECT_TRUE(activeIn(r, "help open", "Help"));
    EXPECT_EQ(textField(r, "menu ignored the tap", "Menu", "lastRequest"), "");
    // A drag of 200 of the 720 pixels scrolls 200 / 720 * 850; a flick glides on further.
    EXPECT_NEAR(numberField(r, "dragged", "Help", "scrollY"), 200.0 / 720 * 850, 1.0);
    EXPECT_GT(numberField(r, "flicked", "Help", "scrollY"), numberField(r, "dragged", "Help", "scrollY") + 300);
    EXPECT_FALSE(activeIn(r, "help closed", "Help"));
    EXPECT_EQ(numberField(r, "help closed", "Help", "scrollY"), 0);
    EXPECT_TRUE(activeIn(r, "help closed", "Menu"));
    EXPECT_EQ(storeInt(r, "Tutorial"), 1);
    EXPECT_GT(quitTime(r), 0) << "the second Escape leaves the game";
}

// The screens built so far are reached from the menu and left with Escape, back to the menu; the
// menu background is made once and kept over all of them.
TEST(MenuScenario, EachScreenIsReachedAndEscapeLeadsBackToTheMenu) {
    Value r = runScenarioReport("menu_screens_and_back.json");
    const std::vector<std::string> s = scenes(r);
    std::vector<std::string> menuVisits;
    for (const std::string& name : s)
        if (name == "mainmenu2") menuVisits.push_back(name);
    EXPECT_EQ(menuVisits.size(), 6u) << "the menu, and once back from each of five screens";
    EXPECT_EQ(std::count(s.begin(), s.end(), "workshop"), 2) << "the button and the showcase";
    for (const char* screen : {"stadiumselect", "market", "options", "workshop"})
        EXPECT_NE(std::find(s.begin(), s.end(), screen), s.end()) << screen;
    EXPECT_EQ(s.back(), "mainmenu2");
    EXPECT_TRUE(activeIn(r, "back on the menu", "aback 1(Clone)"));
    int backgrounds = 0;
    for (auto& o : r.find("objects")->asArray())
        if (o.find("name")->asString() == "aback 1(Clone)") ++backgrounds;
    EXPECT_EQ(backgrounds, 1);
}

// Each main-menu button asks for its screen. Screens other branches build may not be in this
// build yet: then the request is what shows.
TEST(MenuScenario, EveryButtonRequestsItsScreen) {
    const std::pair<const char*, const char*> table[] = {
        {"Match", "stadiumselectload"}, {"Career", "career"}, {"Options", "options"},
        {"Workshop", "workshop"},       {"Market", "market"}, {"Tops", "workshop"},
    };
    for (auto [button, scene] : table) {
        const std::string file = tempFile(std::string("menu_button_") + button + ".json", R"({
  "scene": "mainmenu2", "store": {"Tutorial": {"int": 1}, "TutorialDone": {"int": 1}, "GPG": {"int": 0}},
  "steps": [{"wait": 1.0}, {"tap": ")" + std::string(button) + R"("}, {"wait": 0.1},
            {"snapshot": "after", "objects": ["Menu"]}]})");
        Value r = runScenarioReport(file);
        auto s = scenes(r);
        const bool loaded = s.size() == 2 && s[1] == scene;
        const bool requested = textField(r, "after", "Menu", "lastRequest") == scene;
        EXPECT_TRUE(loaded || requested) << button << " should lead to " << scene;
    }
}

// The release counts only strictly within 5 % of the press point on both axes. "Market" sits
// around (446, 450) on a 1280 x 720 screen.
TEST(MenuScenario, ReleaseTestEdgeCases) {
    struct Case {
        float dx, dy;  // release = press * (1 + d)
        bool counts;
    };
    const Case cases[] = {
        {0, 0, true}, {0.04f, 0, true}, {-0.04f, 0.04f, true}, {0.10f, 0, false},
        {0, 0.06f, false}, {-0.06f, 0, false}, {0.04f, -0.06f, false},
    };
    for (const Case& c : cases) {
        const float px = 446, py = 450;
        const std::string at = "[" + std::to_string(px * (1 + c.dx)) + ", " + std::to_string(py * (1 + c.dy)) + "]";
        const std::string file = tempFile("menu_release.json", R"({
  "scene": "mainmenu2", "store": {"Tutorial": {"int": 1}, "TutorialDone": {"int": 1}, "GPG": {"int": 0}},
  "steps": [{"wait": 1.0}, {"pointer": "down", "at": [446, 450]}, {"pointer": "move", "at": )" + at +
                                                                  R"(}, {"pointer": "up", "at": )" + at + R"(},
            {"wait": 0.1}, {"snapshot": "after", "objects": ["Menu"]}]})");
        Value r = runScenarioReport(file);
        const bool loaded = scenes(r).size() == 2;
        const std::string request = textField(r, "after", "Menu", "lastRequest");
        EXPECT_EQ(loaded || request == "market", c.counts) << "release offset " << c.dx << ", " << c.dy;
    }
}

TEST(MenuScenario, ConsentAnsweredSendsThePrepareRequestFromTheTitle) {
    for (const char* consent : {"true", "false", "later"}) {
        const std::string file = tempFile("menu_consent.json", R"({
  "scene": "title", "store": {"Tutorial": {"int": 1}, "TutorialDone": {"int": 1}, "Consent": {"string": ")" +
                                                                    std::string(consent) + R"("}},
  "steps": [{"wait": 0.2}, {"key": "enter"}, {"wait": 0.3}]})");
        Value r = runScenarioReport(file);
        int requests = 0;
        for (const Value* e : eventsOfKind(r, "ad"))
            if (const Value* call = e->find("call"); call && call->asString() == "RequestHandler") ++requests;
        EXPECT_EQ(requests, std::string(consent) == "later" ? 0 : 2) << consent;
        EXPECT_EQ(scenes(r).back(), "mainmenu2");
    }
}

TEST(MenuScenario, NewsTickerShowsPlainTextAndKeepsItsOwnForLongNews) {
    struct Case {
        std::string body;
        int status;
        std::string shown;  // "<scene>": the scene's own line stays
    };
    const Case cases[] = {
        {"Season two\\u0007 starts\\nnow!", 200, "Season two starts now!"},
        {std::string(260, 'x'), 200, "<scene>"},
        {"gone", 404, ""},
    };
    for (const Case& c : cases) {
        const std::string file = tempFile("menu_ticker.json", R"({
  "scene": "title", "store": {"Tutorial": {"int": 1}, "TutorialDone": {"int": 1}},
  "steps": [{"http": {"match": "news", "status": )" + std::to_string(c.status) + R"(, "body": ")" + c.body + R"("}},
            {"load": "mainmenu2"}, {"wait": 0.5}, {"snapshot": "news", "objects": ["Ticker"]}]})");
        Value r = runScenarioReport(file);
        const std::string text = textField(r, "news", "Ticker", "text");
        if (c.shown == "<scene>") EXPECT_EQ(text.rfind("Welcome to Korvalin!", 0), 0u) << text;
        else EXPECT_EQ(text, c.shown);
    }
}

// The picture buttons: the menu key opens the pages, Enter and the mouse turn them, the last one
// leads back; the corner badges open the credits and leave the game.
TEST(MenuScenario, PictureButtonsTurnPagesOpenCreditsAndLeave) {
    Value r = runScenarioReport("menu_picture_buttons.json");
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"title", "mainmenu2", "howtoplay", "mainmenu2"}));
    for (int shown = 1; shown <= 3; ++shown)
        for (int page = 1; page <= 3; ++page)
            EXPECT_EQ(activeIn(r, "page " + std::to_string(shown), "Page " + std::to_string(page)), page == shown)
                << "page " << page << " when page " << shown << " should show";
    EXPECT_TRUE(activeIn(r, "credits", "Cross"));
    EXPECT_FALSE(activeIn(r, "credits closed", "Cross"));
    EXPECT_GT(quitTime(r), 0);
}

// A first run by keyboard alone: Enter chooses and presses the help window's button, then one Enter
// presses each hint's lone "OK" (no Enter that only shows the choice); only then does Enter reach
// the menu's buttons, and "Match" leads on.
TEST(MenuScenario, FirstRunByKeyboardClosesHelpAndHintsThenPlays) {
    Value r = runScenarioReport("menu_keyboard_first_run.json");
    EXPECT_TRUE(activeIn(r, "help open", "Help"));
    EXPECT_FALSE(activeIn(r, "help closed", "Help"));
    EXPECT_TRUE(activeIn(r, "help closed", "Hints"));
    // Each hint's window is titled for what it tells.
    EXPECT_EQ(textField(r, "help closed", "Hints", "title"), "Match and Career");
    EXPECT_EQ(textField(r, "second hint", "Hints", "title"), "Workshop and Market");
    EXPECT_FALSE(activeIn(r, "hints read", "Hints")) << "the hints are gone once read";
    EXPECT_EQ(storeInt(r, "TutorialDone"), 1);
    const auto s = scenes(r);
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[2], "stadiumselectload");
    // The Enter that closed the last hint did not press "Match" as well.
    double readAt = -1, selectAt = -1;
    for (const Value* e : eventsOfKind(r, "snapshot"))
        if (e->find("label")->asString() == "hints read") readAt = e->find("t")->asNumber();
    for (const Value* e : eventsOfKind(r, "scene"))
        if (e->find("name")->asString() == "stadiumselectload") selectAt = e->find("t")->asNumber();
    EXPECT_GT(selectAt, readAt);
}

// "Achievements" signs in when needed and shows the service's screen; the first Escape closes that
// screen, the second leaves the game.
TEST(MenuScenario, AchievementsSignInShowTheScreenAndEscapeClosesItFirst) {
    const std::string file = tempFile("menu_achievements.json", R"({
  "scene": "mainmenu2", "store": {"Tutorial": {"int": 1}, "TutorialDone": {"int": 1}, "GPG": {"int": 0}},
  "steps": [{"wait": 1.0}, {"tap": "Achievements"}, {"wait": 0.5}, {"key": "escape"}, {"wait": 0.5},
            {"snapshot": "after one escape", "objects": ["Menu"]}, {"key": "escape"}, {"wait": 0.5}]})");
    Value r = runScenarioReport(file);
    std::vector<std::string> calls;
    for (const Value* e : eventsOfKind(r, "games")) calls.push_back(e->find("call")->asString());
    auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    ASSERT_LT(size_t(at("showAchievementsUI")), calls.size());
    EXPECT_LT(at("authenticate"), at("showAchievementsUI"));
    EXPECT_LT(size_t(at("closeScreen")), calls.size()) << "the first Escape closes the screen";
    EXPECT_TRUE(activeIn(r, "after one escape", "Menu"));
    EXPECT_GT(quitTime(r), 0);
}

// A first run shows the help page and, once it is closed, the games-service question: each
// Escape answers one of them, and none of them leaves the menu.
TEST(MenuScenario, OnAFirstRunEachEscapeClosesOneWindowAndTheMenuStays) {
    Value r = runScenarioReport("menu_first_run_questions.json");
    EXPECT_TRUE(activeIn(r, "first run", "Help"));
    EXPECT_FALSE(activeIn(r, "first run", "GPG dialog")) << "the question waits for the help";
    EXPECT_FALSE(activeIn(r, "help closed", "Help"));
    EXPECT_TRUE(activeIn(r, "help closed", "GPG dialog")) << "the Escape that closed the help left the question";
    EXPECT_FALSE(activeIn(r, "question answered", "GPG dialog"));
    ASSERT_NE(storeValue(r, "GPG"), nullptr);
    EXPECT_EQ(engine::json::dump(*storeValue(r, "GPG")), R"({"int":0})") << "Escape declines";
    EXPECT_EQ(r.find("scene")->asString(), "mainmenu2") << "and does not quit";
    EXPECT_TRUE(eventsOfKind(r, "quit").empty());
}

// The question used to lie under the help page: the Enters that closed the help answered it
// unseen, and the click on "No Thanks" also fell on the showcase behind it, opening the workshop.
TEST(MenuScenario, TheGamesServiceQuestionWaitsForTheHelpAndItsAnswerStaysOnTheMenu) {
    Value r = runScenarioReport("menu_first_run_question_after_help.json");
    EXPECT_TRUE(activeIn(r, "help open", "Help"));
    EXPECT_FALSE(activeIn(r, "help open", "GPG dialog"));
    EXPECT_FALSE(activeIn(r, "help closed", "Help"));
    EXPECT_TRUE(activeIn(r, "help closed", "GPG dialog")) << "asked once the help is gone";
    EXPECT_TRUE(eventsOfKind(r, "achievement").empty()) << "the help's Enter signed nobody in";
    EXPECT_FALSE(activeIn(r, "question answered", "GPG dialog"));
    EXPECT_TRUE(activeIn(r, "question answered", "Hints")) << "the hints come after the question";
    EXPECT_EQ(storeInt(r, "GPG"), 0) << "the click declined";
    EXPECT_EQ(scenes(r).back(), "mainmenu2") << "and stayed on the menu";
}
