/*
 * Lets Enter press a window's single button, comparing frame numbers between calls to tell a
 * window that stayed open from one just reopened.
 */
#include "game/ui/windows/lone_button.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/interface.h"

namespace game::ui {

bool LoneButtonKey::pressed(engine::World& world) {
    const uint64_t frame = world.time().frameCount;
    const bool stillOpen = drawn_ && lastFrame_ + 1 == frame;
    drawn_ = true;
    lastFrame_ = frame;
    if (!stillOpen || !engine::Input::getKeyDown(engine::Key::Enter)) return false;
    const engine::Interface* in = world.module<engine::Interface>();
    // Without an interface module there is no focused choice to respect.
    return !in || in->focusedControl().empty();
}

}  // namespace game::ui
