/*
 * Animates a field of cubes that rise and glow while something is inside their trigger and sink
 * back afterwards. The manager draws a resting and a raised colour at a set rate and hands them
 * out one cube per frame. Each cube eases toward one of two targets in moveTowards: trigger
 * contact drives it up, the repeating SetColor drives it down, and stat holds the sinking back
 * while the cube is touched.
 */
#include "game/battle/marching_cubes.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace game {

float smoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // An S-curve with flat ends: t = 0.5 stays 0.5, while t = 0.1 becomes 0.028, so small steps
    // cover very little of the gap.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// ---- MarchingCube ----

const engine::Invocables& MarchingCube::invocables() const {
    return engine::invocablesOf<MarchingCube>(
        {{"SetColor", &MarchingCube::SetColor}, {"RandomizeColors", &MarchingCube::RandomizeColors}});
}

void MarchingCube::awake() { invokeRepeating("SetColor", 0, kInterval); }

void MarchingCube::start() {
    tr = &transform();
    if (auto* r = getComponent<engine::MeshRenderer>()) mat = &r->material();
    if (mat) startCol = mat->color;
    body_ = getComponent<engine::Rigidbody>();
    height_ = tr->localPosition().y;
}

void MarchingCube::place(float y) {
    engine::Vector3 local = tr->localPosition();
    local.y = y;
    // movePosition is given a world position, so the local one goes through the parent; without a
    // parent the two are the same.
    if (body_ && body_->isKinematic()) {
        const engine::Transform* parent = tr->parent();
        body_->movePosition(parent ? parent->transformPoint(local) : local);
    } else {
        tr->setLocalPosition(local);
    }
}

void MarchingCube::moveTowards(float height, float heightStep, engine::Color colour) {
    if (tr) {
        height_ = smoothStep(height_, height, heightStep);
        place(height_);
    }
    if (!mat) return;
    engine::Color c = mat->color;
    c.r = smoothStep(c.r, colour.r, kColourStep);
    c.g = smoothStep(c.g, colour.g, kColourStep);
    c.b = smoothStep(c.b, colour.b, kColourStep);
    c.a = 1;
    mat->color = c;
    if (tr) {
        // The glow follows the height: 0 at rest, 0.5 half way up, 1 when fully raised.
        const float lift = std::clamp((height_ - kRest) / (kRaised - kRest), 0.0f, 1.0f);
        mat->setColor("_EmissionColor", engine::Color(c.r * kGlow * lift, c.g * kGlow * lift, c.b * kGlow * lift, 1));
    }
}

void MarchingCube::onTriggerStay(engine::Collider&) {
    stat = 1;
    moveTowards(kRaised, kRiseStep, riseCol);
}

void MarchingCube::onTriggerExit(engine::Collider&) { startRoutine(left()); }

engine::Routine MarchingCube::left() {
    // stat stays 1 for these frames, so the cube waits before sinking; a collider still inside
    // sets it again on its next stay.
    for (int i = 0; i < kLeaveFrames; ++i) co_await engine::nextFrame();
    stat = 0;
}

void MarchingCube::SetColor() {
    if (stat == 1) return;
    moveTowards(kRest, kSinkStep, startCol);
}

void MarchingCube::RandomizeColors() { startCol = color; }

void MarchingCube::inspect(engine::Inspector& in) const {
    in.field("stat", stat);
    in.field("height", height_);
}

// ---- MarchingCubesManager ----

const engine::Invocables& MarchingCubesManager::invocables() const {
    return engine::invocablesOf<MarchingCubesManager>({{"RandomizeColors", &MarchingCubesManager::RandomizeColors}});
}

void MarchingCubesManager::start() { invokeRepeating("RandomizeColors", startLag, rate); }

void MarchingCubesManager::RandomizeColors() {
    if (gameObject().activeInHierarchy()) startRoutine(SetColors());
}

engine::Routine MarchingCubesManager::SetColors() {
    // Drawing from an empty list would index past its end.
    if (colors.empty()) co_return;
    engine::Random& rng = world().random();
    const engine::Color base = colors[size_t(rng.range(0, int(colors.size())))];
    const engine::Color rise = colors[size_t(rng.range(0, int(colors.size())))];
    ++sweeps;
    // Copied: the scene may change while the sweep runs.
    const std::vector<engine::Ref<MarchingCube>> order = cubes;
    for (const engine::Ref<MarchingCube>& cube : order) {
        if (cube) {
            cube->color = base;
            cube->riseCol = rise;
            cube->RandomizeColors();
        }
        // Waiting on removed cubes too keeps the pace: 60 entries take 60 frames.
        co_await engine::nextFrame();
    }
}

void MarchingCubesManager::inspect(engine::Inspector& in) const { in.field("sweeps", sweeps); }

}  // namespace game
