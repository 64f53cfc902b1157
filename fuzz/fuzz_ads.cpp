// The advertising plug-in runs outside the game and answers with messages (an operation and one
// text). Whatever it sends, and in whatever order with the player's own presses, the game must not
// crash, must pay experience only for showings it started (at most one reward of 1 to kMaxReward
// each, all of it in the store), and must not leave a screen holding the keys once it is closed.
//
// An input is a list of lines, each one step followed by a frame:
//   >OP<tab>TEXT   the plug-in sends OP with TEXT (\n \t \\ and \xHH decoded); <OP... a second later
//   s  the player presses the offer of a rewarded video     w / k  the reel is watched / skipped
//   c  the consent question is asked    y / n  it is answered yes / no    t  the title is visited
//   p  a video is preloaded    0..9  that many more frames    anything else: just the frame
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/services/local_ads_bridge.h"
#include "engine/store/store.h"
#include "game/services/ads.h"
#include "game/services/modal.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace {

using game::AdScreens;
using game::AdvertisementHandler;
using game::JavaMessageHandler;
using game::RewardedAds;

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'n') out += '\n';
        else if (c == 't') out += '\t';
        else if (c == 'x' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else out += c;
    }
    return out;
}

int successfulRewardedShowings(engine::World& world) {
    int n = 0;
    for (const auto& e : world.events().events()) {
        if (e.kind != "ad") continue;
        const auto* call = e.fields.find("call");
        const auto* ok = e.fields.find("ok");
        const auto* args = e.fields.find("args");
        if (call && call->asString() == "ShowPreloadedInterstitial" && ok && ok->asBool() && args &&
            args->asArray().size() == 2 && args->asArray()[1].isBool() && args->asArray()[1].asBool())
            ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::info("fuzzing the advertising plug-in's messages");
    spdlog::set_level(spdlog::level::off);  // every refused message warns; millions of lines help nobody
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    engine::Store store;  // memory only
    engine::setStore(&store);
    game::StateManager::reset();
    AdvertisementHandler::reset();
    {
        engine::World world;
        auto input = std::make_shared<engine::Input>();
        auto bridge = std::make_shared<engine::LocalAdsBridge>();
        world.addModule(input);
        world.addModule(bridge);
        RewardedAds* ads = nullptr;
        world.build([&] {
            game::services::ensureAdvertising(world);
            engine::GameObject& offer = world.create("Offer");
            ads = &offer.add<RewardedAds>();
            ads->button = &world.create("FreeExpButton");
        });
        auto* screens = world.find(game::services::kJavaMessageHandlerName)->getComponent<AdScreens>();
        int64_t paid = 0;
        int payments = 0;
        JavaMessageHandler::addRewardListener([&](int n) {
            if (n < 1 || n > JavaMessageHandler::kMaxReward) __builtin_trap();
            paid += n;
            ++payments;
        });
        world.frame(1.0 / 60);

        std::string_view text(reinterpret_cast<const char*>(data), size);
        int frames = 0;
        while (!text.empty() && frames < 2000) {
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            int extra = 0;
            if (!line.empty()) {
                const char cmd = line.front();
                std::string_view rest = line.substr(1);
                if (cmd == '>' || cmd == '<') {
                    const size_t tab = rest.find('\t');
                    bridge->post(unescape(rest.substr(0, tab)),
                                 tab == std::string_view::npos ? std::string() : unescape(rest.substr(tab + 1)),
                                 cmd == '<' ? 1.0 : 0.0);
                } else if (cmd == 's') ads->ShowAd();
                else if (cmd == 'w') screens->endReel(true);
                else if (cmd == 'k') screens->endReel(false);
                else if (cmd == 'c') game::services::askConsent(world);
                else if (cmd == 'y') screens->answerConsent("true");
                else if (cmd == 'n') screens->answerConsent("false");
                else if (cmd == 't') game::services::titleVisit();
                else if (cmd == 'p') ads->Preload();
                else if (cmd >= '0' && cmd <= '9') extra = (cmd - '0') * 10;
            }
            for (int i = 0; i <= extra; ++i, ++frames) world.frame(1.0 / 60);

            if (JavaMessageHandler::showingsAwaitingReward < 0) __builtin_trap();
            if (payments > successfulRewardedShowings(world)) __builtin_trap();  // paid for a showing nobody started
            if (store.getInt(game::keys::kExp) != std::min<int64_t>(paid, INT32_MAX)) __builtin_trap();
        }
        // Once both of its screens are closed, the keys belong to the scene again.
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
        if (!screens->consentOpen() && !screens->reelOpen() && game::services::modalOpen()) __builtin_trap();
    }
    AdvertisementHandler::reset();
    engine::setStore(nullptr);
    return 0;
}
