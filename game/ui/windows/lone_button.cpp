#include "game/ui/windows/lone_button.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/interface.h"

namespace game::ui {

bool enterPressesLoneButton(engine::World& world) {
    if (!engine::Input::getKeyDown(engine::Key::Enter)) return false;
    const engine::Interface* in = world.module<engine::Interface>();
    return !in || in->focusedControl().empty();
}

}  // namespace game::ui
