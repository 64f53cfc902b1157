/*
 * Draws the result window's save button and hands its click to two callbacks that the app installs
 * through setHooks. One static Hooks object holds them together with the last saved name, so until
 * a saver is set available() is false and saveButton draws nothing.
 */
#include "game/ui/windows/replay_save.h"

#include "engine/ui/gui.h"
#include "engine/ui/toast.h"

namespace game::replays {

namespace {
struct Hooks {
    Current current;
    Saver save;
    std::string lastSaved;  // the replay kept last, so its button says it is done
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
}  // namespace

void setHooks(Current current, Saver save) {
    hooks().current = std::move(current);
    hooks().save = std::move(save);
    hooks().lastSaved.clear();
}

bool available() { return bool(hooks().save); }

void saveButton(engine::Rect r) {
    Hooks& h = hooks();
    if (!h.save || !h.current) return;
    const std::optional<std::string> now = h.current();
    const bool saved = now && *now == h.lastSaved;
    if (!engine::gui::button(r, saved ? "Replay saved" : "Save replay") || saved) return;
    if (!now) {
        engine::ui::toast("The replay is not ready yet", 2);
        return;
    }
    if (auto kept = h.save()) {
        // Keeps the name from current(), not the one save() returned, because the label compares
        // against current().
        h.lastSaved = *now;
        engine::ui::toast("Replay saved: " + *kept, 3);
    } else {
        engine::ui::toast("The replay could not be saved", 3);
    }
}

}  // namespace game::replays
