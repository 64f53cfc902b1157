/*
 * Tests a local ads bridge that takes calls by method name and answers with (operation, text)
 * messages. A call is accepted or refused at once through its return value, while messages reach
 * the receiver only when the world runs a frame. The fixture collects them in a list, and the
 * world's event log shows what was called and what was dropped. Tests can script answers per
 * method or post messages of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/services/local_ads_bridge.h"

using namespace engine;

namespace {

using Message = std::pair<std::string, std::string>;

struct Ads : ::testing::Test {
    World w;
    std::shared_ptr<LocalAdsBridge> ads = std::make_shared<LocalAdsBridge>();
    std::vector<Message> got;
    AdsBridge::Object activity;
    void SetUp() override {
        w.addModule(ads);
        ads->setReceiver([this](const std::string& op, const std::string& text) { got.emplace_back(op, text); });
        // Calls are refused until the plug-in object exists, so this comes before anything a test
        // does with the bridge.
        ads->createPlugin();
        activity = ads->currentActivity();
    }
    void frame() { w.frame(1.0 / 60); }
};

}  // namespace

TEST_F(Ads, EachMethodIsAnsweredOnTheNextFrame) {
    struct Case {
        const char* what;
        std::function<bool()> call;
        std::vector<Message> answer;
    };
    // The cases share one bridge and depend on their order: the preload fills the slot, the first
    // show uses it up and pays 50, and the second show is still accepted but brings no message.
    const std::vector<Case> cases = {
        {"request handler", [&] { return ads->call("RequestHandler", 7, activity); }, {}},
        {"consent form", [&] { return ads->call("ShowConsentForm", activity); }, {{"SetConsent", "false"}}},
        {"preload", [&] { return ads->call("PreloadRewardedInterstitial", activity, std::string()); },
         {{"RewardedAdLoaded", "1"}}},
        {"show loaded", [&] { return ads->call("ShowPreloadedInterstitial", activity, true); },
         {{"SetExp", "50"}}},
        {"show again without a new load", [&] { return ads->call("ShowPreloadedInterstitial", activity, true); },
         {}},
        {"share", [&] { return ads->call("Share", activity); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        got.clear();
        EXPECT_TRUE(c.call());
        EXPECT_TRUE(got.empty());  // never inside the call
        frame();
        EXPECT_EQ(got, c.answer);
        frame();
        EXPECT_EQ(got, c.answer);  // and only once
    }
}

TEST_F(Ads, CallsThePlugInCannotTakeAreRefused) {
    // This bridge never had createPlugin called. The activity handle is filled in, so the missing
    // plug-in is the only cause for refusal.
    LocalAdsBridge fresh;
    EXPECT_FALSE(fresh.call("ShowConsentForm", AdsBridge::Object{2}));  // no plug-in object yet

    EXPECT_FALSE(ads->call("NoSuchMethod", activity));
    EXPECT_FALSE(ads->call("RequestHandler", activity, 7));                      // order
    EXPECT_FALSE(ads->call("RequestHandler", std::string("7"), activity));       // kind
    EXPECT_FALSE(ads->call("ShowConsentForm", AdsBridge::Object{}));             // no activity
    EXPECT_FALSE(ads->call("PreloadRewardedInterstitial", activity));            // count
    // The refused preload must not count as a load.
    EXPECT_FALSE(ads->videoLoaded());
    frame();
    EXPECT_TRUE(got.empty());

    // Refused calls are logged as well, with ok set to false; the newest entry belongs to the last
    // call above.
    const Event& last = w.events().events().back();
    EXPECT_EQ(last.kind, "ad");
    EXPECT_EQ(last.fields.find("call")->asString(), "PreloadRewardedInterstitial");
    EXPECT_FALSE(last.fields.find("ok")->asBool());
}

TEST_F(Ads, ScenariosScriptTheAnswers) {
    // Scripted answers queue up per method and are used one per call. The first preload is met
    // with silence, the second gets "0", and the third finds the script empty and gets the
    // bridge's own "1".
    ads->queueAnswer("ShowConsentForm", "SetConsent", "true");
    ads->queueSilence("PreloadRewardedInterstitial");
    ads->queueAnswer("PreloadRewardedInterstitial", "RewardedAdLoaded", "0");
    ads->call("ShowConsentForm", activity);
    ads->call("PreloadRewardedInterstitial", activity, std::string());
    frame();
    EXPECT_EQ(got, (std::vector<Message>{{"SetConsent", "true"}}));
    ads->call("PreloadRewardedInterstitial", activity, std::string());
    ads->call("PreloadRewardedInterstitial", activity, std::string());  // script used up: own answer
    // Posted messages share the queue with answers, so this one arrives last, in the order of
    // sending.
    ads->post("SetExp", "abc");                                          // unsolicited
    frame();
    EXPECT_EQ(got, (std::vector<Message>{{"SetConsent", "true"},
                                         {"RewardedAdLoaded", "0"},
                                         {"RewardedAdLoaded", "1"},
                                         {"SetExp", "abc"}}));

    // Without fill a preload answers "0". The preload before it had answered "1", so this also
    // shows that a failed load leaves no video ready.
    ads->setFill(false);
    ads->setReward(120);
    ads->call("PreloadRewardedInterstitial", activity, std::string());
    frame();
    EXPECT_EQ(got.back(), (Message{"RewardedAdLoaded", "0"}));
    EXPECT_FALSE(ads->videoLoaded());
}

TEST_F(Ads, AMessageSentFromTheReceiverWaitsForTheNextFrame) {
    // As the game does: a consent answer starts a preload.
    ads->setReceiver([this](const std::string& op, const std::string& text) {
        got.emplace_back(op, text);
        if (op == "SetConsent") ads->call("PreloadRewardedInterstitial", activity, std::string());
    });
    ads->call("ShowConsentForm", activity);
    frame();
    // A frame delivers only what was waiting when it began. Otherwise a receiver that answers each
    // message with a new call could keep one frame going forever.
    EXPECT_EQ(got.size(), 1u);
    frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (Message{"RewardedAdLoaded", "1"}));
}

TEST_F(Ads, OversizedMessagesAreDroppedAndEverythingIsRecorded) {
    // Each text is one character over its limit, and the third message has no operation at all;
    // none may reach the receiver.
    ads->post("SetExp", std::string(AdsBridge::kMaxText + 1, '9'));
    ads->post(std::string(AdsBridge::kMaxOperation + 1, 'x'), "1");
    ads->post("", "1");
    ads->call("RequestHandler", 7, activity);
    frame();
    EXPECT_TRUE(got.empty());

    std::vector<std::string> lines;
    for (const auto& e : w.events().events()) {
        EXPECT_EQ(e.kind, "ad");
        lines.push_back(json::dump(e.fields));
    }
    // The first two lines come from SetUp. The drops follow RequestHandler although they were
    // posted before it, because a call is logged when made and a drop only when the frame handles
    // the message. The overlong operation is logged cut to kMaxOperation characters.
    const std::vector<std::string> expected = {
        R"({"call":"create","ok":true})",
        R"({"call":"currentActivity","ok":true})",
        R"({"call":"RequestHandler","args":[7,"activity"],"ok":true})",
        R"({"message":"SetExp","dropped":true})",
        R"({"message":")" + std::string(AdsBridge::kMaxOperation, 'x') + R"(","dropped":true})",
        R"({"message":"","dropped":true})",
    };
    EXPECT_EQ(lines, expected);
}
