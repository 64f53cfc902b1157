/*
 * Checks that experience is paid only for a video reel watched to its end, and that consent
 * answers are stored and passed on. The fixture builds a world with an input module, a local ads
 * bridge and one offer with its button. Tests act through the offer, scripted keys or messages
 * posted on the bridge, then step frames so that the effect can show. Results are read from the
 * store, the screens object and the "ad" events of the world.
 */
#include "game/services/ads.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/services/local_ads_bridge.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

using game::AdScreens;
using game::AdvertisementHandler;
using game::JavaMessageHandler;
using game::RewardedAds;

namespace {

class Ads : public game::testing::StoreWorld {
protected:
    Ads() : bridge(std::make_shared<engine::LocalAdsBridge>()) {
        // The handler's state is static and outlives a world, so it is reset before set-up here
        // and again in the destructor.
        AdvertisementHandler::reset();
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        world.addModule(bridge);
        world.build([&] {
            game::services::ensureAdvertising(world);
            engine::GameObject& offer = world.create("Offer");
            engine::GameObject& button = world.create("FreeExpButton");
            ads = &offer.add<RewardedAds>();
            ads->button = &button;
        });
        screens = world.find(game::services::kJavaMessageHandlerName)->getComponent<AdScreens>();
        // These frames let the offer start and load its first video, which the reel test expects
        // to be ready.
        run(3);
    }
    ~Ads() override { AdvertisementHandler::reset(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(1.0 / 60);
    }
    // int() cuts off a part frame, so one frame is added and the time run is never short of s: 1.5
    // gives 91 frames.
    void runSeconds(double s) { run(int(s * 60) + 1); }
    // Counts since the events were last cleared; "ad" events without a "call" field are passed
    // over.
    int calls(const std::string& method) {
        int n = 0;
        for (const auto& e : world.events().events())
            if (e.kind == "ad")
                if (const auto* c = e.fields.find("call"); c && c->asString() == method) ++n;
        return n;
    }

    std::shared_ptr<engine::Input> input;
    std::shared_ptr<engine::LocalAdsBridge> bridge;
    RewardedAds* ads = nullptr;
    AdScreens* screens = nullptr;
};

}  // namespace

TEST_F(Ads, AWatchedReelPaysOnceAndASkippedOneNothing) {
    ASSERT_TRUE(RewardedAds::IsPreloaded()) << "the offer loaded a video at its start";
    EXPECT_TRUE(ads->button->activeSelf());
    std::vector<int> told;
    JavaMessageHandler::addRewardListener([&](int n) { told.push_back(n); });

    ads->ShowAd();
    ads->ShowAd();  // a second press before the next video has loaded shows nothing
    run(2);
    EXPECT_EQ(calls("ShowPreloadedInterstitial"), 1);
    EXPECT_FALSE(ads->button->activeSelf());
    ASSERT_TRUE(screens->reelOpen());
    // Stops just under half a second before the end; the further second below then crosses it.
    runSeconds(AdScreens::kReelSeconds - 0.5);
    EXPECT_EQ(store.getInt(game::keys::kExp), 0) << "nothing before the end of the reel";
    runSeconds(1);
    EXPECT_FALSE(screens->reelOpen());
    EXPECT_EQ(store.getInt(game::keys::kExp), 50);
    EXPECT_EQ(told, std::vector<int>{50});

    // The plug-in repeating its reward message pays nothing more.
    bridge->post("SetExp", "50");
    run(2);
    EXPECT_EQ(store.getInt(game::keys::kExp), 50);

    // The next video loads a second after the showing; this one is skipped.
    runSeconds(1.5);
    ASSERT_TRUE(RewardedAds::IsPreloaded());
    EXPECT_TRUE(ads->button->activeSelf());
    ads->ShowAd();
    run(2);
    ASSERT_TRUE(screens->reelOpen());
    runSeconds(2);
    input->scripted().pressKey(engine::Key::Escape);  // the reel's Skip
    run(2);
    EXPECT_FALSE(screens->reelOpen());
    // Waits a whole reel's length after the skip, so that a reward that was merely late would show
    // up too.
    runSeconds(AdScreens::kReelSeconds);
    EXPECT_EQ(store.getInt(game::keys::kExp), 50);
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(Ads, RewardMessagesPayOnlySaneAmountsForShowingsTheGameStarted) {
    // Without a showing, even a proper amount is refused.
    bridge->post("SetExp", "50");
    run(2);
    EXPECT_EQ(store.getInt(game::keys::kExp), 0);

    struct Case {
        const char* text;
        int paid;
    };
    // The whole text must be a number, with only blanks allowed around it: "12x" and "1e3" are
    // refused, " 40\n" pays 40. The amount must also be in range: 1000 is paid, while 0, -5 and
    // 5000 are not.
    const Case cases[] = {{"abc", 0}, {"", 0}, {"-5", 0}, {"0", 0}, {"99999999999", 0}, {"5000", 0},
                          {"12x", 0}, {"1e3", 0}, {" 40\n", 40}, {"1000", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store.setInt(game::keys::kExp, 0);
        // Each case starts with one showing owed, so a refusal here comes from the text and not
        // from a missing showing.
        JavaMessageHandler::showingsAwaitingReward = 1;
        bridge->post("SetExp", c.text);
        run(2);
        EXPECT_EQ(store.getInt(game::keys::kExp), c.paid);
        // A payment uses up the owed showing; a refused message leaves it owed.
        EXPECT_EQ(JavaMessageHandler::showingsAwaitingReward, c.paid ? 0 : 1);
    }
}

TEST_F(Ads, ConsentAnswersAreStoredAndOnlyTrueOrFalsePrepareThePlugIn) {
    struct Case {
        const char* answer;
        int requests;
    };
    // "maybe" comes last because it leaves the dialog open. It is stored like the others but
    // causes no request.
    for (const Case c : {Case{"true", 2}, Case{"false", 2}, Case{"maybe", 0}}) {
        SCOPED_TRACE(c.answer);
        world.events().clear();
        game::services::askConsent(world);
        run(2);
        ASSERT_TRUE(screens->consentOpen());
        // The dialog's buttons answer "true" and "false"; the stand-in sends it as the plug-in would.
        if (std::string(c.answer) == "true") screens->answerConsent("true");
        else if (std::string(c.answer) == "false") input->scripted().pressKey(engine::Key::Escape);  // Decline
        else bridge->post("SetConsent", c.answer);
        run(3);
        EXPECT_EQ(screens->consentOpen(), std::string(c.answer) == "maybe");
        EXPECT_EQ(store.getString(game::keys::kConsent), c.answer);
        EXPECT_EQ(calls("RequestHandler"), c.requests);
    }
}

TEST_F(Ads, TheTitleRepeatsThePrepareRequestForAStoredAnswer) {
    for (const char* stored : {"true", "false", "", "junk"}) {
        SCOPED_TRACE(stored);
        world.events().clear();
        store.setString(game::keys::kConsent, stored);
        game::services::titleVisit();
        run(1);
        // Only these two exact words count as an answer, and a refusal causes the same two
        // requests as an acceptance.
        const bool answered = std::string(stored) == "true" || std::string(stored) == "false";
        EXPECT_EQ(calls("RequestHandler"), answered ? 2 : 0);
    }
}

TEST_F(Ads, WithoutSetUpNothingReachesThePlugIn) {
    // Undoes the set-up made by the fixture, so the calls below have nothing to go through.
    AdvertisementHandler::reset();
    world.events().clear();
    AdvertisementHandler::ShowConsentForm();
    AdvertisementHandler::PreloadRewardedInterstitial();
    AdvertisementHandler::ShowPreloadedInterstitial(true);
    run(1);
    EXPECT_EQ(calls("ShowConsentForm") + calls("PreloadRewardedInterstitial") + calls("ShowPreloadedInterstitial"), 0);
    // A showing that never reached the plug-in must not be counted, or a later reward message
    // could be paid for it.
    EXPECT_EQ(JavaMessageHandler::showingsAwaitingReward, 0);
}
