#pragma once
// The demo's own player: once the launcher is free it pulls it with a quick flick to the right,
// through the same scripted input a scenario uses, so the demo plays exactly like a person would.
#include "engine/core/behaviour.h"
#include "engine/input/scripted_input.h"

namespace app {

struct DemoPilot : engine::Behaviour {
    engine::ScriptedInput* input = nullptr;
    float pullAt = 2.8f;        // seconds after the scene load
    float pullSeconds = 0.12f;  // how long the flick takes
    float pullPixels = 640;     // how far it goes
    bool pulled = false;

    void update() override;
};

}  // namespace app
