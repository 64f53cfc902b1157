#pragma once
// The scenario report: current scene, game time, the whole store with types, the event record and
// the active objects with what their behaviours expose.
#include <filesystem>

#include "engine/core/json.h"
#include "engine/core/world.h"
#include "engine/store/store.h"

namespace app {

// A float as its shortest decimal form that reads back as the same float (0.7f prints as 0.7,
// not 0.699999988), so reports and replays stay short and exact; 0 for what is not finite.
double shortest(float f);

engine::json::Value buildReport(engine::World& world, const engine::Store& store);
// One object as reports list it: name, tag, active, position and inspected fields.
engine::json::Value objectJson(engine::GameObject& o);
// A store value as reports print it: {"int": 3}, {"float": 0.7}, {"string": "x"}.
engine::json::Value storeValueJson(const engine::StoreValue& v);
// Writes atomically (temporary file, then rename) so a reader never sees half a report.
void writeReport(const engine::json::Value& report, const std::filesystem::path& file);

}  // namespace app
