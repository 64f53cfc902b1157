#pragma once
#include <filesystem>
// The engine's log and the event record that scenario reports print.
//
// logLine() is for the game's fixed log lines ("score submission successful"): they go to the
// console log and into the event record as kind "log". Other modules record their own kinds
// ("toast", "achievement", "http", ...).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"

namespace engine {

struct Event {
    double t = 0;
    std::string kind;
    json::Value fields;  // object; "t" and "kind" are added when printed
};

class EventLog {
public:
    void record(double t, std::string kind, json::Value fields = json::Value(json::Object{}));
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Bounded so that an endless run cannot eat memory; the oldest events are dropped.
    static constexpr size_t kLimit = 200000;

private:
    std::vector<Event> events_;
};

namespace log {
// Also writes the log into `file`, after moving the earlier runs' logs along (file.1, file.2, ...)
// so that the last `keep` runs are kept. False when the file cannot be opened; the log then
// goes on to standard error alone.
bool keepInFile(const std::filesystem::path& file, int keep = 3);
void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);
}  // namespace log

// A fixed game log line: console plus the current world's event record.
void logLine(std::string_view text);

}  // namespace engine
