#pragma once
// Rewarded videos and the advertising consent, through the plug-in bridge (engine::AdsBridge).
//
// The calls go out through AdvertisementHandler; the plug-in's answers come back as messages to
// the persistent JavaMessageHandler. A reward is paid into "Exp" only for a showing the game
// itself started, once per showing, and only when its amount is a plain decimal number within
// kMaxReward: a message from outside the game must not be able to mint experience points.
//
// On the desktop the stand-in's consent form and videos are drawn by AdScreens (on the
// JavaMessageHandler's object): a consent question with two answers, and a short reel of the
// game's own tops with a countdown and a "Skip" button; only a reel watched to its end pays.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/platform/services/ads_bridge.h"
#include "engine/platform/services/local_ads_bridge.h"

namespace game {

struct AdvertisementHandler {
    AdvertisementHandler() = delete;
    static inline engine::AdsBridge::Object pluginInstance{};
    static inline engine::AdsBridge::Object currActivity{};
    static inline bool setupped = false;

    static void SetupEnvironment();
    static void InstantiateDefault();
    static void EnableAds();
    static void ShowConsentForm();
    static void PreloadRewardedInterstitial();
    static void ShowPreloadedInterstitial(bool rewarded);
    static void ShareS();
    // A new run (tests): forgets the plug-in objects.
    static void reset();
};

class JavaMessageHandler : public engine::Behaviour {
public:
    static inline bool rewardedInterstitialPreloaded = false;
    // Told the amount of each reward after it has been credited. Add returns an id for removal.
    static int addRewardListener(std::function<void(int)> f);
    static void removeRewardListener(int id);
    // Rewarded showings started and not paid yet.
    static inline int showingsAwaitingReward = 0;
    static constexpr int kMaxReward = 1000;

    void awake() override;
    void onDestroy() override;

    // The plug-in's messages.
    void SetConsent(const std::string& answer);
    void SetExp(const std::string& amount);
    void RewardedAdLoaded(const std::string& flag);
    void receive(const std::string& operation, const std::string& text);

    // A decimal integer 1..kMaxReward (surrounding white space allowed), or nothing.
    static std::optional<int> parseReward(std::string_view text);

private:
    struct Listener {
        int id;
        std::function<void(int)> fn;
    };
    static inline std::vector<Listener> listeners_;
    static inline int nextListener_ = 0;
};

// Makes the advertising manager and the persistent receiver when a scene needs them.
class AdvertisementManager : public engine::Behaviour {
public:
    void awake() override;
};

class RewardedAds : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> button;
    void start() override;
    void onEnable() override;
    void update() override;
    static bool IsPreloaded();
    void Preload();
    void PreloadDelayed(float delay);
    void ShowAd();
    const engine::Invocables& invocables() const override;

private:
    void offer();
};

class RewardedAdsMarket : public engine::Behaviour {
public:
    engine::Ref<RewardedAds> rewardedAds;
    std::string clip = "ButtonClick";
    engine::Color pressed{0.95f, 0.75f, 0.2f, 1};
    engine::Color unPressed{0.25f, 0.65f, 0.35f, 1};
    engine::Ref<engine::GameObject> visualButton;
    // The screen's keyboard and pad press of the button (its focus and Enter), when it has one.
    std::function<bool()> keyboardPress;
    void update() override;
    void ResetColors();
};

class ShowInterstitial : public engine::Behaviour {
public:
    void start() override;
};

class Share : public engine::Behaviour {
public:
    void awake() override;
};

// What the desktop stand-in shows: the consent question and the rewarded reel.
class AdScreens : public engine::Behaviour, public engine::LocalAdsBridge::Presenter {
public:
    static constexpr float kReelSeconds = 6.0f;
    void awake() override;
    void onDestroy() override;
    void update() override;
    void onGui() override;
    void inspect(engine::Inspector& in) const override;

    void showConsentForm(std::function<void(std::string answer)> done) override;
    void showRewardedVideo(std::function<void(bool watched)> done) override;

    bool consentOpen() const { return bool(consent_); }
    bool reelOpen() const { return bool(reel_); }
    float reelLeft() const { return reelLeft_; }

    // What the dialog's buttons and the reel's end do.
    void answerConsent(const char* answer);
    void endReel(bool watched);

private:
    std::function<void(std::string)> consent_;
    std::function<void(bool)> reel_;
    float reelLeft_ = 0;
    float reelTime_ = 0;
    int consentFocus_ = 0;  // 0 Accept, 1 Decline
};

namespace services {
inline constexpr const char* kJavaMessageHandlerName = "JavaMessageHandler";
// The receiver and its screens, made once per run (a menu scene calls it).
void ensureAdvertising(engine::World& world);
// The consent question the options screen's entry and the title screen's first visit ask.
void askConsent(engine::World& world);
// The title screen's rule: with a stored answer, the plug-in is told it again on every visit.
void titleVisit();
}  // namespace services

}  // namespace game
