#pragma once
// A window with every immediate-mode control and a toast: for a showcase scene ("uidemo") and the
// screenshot check of the interface. It lays out like the game's option windows (reference screen
// 640 x 360, layout scale), so it also shows how those windows look on the current screen.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::ui {

struct WidgetDemoState {
    Vector2 scroll{0, 0};
    bool music = true;
    bool vibration = false;
    float volume = 0.7f;
    float sensitivity = 1.0f;
    int rowPresses = 0;
    bool open = true;  // "Close" hides the window; "Open" brings it back
};

// Draws the demo; call inside onGui.
void drawWidgetDemo(WidgetDemoState& state);

// A canvas of retained controls (label, toggle, slider, dropdowns, a button that shows the toast)
// on the right of the screen; returns the canvas object.
GameObject& buildKitDemo(World& world);

class WidgetDemo : public Component {
public:
    WidgetDemoState state;
    // Shown once at start; empty for none.
    std::string startToast = "Select a Stadium first";
    float startToastSeconds = 1;

    void start() override;
    void onGui() override { drawWidgetDemo(state); }
};

}  // namespace engine::ui
