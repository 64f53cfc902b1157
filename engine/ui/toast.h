#pragma once
// Toast messages: a short text over everything for a number of seconds ("Select a Stadium first"
// for 1 s). Toasts are shown one after another in the order asked for; each is recorded in the
// world's event log as kind "toast" with the fields "text" and "seconds" when it is asked for.
#include <string_view>

namespace engine {
class World;
}

namespace engine::ui {

// On the current world.
void toast(std::string_view text, float seconds);
void toast(World& world, std::string_view text, float seconds);

}  // namespace engine::ui
