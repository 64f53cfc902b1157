// A top hit hard enough to cross the stadium wall within one physics step stays in the bowl.
#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "game/battle/stadium_bounds.h"
#include "game/content/stadiums.h"
#include "tests/game/arcade/arcade_fixture.h"

namespace {

constexpr int kStadiumLayer = 8;

class FastTop : public game::testing::ArcadeWorld {
protected:
    void stadium() {
        const auto& model = game::content::stadium(game::content::StadiumStyle::Classic);
        build("Stadium", [&](engine::GameObject& o) {
            o.layer = kStadiumLayer;
            o.add<engine::MeshCollider>().setMesh(model.piece("bowl")->mesh);
        });
        rim = model.rimRadiusX;
    }

    engine::Rigidbody& top(bool withFix) {
        engine::Rigidbody* rb = nullptr;
        build("PlayerTop", [&](engine::GameObject& o) {
            o.transform().setPosition({0, 0.4f, 0});
            auto& c = o.add<engine::CylinderCollider>();
            c.setRadius(0.45f);
            c.setHeight(0.3f);
            rb = &o.add<engine::Rigidbody>();
            rb->setMass(1.75f);
            if (withFix) o.add<game::StadiumThroughFix>().layerMask = engine::layers::mask(kStadiumLayer);
        });
        return *rb;
    }

    float rim = 0;
};

// Each step starts from inside the bowl: a move that crossed the wall or the floor is taken back
// before the next step. (Without the sweep these shots leave through the wall or the floor.)
TEST_F(FastTop, EveryStepStartsInsideTheBowlWhenShotAtTheWall) {
    const engine::Vector3 shots[] = {{90, 0, 30}, {-60, 0, 0}, {0, -20, 120}, {40, 0, -40}, {0, -60, 0}};
    for (engine::Vector3 v : shots) {
        SCOPED_TRACE(testing::Message() << v.x << ", " << v.y << ", " << v.z);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        stadium();
        engine::Rigidbody& rb = top(true);
        auto* fix = rb.getComponent<game::StadiumThroughFix>();
        world.frame(0.034);
        rb.setVelocity(v);
        float farthest = 0, lowest = 1;
        for (int i = 0; i < 120; ++i) {
            world.frame(0.034);
            engine::Vector3 p = fix->previousPosition;
            farthest = std::max(farthest, std::sqrt(p.x * p.x + p.z * p.z));
            lowest = std::min(lowest, p.y);
        }
        EXPECT_LT(farthest, rim);
        EXPECT_GT(lowest, -0.5f);
        engine::Vector3 end = rb.position();
        EXPECT_LT(std::sqrt(end.x * end.x + end.z * end.z), rim) << "still in the bowl";
        EXPECT_GT(end.y, -0.5f);
    }
}

}  // namespace
