// One fixed physics step of a four-top arena: a paraboloid bowl of 4,704 triangles, four tops (a
// body with ring, base and tip parts, mass 1, cap 300 rad/s) launched at 250 rad/s and steered into
// each other every step as the computer opponents do, plus the 60 part models an arena holds.
// Parts are measured two ways: inactive part objects under the tops (what the arena keeps while the
// loader has not yet removed the unused ones), and 60 static part colliders resting on a shelf
// round the rim (all of them live in the simulation).
//
// Spinning: the first 2 s after the launch (60 steps of 0.033 s), tops upright, spinning and
// clashing; the scene is rebuilt outside the timing after each window. StoppedHeap: the same arena
// 12 s later, when the tops have stopped and lie against each other in the middle of the bowl,
// the most contacts the arena ever has.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/bowl_scene.h"

namespace {

using namespace engine;
using namespace physics_test;

struct Arena {
    World world;
    std::vector<Rigidbody*> tops;
    int stepsDone = 0;

    explicit Arena(bool staticParts) {
        world.addModule(std::make_shared<PhysicsWorld>());
        makeBowl(world);
        const Vector3 starts[] = {{0.55f, 0, 0}, {-0.55f, 0, 0}, {0, 0, 0.55f}, {0, 0, -0.55f}};
        for (int i = 0; i < 4; ++i) {
            Vector3 p = starts[i];
            p.y = 1.5f * (p.x * p.x + p.z * p.z) / 36.0f + 0.01f;
            TopParts parts;
            parts.maxAngularVelocity = 300;
            Rigidbody& rb = makeTop(world, "Top" + std::to_string(i), p, parts);
            GameObject& top = rb.gameObject();
            if (!staticParts) {
                // Fifteen part models per top, switched off.
                for (int k = 0; k < 15; ++k) {
                    GameObject& part = world.create("part" + std::to_string(k), &top);
                    part.transform().setLocalPosition({0, 0.3f, 0});
                    auto& pc = part.add<CylinderCollider>();
                    pc.setRadius(0.45f);
                    pc.setHeight(0.1f);
                    part.setActive(false);
                }
            }
            rb.setAngularVelocity({0, 250, 0});
            tops.push_back(&rb);
        }
        if (staticParts) {
            // The shop shelf of part models round the rim, resting, never touched by the tops.
            for (int k = 0; k < 60; ++k) {
                float a = 2.0f * kPi * float(k) / 60.0f;
                GameObject& part = world.create("shelf part" + std::to_string(k));
                part.transform().setPosition({7.5f * std::cos(a), 1.6f, 7.5f * std::sin(a)});
                part.add<BoxCollider>().setSize({0.4f, 0.1f, 0.4f});
            }
        }
        step();  // builds the simulation; not part of the figure
    }
    void step() {
        // Every opponent pushes toward the middle each step, so the tops keep clashing.
        for (Rigidbody* rb : tops) {
            Vector3 toCentre = Vector3{} - rb->position();
            toCentre.y = 0;
            rb->addForce(toCentre.normalized() * 11.0f * rb->mass());
        }
        world.frame(double(world.time().fixedDeltaTime));
        ++stepsDone;
    }
};

void arenaStep(benchmark::State& state, bool staticParts, int warmSteps) {
    const int window = 60;
    auto fresh = [&] {
        auto a = std::make_unique<Arena>(staticParts);
        for (int i = 0; i < warmSteps; ++i) a->step();
        return a;
    };
    auto arena = fresh();
    int inWindow = 0;
    double contacts = 0;
    int64_t n = 0;
    for (auto _ : state) {
        if (inWindow == window) {
            state.PauseTiming();
            arena = fresh();
            inWindow = 0;
            state.ResumeTiming();
        }
        arena->step();
        ++inWindow;
        contacts += arena->world.module<PhysicsWorld>()->contactPairCount();
        ++n;
    }
    state.counters["contact_pairs"] = n ? contacts / double(n) : 0;
}

void BM_ArenaStep_Spinning_InactiveParts(benchmark::State& state) { arenaStep(state, false, 0); }
void BM_ArenaStep_Spinning_StaticShelfParts(benchmark::State& state) { arenaStep(state, true, 0); }
void BM_ArenaStep_StoppedHeap(benchmark::State& state) { arenaStep(state, false, 360); }

}  // namespace

BENCHMARK(BM_ArenaStep_Spinning_InactiveParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaStep_Spinning_StaticShelfParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaStep_StoppedHeap)->Unit(benchmark::kMicrosecond);
