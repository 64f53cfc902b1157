#include "game/battle/marching_cubes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using game::MarchingCube;

constexpr Color kBase{0.2f, 0.2f, 0.4f, 1};
constexpr Color kHighlight{0.1f, 0.9f, 0.9f, 1};

bool near(Color a, Color b, float eps = 0.01f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps && a.a == 1;
}

// Cubes of edge 1 as the stadium has them: a kinematic body, a solid box, a slab of trigger over
// the face, its own material.
class CubeFloor : public ::testing::Test {
protected:
    CubeFloor() { world.addModule(std::make_shared<engine::PhysicsWorld>()); }

    MarchingCube& cube(const std::string& name, float x, float y = MarchingCube::kRest) {
        MarchingCube* c = nullptr;
        world.build([&] {
            GameObject& o = world.create(name);
            o.transform().setPosition({x, y, 0});
            o.add<engine::Rigidbody>().setKinematic(true);
            o.add<engine::MeshRenderer>().sharedMaterial = engine::makeMaterial(kBase);
            o.add<engine::BoxCollider>();
            auto& slab = o.add<engine::BoxCollider>();
            slab.setTrigger(true);
            slab.setCenter({0, 0.575f, 0});
            slab.setSize({1, 0.25f, 1});
            c = &o.add<MarchingCube>();
            c->riseCol = kHighlight;
        });
        return *c;
    }

    // A body resting on the cube at x. It never falls asleep, as a spinning top never does (a
    // sleeping body reports no stay).
    GameObject& box(float x) {
        GameObject* b = nullptr;
        world.build([&] {
            GameObject& o = world.create("Box");
            o.transform().setPosition({x, 0.7f, 0});
            o.add<engine::BoxCollider>().setSize({0.4f, 0.4f, 0.4f});
            auto& rb = o.add<engine::Rigidbody>();
            rb.setMass(1);
            rb.setSleepThreshold(0);
            b = &o;
        });
        return *b;
    }

    Color colourOf(MarchingCube& c) { return c.getComponent<engine::MeshRenderer>()->material().color; }
    float height(MarchingCube& c) { return c.transform().localPosition().y; }

    engine::World world;
};

TEST_F(CubeFloor, ACubeUnderARestingBodySettlesRaisedInTheHighlightAndAnUntouchedOneLowInItsBase) {
    MarchingCube& under = cube("Under", 0);
    MarchingCube& free = cube("Free", 3);
    box(0);
    world.advance(6);
    EXPECT_EQ(under.stat, 1);
    EXPECT_NEAR(height(under), MarchingCube::kRaised, 0.005f);
    EXPECT_TRUE(near(colourOf(under), kHighlight)) << colourOf(under).r << " " << colourOf(under).g;
    EXPECT_EQ(free.stat, 0);
    EXPECT_NEAR(height(free), MarchingCube::kRest, 0.005f);
    EXPECT_TRUE(near(colourOf(free), kBase));
    // The body was carried up with its cube, not left inside it.
    EXPECT_GT(world.find("Box")->transform().position().y, MarchingCube::kRaised + 0.5f);
}

TEST_F(CubeFloor, AfterTheBodyLeavesTheCubeWaitsThreeFramesBeforeItSinks) {
    MarchingCube& c = cube("Cube", 0);
    GameObject& b = box(0);
    world.advance(3);
    ASSERT_EQ(c.stat, 1);
    const float raised = c.height();

    // Lift the body away: the exit comes with the next physics step.
    b.getComponent<engine::Rigidbody>()->setPosition({0, 5, 0});
    b.getComponent<engine::Rigidbody>()->setUseGravity(false);
    int frames = 0;
    while (c.stat == 1 && frames < 30) {
        world.frame(1.0 / 60);
        ++frames;
        if (c.stat == 1) {
            EXPECT_FLOAT_EQ(c.height(), raised) << "sank while still marked, frame " << frames;
        }
    }
    ASSERT_EQ(c.stat, 0);
    // The physics step with the exit falls in the first or second frame (steps of 0.033 s, frames
    // of 1/60 s), then three more frames pass.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 5);
    world.advance(0.2);
    EXPECT_LT(c.height(), raised);
}

