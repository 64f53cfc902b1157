#pragma once
// The result window's "Save replay": the app records replays (it owns the files); the window only
// asks it to keep the last one for good.
#include <functional>
#include <optional>
#include <string>

namespace game::replays {

// Keeps the replay of the match just finished; its file name, or nothing when there is none.
using Saver = std::function<std::optional<std::string>()>;
void setSaver(Saver s);
bool available();
std::optional<std::string> saveLast();

}  // namespace game::replays
