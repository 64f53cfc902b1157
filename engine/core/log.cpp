/*
 * Sends log lines through one spdlog logger and keeps the bounded list of events. The logger is
 * also installed as spdlog's default, which is how info(), warn() and error() reach it, while
 * keepInFile() adds a file sink to that same object. logLine() feeds both the log and the current
 * world's record.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/world.h"

namespace engine {

void EventLog::record(double t, std::string kind, json::Value fields) {
    // Drops 20000 events at once, so the rest are shifted once in 20000 records and not at each
    // one.
    if (events_.size() >= kLimit) events_.erase(events_.begin(), events_.begin() + kLimit / 10);
    if (!fields.isObject()) fields = json::Value(json::Object{});
    events_.push_back({t, std::move(kind), std::move(fields)});
}

namespace log {

namespace {
// Log lines go to standard error, so that the standard output of the tools and the headless
// runs carries their results alone.
std::shared_ptr<spdlog::logger> makeLogger() {
    auto logger = std::make_shared<spdlog::logger>("korvalin", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    spdlog::set_default_logger(logger);
    return logger;
}
spdlog::logger& logger() {
    static std::shared_ptr<spdlog::logger> l = makeLogger();
    return *l;
}
// The functions below use spdlog's default logger and never call logger(), so it has to be
// installed before they run.
[[maybe_unused]] const bool kMadeAtStart = (logger(), true);
}  // namespace

bool keepInFile(const std::filesystem::path& file, int keep) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Starts at the oldest so that no log is overwritten before it has moved: with keep 3, file.1
    // becomes file.2, then file becomes file.1.
    for (int i = keep - 1; i >= 1; --i) {
        auto from = i == 1 ? file : std::filesystem::path(file.string() + "." + std::to_string(i - 1));
        std::filesystem::rename(from, file.string() + "." + std::to_string(i), ec);  // missing: nothing to move
    }
    try {
        // The true empties a file that is still there.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
        logger().sinks().push_back(sink);
        logger().flush_on(spdlog::level::warn);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        logger().warn("no log file {}: {}", file.string(), e.what());
        return false;
    }
}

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
