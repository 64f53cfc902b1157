#pragma once
// The desktop's stand-in for the advertising and consent plug-in. It has the plug-in's methods
// with their argument kinds and answers as the plug-in does, one frame later:
//   "RequestHandler"(int, activity)                 no answer
//   "ShowConsentForm"(activity)                     "SetConsent" with the consent answer
//   "PreloadRewardedInterstitial"(activity, text)   "RewardedAdLoaded" "1" (or "0" without fill)
//   "ShowPreloadedInterstitial"(activity, bool)     "SetExp" with the reward, when a video was
//                                                   loaded and the showing is rewarded
//   "Share"(activity)                               no answer
// No video is played: a showing ends at once. Scenarios replace answers with queueAnswer().
//
// Add it to the world as a module so that messages arrive at the start of the next frame; the game
// finds it with world.module<engine::AdsBridge>().
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/services/ads_bridge.h"

namespace engine {

class LocalAdsBridge : public AdsBridge, public Module {
public:
    // Something the player sees in place of the plug-in's own consent form and videos: the game
    // draws them. Each request is answered exactly once through its callback (the consent text;
    // whether the video was watched to its end). Without a presenter, or for a call a scripted
    // answer covers, the stand-in answers by itself as described above.
    class Presenter {
    public:
        virtual ~Presenter() = default;
        virtual void showConsentForm(std::function<void(std::string answer)> done) = 0;
        virtual void showRewardedVideo(std::function<void(bool watched)> done) = 0;
    };
    void setPresenter(Presenter* p) { presenter_ = p; }
    Presenter* presenter() const { return presenter_; }

    // What the stand-in answers by itself.
    void setConsentAnswer(std::string answer) { consent_ = std::move(answer); }  // default "false"
    void setFill(bool videosAvailable) { fill_ = videosAvailable; }              // default true
    void setReward(int exp) { reward_ = exp; }                                   // default 50

    // The next call of `method` is answered with this message instead of the stand-in's own
    // (the call itself still takes effect). Queued answers are used in order.
    void queueAnswer(std::string method, std::string operation, std::string text);
    // The next call of `method` gets no answer at all.
    void queueSilence(std::string method);

    bool videoLoaded() const { return loaded_; }

    void frameBegin(World&) override { pump(); }

protected:
    Object makePlugin() override { return Object{1}; }
    Object fetchActivity() override { return Object{2}; }
    bool invoke(std::string_view method, const std::vector<Arg>& args, std::string* why) override;

private:
    using Message = std::optional<std::pair<std::string, std::string>>;
    void answer(std::string_view method, Message own);

    std::string consent_ = "false";
    bool fill_ = true;
    int reward_ = 50;
    bool loaded_ = false;
    bool scripted(std::string_view method) const;
    std::map<std::string, std::deque<Message>, std::less<>> scripted_;
    Presenter* presenter_ = nullptr;
};

}  // namespace engine
