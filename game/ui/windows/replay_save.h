#pragma once
// The result window's "Save replay": the app records replays (it owns the files); the window only
// asks it to keep the stadium's replay for good.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace game::replays {

// The current stadium's replay (its file name), or nothing while there is none yet.
using Current = std::function<std::optional<std::string>()>;
// Keeps that replay for good; the kept file's name, or nothing when it failed.
using Saver = std::function<std::optional<std::string>()>;
void setHooks(Current current, Saver save);
bool available();

// The "Save replay" button: keeps the replay and says so; once kept it reads "Replay saved".
void saveButton(engine::Rect r);

}  // namespace game::replays
