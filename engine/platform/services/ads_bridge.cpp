/*
 * Carries calls from the game to the advertising plug-in and messages back. Calls go straight
 * through invoke, which a subclass supplies, and are recorded with their outcome. Messages enter
 * through post, wait in queue_ and reach the receiver in pump, so receiver and recording run on
 * the main loop whichever thread posted. createPlugin has to succeed before call can work.
 */
#include "engine/platform/services/ads_bridge.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Without a current world the entry is dropped, so the bridge also works outside a running game.
void record(json::Object fields) {
    if (World::hasCurrent()) World::current().record("ad", json::Value(std::move(fields)));
}

std::string clip(std::string_view s, size_t n) { return std::string(s.substr(0, n)); }

// Names from the plug-in go into log lines only with their control characters replaced.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s.substr(0, AdsBridge::kMaxOperation)) out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    return out;
}

}  // namespace

AdsBridge::Object AdsBridge::createPlugin() {
    plugin_ = makePlugin();
    record({{"call", json::Value("create")}, {"ok", json::Value(bool(plugin_))}});
    if (!plugin_) log::warn("The advertising plug-in is not available");
    return plugin_;
}

AdsBridge::Object AdsBridge::currentActivity() {
    activity_ = fetchActivity();
    record({{"call", json::Value("currentActivity")}, {"ok", json::Value(bool(activity_))}});
    return activity_;
}

json::Value AdsBridge::describe(const std::vector<Arg>& args) const {
    json::Array out;
    for (const Arg& a : args) {
        if (auto* i = std::get_if<int>(&a)) out.emplace_back(*i);
        else if (auto* b = std::get_if<bool>(&a)) out.emplace_back(*b);
        else if (auto* s = std::get_if<std::string>(&a)) out.emplace_back(clip(*s, 256));
        else {
            Object o = std::get<Object>(a);
            // Objects are recorded by role, not by id. The check of o itself keeps an empty object
            // from matching a plugin_ or activity_ that is still empty and being named after it.
            out.emplace_back(o == activity_ && o ? "activity" : o == plugin_ && o ? "plugin" : "object");
        }
    }
    return json::Value(std::move(out));
}

bool AdsBridge::call(std::string_view method, std::vector<Arg> args) {
    std::string why;
    bool ok = false;
    // Without a plug-in object invoke is not reached, but the failed call still gets its log line
    // and record below.
    if (!plugin_) why = "no plug-in object";
    else ok = invoke(method, args, &why);
    json::Object fields{{"call", json::Value(clip(method, kMaxOperation))},
                        {"args", describe(args)},
                        {"ok", json::Value(ok)}};
    if (!ok) {
        fields.emplace_back("reason", json::Value(why));
        log::warn("Advertising plug-in call " + printable(method) + " failed: " + why);
    }
    record(std::move(fields));
    return ok;
}

void AdsBridge::post(std::string operation, std::string text, double delaySeconds) {
    // The limits are inclusive: an operation of 64 bytes passes, one of 65 is dropped.
    if (operation.empty() || operation.size() > kMaxOperation || text.size() > kMaxText) {
        // Recording belongs to the main loop, so even a refusal goes through the queue.
        size_t size = text.size();
        // Only the clipped name and the size are captured, so an oversized text is not kept in the
        // queue.
        queue_.post([op = clip(operation, kMaxOperation), size] {
            log::warn("Dropped a message from the advertising plug-in: \"" + printable(op) + "\" with " +
                      std::to_string(size) + " bytes");
            record({{"message", json::Value(op)}, {"dropped", json::Value(true)}});
        });
        return;
    }
    // Reading the clock is for the main loop only; a plug-in thread posts without delay.
    double notBefore = delaySeconds > 0 ? services::mainLoopNow() + delaySeconds : 0;
    // Both strings are moved into the task, so the caller's thread shares nothing with the later
    // delivery. A delay of zero or less gives notBefore = 0, due at the next pump.
    queue_.post([this, op = std::move(operation), t = std::move(text)] { deliver(op, t); }, notBefore);
}

void AdsBridge::pump() { queue_.pump(services::mainLoopNow()); }

// The record keeps at most 256 bytes of the text, while the receiver gets all of it.
void AdsBridge::deliver(const std::string& operation, const std::string& text) {
    record({{"message", json::Value(operation)}, {"text", json::Value(clip(text, 256))}});
    if (receiver_) receiver_(operation, text);
    else log::info("A message from the advertising plug-in had no receiver: " + printable(operation));
}

}  // namespace engine
