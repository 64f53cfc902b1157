#pragma once
// Plays a scenario headless: fixed frame time, seeded random generator, scripted input, and a
// report at the end.
#include <filesystem>
#include <string>

#include "app/scenario.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/store/store.h"

namespace app {

struct ScenarioRun {
    engine::World& world;
    engine::Store& store;
    engine::ScriptedInput& input;
    // Counts "outcome" steps whose played outcome differs from the recorded one (replays).
    int* outcomeMismatches = nullptr;
};

// Runs every step; throws ScenarioError for a step that cannot be carried out (a missing object,
// an unknown scene), naming the step's line.
void runScenario(const Scenario& s, const ScenarioRun& run, const std::string& fileName);

}  // namespace app
