/*
 * Plays the plug-in's side of the ads bridge on the desktop. A call is first checked against a
 * table of method signatures, then carried out on a few flags, and its result is posted as a
 * message that the next pump hands to the receiver. Two things can take the place of the built-in
 * answer: a scripted entry queued for that method, which wins, or a presenter that shows something
 * and answers through its callback.
 */
#include "engine/platform/services/local_ads_bridge.h"

#include <vector>

namespace engine {
namespace {

enum class Kind { Int, Bool, Text, Activity };

struct Signature {
    std::string_view method;
    std::vector<Kind> args;
};

const Signature kMethods[] = {
    {"RequestHandler", {Kind::Int, Kind::Activity}},
    {"ShowConsentForm", {Kind::Activity}},
    {"PreloadRewardedInterstitial", {Kind::Activity, Kind::Text}},
    {"ShowPreloadedInterstitial", {Kind::Activity, Kind::Bool}},
    {"Share", {Kind::Activity}},
};

// An activity argument must be non-zero and equal to the one the bridge holds, so while none has
// been fetched each call that takes an activity is refused.
bool matches(const AdsBridge::Arg& a, Kind k, AdsBridge::Object activity) {
    switch (k) {
        case Kind::Int: return std::holds_alternative<int>(a);
        case Kind::Bool: return std::holds_alternative<bool>(a);
        case Kind::Text: return std::holds_alternative<std::string>(a);
        case Kind::Activity: {
            auto* o = std::get_if<AdsBridge::Object>(&a);
            return o && *o && *o == activity;
        }
    }
    return false;
}

}  // namespace

void LocalAdsBridge::queueAnswer(std::string method, std::string operation, std::string text) {
    scripted_[std::move(method)].emplace_back(std::make_pair(std::move(operation), std::move(text)));
}

void LocalAdsBridge::queueSilence(std::string method) {
    // An empty entry still uses up one call, which is how answer() tells silence from having no
    // script.
    scripted_[std::move(method)].emplace_back(std::nullopt);
}

bool LocalAdsBridge::scripted(std::string_view method) const {
    auto it = scripted_.find(method);
    return it != scripted_.end() && !it->second.empty();
}

// A scripted entry replaces `own` even when it is empty; nothing is posted then.
void LocalAdsBridge::answer(std::string_view method, Message own) {
    auto it = scripted_.find(method);
    if (it != scripted_.end() && !it->second.empty()) {
        own = std::move(it->second.front());
        it->second.pop_front();
    }
    if (own) post(std::move(own->first), std::move(own->second));
}

bool LocalAdsBridge::invoke(std::string_view method, const std::vector<Arg>& args, std::string* why) {
    const Signature* sig = nullptr;
    for (const auto& s : kMethods)
        if (s.method == method) sig = &s;
    if (!sig) {
        *why = "the plug-in has no such method";
        return false;
    }
    bool fits = args.size() == sig->args.size();
    // The size comparison comes first, so sig->args[i] stays in range; the loop stops at the first
    // mismatch.
    for (size_t i = 0; fits && i < args.size(); ++i)
        fits = matches(args[i], sig->args[i], activity());
    if (!fits) {
        *why = "arguments do not match the method";
        return false;
    }

    if (method == "ShowConsentForm" && presenter_ && !scripted(method)) {
        presenter_->showConsentForm([this](std::string answer) { post("SetConsent", std::move(answer)); });
    } else if (method == "ShowConsentForm") {
        answer(method, std::make_pair(std::string("SetConsent"), consent_));
    } else if (method == "PreloadRewardedInterstitial") {
        loaded_ = fill_;
        answer(method, std::make_pair(std::string("RewardedAdLoaded"), std::string(fill_ ? "1" : "0")));
    } else if (method == "ShowPreloadedInterstitial") {
        bool rewarded = std::get<bool>(args[1]);
        bool shown = loaded_;
        // A showing uses up the loaded video, also when the answer is scripted, so a second
        // showing without a new preload earns nothing.
        loaded_ = false;
        if (shown && presenter_ && !scripted(method)) {
            // Copied now, so a setReward() call while the video is on screen does not change what
            // this showing pays.
            const int exp = reward_;
            presenter_->showRewardedVideo([this, rewarded, exp](bool watched) {
                if (watched && rewarded) post("SetExp", std::to_string(exp));
            });
            return true;
        }
        Message reward;
        if (shown && rewarded) reward = std::make_pair(std::string("SetExp"), std::to_string(reward_));
        answer(method, std::move(reward));
    } else {
        answer(method, std::nullopt);  // RequestHandler, Share
    }
    return true;
}

}  // namespace engine
