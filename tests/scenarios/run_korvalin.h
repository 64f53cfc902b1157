#pragma once
// Runs build/korvalin with an argument vector and collects its exit status and error output.
#include <string>
#include <vector>

#include "engine/core/json.h"

namespace testing_support {

struct RunResult {
    int status = -1;     // exit status, or -1 when it did not exit normally
    std::string err;     // standard error
    std::string out;     // standard output (the console log)
};

RunResult runKorvalin(const std::vector<std::string>& args);
// Runs a scenario file (under tests/scenarios/files) and parses its report.
engine::json::Value runScenarioReport(const std::string& file, RunResult* result = nullptr);
// Writes text to a fresh temporary file and returns its path.
std::string tempFile(const std::string& name, const std::string& text);

// Report helpers.
const engine::json::Value* storeValue(const engine::json::Value& report, const std::string& key);
std::vector<const engine::json::Value*> eventsOfKind(const engine::json::Value& report, const std::string& kind);
// The object `name` in the snapshot event labelled `label`; nullptr when either is not there.
const engine::json::Value* snapshotObject(const engine::json::Value& report, const std::string& label,
                                          const std::string& name);
// That object was in the snapshot and active.
bool activeIn(const engine::json::Value& report, const std::string& label, const std::string& name);
// The text field `field` that object showed in that snapshot; "?" when it is missing or not text.
std::string textIn(const engine::json::Value& report, const std::string& label, const std::string& name,
                   const std::string& field);

}  // namespace testing_support
