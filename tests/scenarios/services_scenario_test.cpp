// The platform services as a player meets them, played by the real executable: the games-service
// question and what a sign-in reports, the version notice, and the music across scene loads.
#include <gtest/gtest.h>

#include <string>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

// The fields of an object in a snapshot with the given label, or nullptr.
const Value* snapshotObject(const Value& report, const std::string& label, const std::string& name) {
    for (const Value* e : eventsOfKind(report, "snapshot")) {
        if (e->find("label")->asString() != label) continue;
        for (const Value& o : e->find("objects")->asArray())
            if (o.find("name")->asString() == name) return &o;
    }
    return nullptr;
}

// The value is rendered as JSON text, so a string keeps its quotes while a number such as 0.5 or a
// boolean stands bare. The unquoted (none) for a missing object or field therefore cannot be
// mistaken for a text. A null object is accepted, so the result of a failed snapshotObject lookup
// can be passed straight in.
std::string field(const Value* object, const char* name) {
    if (!object || !object->find("fields") || !object->find("fields")->find(name)) return "(none)";
    return engine::json::dump(*object->find("fields")->find(name));
}

}  // namespace

// These tests ask for no RunResult: runScenarioReport throws when the game exits with a status
// other than 0, and GoogleTest reports the exception, with the game's error text, as a failure.
TEST(ServicesScenario, AchievementsEarnedBeforeSigningInAreReportedByTheSignIn) {
    Value report = runScenarioReport("services_signed_out_unlock.json");
    const Value* asked = snapshotObject(report, "asked", "GPG dialog");
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->find("active")->asBool()) << "a first start asks whether to use the service";
    EXPECT_FALSE(snapshotObject(report, "after sign-in", "GPG dialog")->find("active")->asBool());

    // An attempt reported with ok false is left out, so each id below must have been accepted at
    // least once. Other achievements may be among them.
    std::vector<std::string> accepted;
    for (const Value* e : eventsOfKind(report, "achievement"))
        if (e->find("ok")->asBool()) accepted.push_back(e->find("id")->asString());
    // The wins and matches were counted while nobody was signed in.
    for (const char* id : {"achievement_hello_world", "achievement_1st_win", "achievement_1st_match"})
        EXPECT_NE(std::find(accepted.begin(), accepted.end(), id), accepted.end()) << id;
    // Comparing the dumped entry checks the type together with the number: a stored string "1"
    // would fail.
    EXPECT_EQ(engine::json::dump(*storeValue(report, "GPG")), R"({"int":1})");
    EXPECT_EQ(storeValue(report, "PendingAchievements"), nullptr) << "nothing is left waiting";
}

TEST(ServicesScenario, TheVersionNoticeShowsANewerNumberAndGoesOnFailures) {
    struct Case {
        const char* file;
        bool shown;
        const char* text;
    };
    // The raw strings include the quotes that dump puts round a text, so the two failing cases
    // expect an empty string and not a missing field, which would read (none).
    const Case cases[] = {
        {"services_version_newer.json", true, R"("Update: 99.0.1 available!")"},
        {"services_version_garbage.json", false, R"("")"},
        {"services_version_unreachable.json", false, R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Value report = runScenarioReport(c.file);
        const Value* notice = snapshotObject(report, "notice", "VersionNumber");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->find("active")->asBool(), c.shown);
        EXPECT_EQ(field(notice, "text"), c.text);
        EXPECT_EQ(field(notice, "audioPlaying"), c.shown ? "true" : "false") << "the chime comes with the notice";
    }
}

