#pragma once
// A headless world with input and the interface, and a component whose onGui runs a test's code.
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/interface.h"

namespace uitest {

struct GuiProbe : engine::Component {
    std::function<void()> draw;
    void onGui() override {
        if (draw) draw();
    }
};

struct UiWorld {
    engine::World world;
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
    std::shared_ptr<engine::Interface> ui = std::make_shared<engine::Interface>();
    GuiProbe* probe = nullptr;

    explicit UiWorld(int w = 1280, int h = 720) {
        world.device().screenWidth = w;
        world.device().screenHeight = h;
        world.addModule(input);
        world.addModule(ui);
        probe = &world.create("probe").addComponent<GuiProbe>();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60.0);
    }
    // The scripted pointer takes bottom-left pixels; interface rectangles are top-left.
    engine::Vector2 flip(float x, float yTop) {
        return {x, float(world.device().screenHeight) - yTop};
    }
    // Press and release at a point given from the top-left, then let the frames run.
    void click(float x, float yTop) {
        input->scripted().pointerDown(flip(x, yTop));
        input->scripted().pointerUp(flip(x, yTop));
        frame(3);
    }
};

}  // namespace uitest
