#pragma once
// Game time. Scaled time drives updates, fixed steps and scaled waits; real time does not scale.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;                 // scaled seconds since start, at the start of this frame
    float deltaTime = 0;             // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    double realDeltaTime = 0;        // the frame time exactly as World::frame got it (replays)
    double fixedTime = 0;            // scaled time of the last fixed step
    float fixedDeltaTime = 0.033f;   // physics step; may be changed at any moment
    float timeScale = 1.0f;
    double timeSinceLevelLoad = 0;
    double levelLoadTime = 0;
    double realtimeSinceStartup = 0;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;        // deltaTime reads fixedDeltaTime inside fixedUpdate

    static constexpr float maximumDeltaTime = 0.333f;  // at most this much scaled time per frame

    // What behaviours read as "the frame's delta": the fixed step inside fixedUpdate.
    float delta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