TEST(ServicesScenario, MusicPlaysOnAcrossAnArenaAndBackWithoutRestarting) {
    Value report = runScenarioReport("services_music_across_scenes.json");
    // Starting at -1 lets the first snapshot pass even at time 0. From then on songTime has to
    // grow from title to arena to back, which a stopped song would fail; the starts field covers a
    // song begun anew.
    double last = -1;
    for (const char* label : {"title", "arena", "back"}) {
        SCOPED_TRACE(label);
        const Value* player = snapshotObject(report, label, "audioplayer(Clone)");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(field(player, "playing"), "true");
        EXPECT_EQ(field(player, "starts"), "1") << "one start: the same song played on";
        EXPECT_EQ(field(player, "volume"), "0.5");
        const double at = player->find("fields")->find("songTime")->asNumber();
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_GT(last, 4.0);
}

TEST(ServicesScenario, AnArcadeRunSignedInPostsItsScoreToItsStadiumsBoard) {
    Value report = runScenarioReport("services_arcade_leaderboard.json");
    auto scores = eventsOfKind(report, "score");
    ASSERT_EQ(scores.size(), 1u) << "one booking per run";
    EXPECT_EQ(scores[0]->find("board")->asString(), "leaderboard_basic2");
    EXPECT_TRUE(scores[0]->find("ok")->asBool()) << "signed in at the start: the board takes it";
    const double value = scores[0]->find("value")->asNumber();
    EXPECT_GT(value, 5);
    // The SCircle1 entry must hold the whole part of the posted score: a value of 7 expects
    // {"int":7}.
    EXPECT_EQ(engine::json::dump(*storeValue(report, "SCircle1")), R"({"int":)" + std::to_string(int(value)) + "}");
}

TEST(ServicesScenario, AchievementsAsksToSignInThenShowsWhatWasEarnedSignedOut) {
    Value report = runScenarioReport("services_achievements_screen.json");
    const Value* open = snapshotObject(report, "open", "GamesScreens");
    EXPECT_EQ(field(open, "screen"), R"("achievements")");
    EXPECT_EQ(field(open, "achievements"), "26") << "every achievement is listed";
    // The ids are searched for as text within the dumped field, so their order and any others
    // listed do not matter.
    const std::string ids = field(open, "unlockedIds");
    for (const char* id : {"achievement_hello_world", "achievement_1st_win", "achievement_1st_match"})
        EXPECT_NE(ids.find(id), std::string::npos) << id;
    EXPECT_EQ(field(snapshotObject(report, "closed", "GamesScreens"), "screen"), R"("none")") << "Escape closes it";
    EXPECT_EQ(engine::json::dump(*storeValue(report, "GPG")), R"({"int":1})");
}

TEST(ServicesScenario, ARewardedReelPaysOnceWhenWatchedAndNothingWhenSkipped) {
    struct Case {
        const char* file;
        int exp;
    };
    // Both runs show the reel once and differ in the payment. Watched, one SetExp message comes
    // and Exp ends at 150; skipped, none comes and it ends at 100, so c.exp > 100 tells the cases
    // apart.
    for (const Case c : {Case{"services_reel_watched.json", 150}, Case{"services_reel_skipped.json", 100}}) {
        SCOPED_TRACE(c.file);
        Value report = runScenarioReport(c.file);
        EXPECT_EQ(engine::json::dump(*storeValue(report, "Exp")), R"({"int":)" + std::to_string(c.exp) + "}");
        int shown = 0, paid = 0;
        for (const Value* e : eventsOfKind(report, "ad")) {
            // An ad event may lack a call or a message, so each is looked up and checked for null
            // on its own.
            if (const Value* call = e->find("call"); call && call->asString() == "ShowPreloadedInterstitial") ++shown;
            if (const Value* m = e->find("message"); m && m->asString() == "SetExp") ++paid;
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(paid, c.exp > 100 ? 1 : 0);
        EXPECT_EQ(field(snapshotObject(report, "after", "JavaMessageHandler"), "reelOpen"), "false");
    }
}

TEST(ServicesScenario, AConsentAnswerIsStoredAndPreparesThePlugIn) {
    Value report = runScenarioReport("services_consent.json");
    EXPECT_EQ(field(snapshotObject(report, "asked", "JavaMessageHandler"), "consentOpen"), "true");
    // The answer is stored as the text true, not as a JSON boolean.
    EXPECT_EQ(engine::json::dump(*storeValue(report, "Consent")), R"({"string":"true"})");
    // Counts RequestHandler calls over the whole run, so any made before the answer are included.
    int requests = 0;
    for (const Value* e : eventsOfKind(report, "ad"))
        if (const Value* call = e->find("call"); call && call->asString() == "RequestHandler") ++requests;
    EXPECT_EQ(requests, 2);
}

// FreeExp is looked at three times: active when offered, inactive once pressed while the reel is
// open, and active again afterwards.
TEST(ServicesScenario, TheMarketsFreeExpOffersAVideoAndGoesTheMomentItIsPressed) {
    Value report = runScenarioReport("services_market_free_exp.json");
    EXPECT_TRUE(snapshotObject(report, "offered", "FreeExp")->find("active")->asBool());
    EXPECT_FALSE(snapshotObject(report, "pressed", "FreeExp")->find("active")->asBool());
    EXPECT_EQ(field(snapshotObject(report, "pressed", "JavaMessageHandler"), "reelOpen"), "true");
    EXPECT_TRUE(snapshotObject(report, "after", "FreeExp")->find("active")->asBool()) << "the next video loaded";
    EXPECT_EQ(engine::json::dump(*storeValue(report, "Exp")), R"({"int":250})");
}
