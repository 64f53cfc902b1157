#pragma once
// Scenario files: a scene, a seed, a frame time, a screen size, a starting store and a list of
// steps (docs/scenarios.md). Parsing checks every field up front, so that a bad file is refused
// with its line and field before anything runs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"
#include "engine/store/store.h"

namespace app {

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Step {
    std::string kind;   // "wait", "tap", "pointer", ...
    int line = 0;       // where the step stands in the file
    int index = 0;      // 1-based position in "steps"
    engine::json::Value body;  // the validated step object
};

struct Scenario {
    std::optional<std::string> scene;  // default: build index 0
    uint64_t seed = 1;
    double frame = 1.0 / 60.0;
    int screenWidth = 1280, screenHeight = 720;
    std::vector<engine::StoreEntry> store;
    std::vector<Step> steps;
};

// Throws ScenarioError with "FILE:LINE: message" text.
Scenario parseScenario(const std::string& text, const std::string& fileName);
Scenario loadScenario(const std::filesystem::path& file);

// Helpers shared with the runner for reading validated steps.
engine::Vector2 vec2(const engine::json::Value& v);
engine::Vector3 vec3(const engine::json::Value& v);
// A typed store value {"int": 3} / {"float": 0.5} / {"string": "x"}.
engine::StoreValue storeValue(const engine::json::Value& v, const std::string& where);

}  // namespace app
