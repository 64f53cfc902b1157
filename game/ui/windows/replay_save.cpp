#include "game/ui/windows/replay_save.h"

namespace game::replays {

namespace {
Saver& saver() {
    static Saver s;
    return s;
}
}  // namespace

void setSaver(Saver s) { saver() = std::move(s); }
bool available() { return bool(saver()); }
std::optional<std::string> saveLast() { return saver() ? saver()() : std::nullopt; }

}  // namespace game::replays
