#pragma once
// The floor of the cube stadium. Every cube carries MarchingCube: while something stands on it
// (in its trigger volume) it rises and takes the highlight colour; three frames after the last
// thing has left it sinks back and returns to its base colour. MarchingCubesManager picks a new
// pair of colours from its palette every few seconds and hands it to the cubes one per frame,
// so the change sweeps across the floor.
//
// A cube with a kinematic body on its object moves through it, so that a top standing on a
// rising cube is carried up (the solver sees the cube's speed) instead of being pushed out of a
// face that has already risen into it.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"

namespace game {

// Unity-style smooth step: from + (to - from) * (3t^2 - 2t^3), t clamped to 0..1.
float smoothStep(float from, float to, float t);

struct MarchingCube : engine::Behaviour {
    engine::Ref<engine::Transform> tr;
    engine::Material* mat = nullptr;  // the cube's own material (its renderer's copy)
    engine::Color startCol;           // the base colour it returns to
    engine::Color riseCol;            // the highlight while something is on it
    engine::Color color;              // the next base colour, taken by RandomizeColors
    int32_t stat = 0;                 // 1 while something is on it, and for three frames after
    float offset = 0.5f;

    static constexpr float kRaised = 0.32f, kRest = -0.1f;
    static constexpr float kRiseStep = 0.15f, kSinkStep = 0.12f, kColourStep = 0.2f;
    static constexpr float kInterval = 0.04f;
    static constexpr int kLeaveFrames = 3;
    // The cube glows a little in its own colour the higher it stands.
    static constexpr float kGlow = 0.55f;

    void awake() override;
    void start() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void inspect(engine::Inspector& in) const override;

    void SetColor();
    void RandomizeColors();
    engine::Routine left();

    const engine::Invocables& invocables() const override;

    // The local height the cube is moving to (its transform reaches it at the next physics step
    // when it moves through a body).
    float height() const { return height_; }

private:
    void moveTowards(float height, float heightStep, engine::Color colour);
    void place(float y);
    engine::Ref<engine::Rigidbody> body_;
    float height_ = 0;
};

struct MarchingCubesManager : engine::Behaviour {
    std::vector<engine::Color> colors;              // the palette
    std::vector<engine::Ref<MarchingCube>> cubes;   // every cube, in sweep order
    float startLag = 1;
    float rate = 6;

    void start() override;
    void RandomizeColors();
    engine::Routine SetColors();

    // Sweeps so far, for inspection.
    int32_t sweeps = 0;
    void inspect(engine::Inspector& in) const override;

    const engine::Invocables& invocables() const override;
};

}  // namespace game