TEST_F(CubeFloor, EachColourStepSinksTheCubeFourPercentOfTheWayAndFadesItTenPercent) {
    MarchingCube& c = cube("Cube", 0, MarchingCube::kRaised);
    c.startCol = kHighlight;  // replaced on start by the material's colour
    world.frame(1.0 / 60);    // start, and the first step of the repeating SetColor
    c.cancelInvoke();
    const float from = c.height();
    EXPECT_NEAR(from, MarchingCube::kRaised + (MarchingCube::kRest - MarchingCube::kRaised) * 0.039744f, 1e-5f);
    const Color before = colourOf(c);
    c.startCol = Color(1, 1, 1, 1);
    c.SetColor();
    EXPECT_NEAR(c.height(), from + (MarchingCube::kRest - from) * 0.039744f, 1e-5f);
    EXPECT_NEAR(colourOf(c).r, before.r + (1 - before.r) * 0.104f, 1e-5f);
    EXPECT_FLOAT_EQ(colourOf(c).a, 1);
    // A marked cube stays where it is.
    c.stat = 1;
    const float held = c.height();
    c.SetColor();
    EXPECT_FLOAT_EQ(c.height(), held);

    EXPECT_FLOAT_EQ(game::smoothStep(0, 1, 0.15f), 0.06075f);
    EXPECT_FLOAT_EQ(game::smoothStep(0, 1, 0.2f), 0.104f);
    EXPECT_FLOAT_EQ(game::smoothStep(2, 4, 1.5f), 4.0f);  // t is clamped
}

TEST_F(CubeFloor, TheManagerHandsItsColoursToOneCubePerFrameInOrder) {
    std::vector<MarchingCube*> cubes;
    for (int i = 0; i < 5; ++i) cubes.push_back(&cube("Cube " + std::to_string(i), float(i) * 2));
    game::MarchingCubesManager* m = nullptr;
    world.build([&] {
        m = &world.create("Manager").add<game::MarchingCubesManager>();
        m->colors = {Color(1, 0, 0, 1)};  // a palette of one: base and highlight are the same
        for (auto* c : cubes) m->cubes.emplace_back(c);
    });
    // Frame by frame up to the first sweep, which gives the first cube its colours at once.
    for (int f = 0; f < 120 && m->sweeps == 0; ++f) world.frame(1.0 / 60);
    ASSERT_EQ(m->sweeps, 1);
    const Color red(1, 0, 0, 1);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i << " of the sweep");
        for (int k = 0; k < 5; ++k) EXPECT_EQ(cubes[size_t(k)]->startCol == red, k <= i) << "cube " << k;
        EXPECT_EQ(cubes[size_t(i)]->riseCol, red);
        EXPECT_EQ(cubes[size_t(i)]->color, red);
        world.frame(1.0 / 60);
    }
}

TEST_F(CubeFloor, TheManagerSweepsFirstAfterOneSecondThenEverySix) {
    MarchingCube& c = cube("Cube", 0);
    game::MarchingCubesManager* m = nullptr;
    world.build([&] {
        m = &world.create("Manager").add<game::MarchingCubesManager>();
        m->colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
        m->cubes.emplace_back(&c);
    });
    world.advance(0.95);
    EXPECT_EQ(m->sweeps, 0);
    world.advance(0.1);
    EXPECT_EQ(m->sweeps, 1);
    world.advance(5.85);
    EXPECT_EQ(m->sweeps, 1);
    world.advance(0.2);
    EXPECT_EQ(m->sweeps, 2);
    world.find("Manager")->setActive(false);
    world.advance(6.1);
    EXPECT_EQ(m->sweeps, 2);
}

}  // namespace
