/*
 * Keeps the bounded event record and forwards text to spdlog; logLine does both, but adds to the
 * record only while a world is current.
 */
#include "engine/core/log.h"

#include <spdlog/spdlog.h>

#include "engine/core/world.h"

namespace engine {

void EventLog::record(double t, std::string kind, json::Value fields) {
    // Drops the oldest 20,000 at once, so that a full record does not shift the whole vector on
    // each call.
    if (events_.size() >= kLimit) events_.erase(events_.begin(), events_.begin() + kLimit / 10);
    if (!fields.isObject()) fields = json::Value(json::Object{});
    events_.push_back({t, std::move(kind), std::move(fields)});
}

namespace log {
// The fixed "{}" format prints braces inside text literally.
void info(std::string_view text) { spdlog::info("{}", text); }
void warn(std::string_view text) { spdlog::warn("{}", text); }
void error(std::string_view text) { spdlog::error("{}", text); }
}  // namespace log

void logLine(std::string_view text) {
    spdlog::info("{}", text);
    if (World::hasCurrent()) {
        json::Value f(json::Object{});
        f.set("text", json::Value(std::string(text)));
        World::current().record("log", std::move(f));
    }
}

}  // namespace engine
