// Raycasts, overlap spheres, sweeps and collider bounds.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// All four boxes are one unit deep, so seen from the origin their front faces stand half a unit
// before their centres: Hidden at z = 1.5, Zone at 2.5, Near at 4.5 and Far at 9.5. The distances
// expected below follow from these, so moving a box means working them out again.
class Queries : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Along +z from the origin: a wall on layer 0 at z = 5, one on layer 8 at z = 10, a trigger
        // at z = 3 and an Ignore Raycast wall at z = 2.
        staticBox("Near", {0, 0, 5}, {4, 4, 1});
        staticBox("Far", {0, 0, 10}, {4, 4, 1}).gameObject().layer = 8;
        staticBox("Zone", {0, 0, 3}, {4, 4, 1}).setTrigger(true);
        staticBox("Hidden", {0, 0, 2}, {4, 4, 1}).gameObject().layer = layers::kIgnoreRaycast;
    }
};

// The lengths 4.49 and 4.51 bracket Near's face at 4.5. Each row also goes through the overload
// without a hit result, which must agree on whether anything was hit.
TEST_F(Queries, RaycastTakesTheFirstHitWithinItsLengthAndMask) {
    struct Case {
        const char* name;
        float maxDistance;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {"too short for anything", 1.0f, layers::kDefaultRaycast, QueryTriggerInteraction::Ignore, nullptr, 0},
        {"just short of the near wall", 4.49f, layers::kDefaultRaycast, QueryTriggerInteraction::Ignore, nullptr, 0},
        {"reaches the near wall", 4.51f, layers::kDefaultRaycast, QueryTriggerInteraction::Ignore, "Near", 4.5f},
        {"unlimited", INFINITY, layers::kDefaultRaycast, QueryTriggerInteraction::Ignore, "Near", 4.5f},
        {"near layer masked out", 100, layers::mask(8), QueryTriggerInteraction::Ignore, "Far", 9.5f},
        {"triggers seen when asked", 100, layers::kDefaultRaycast, QueryTriggerInteraction::Collide, "Zone", 2.5f},
        {"ignore-raycast layer seen when named", 100, layers::kAll, QueryTriggerInteraction::Ignore, "Hidden", 1.5f},
        {"nothing on the mask", 100, layers::mask(20), QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool got = Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr);
        EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), got);
        // After a miss there is no collider to read, so the checks below are for hits only.
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray leaves the origin along a unit +z, so the z of the hit point equals the
        // distance.
        EXPECT_TRUE(near(hit.point, {0, 0, c.distance}, 1e-3f));
        EXPECT_TRUE(near(hit.normal, {0, 0, -1}, 1e-3f));
        EXPECT_FALSE(hit.rigidbody);
    }
}

// Neither call names a trigger mode, so the global setting decides. It has to be on at the start
// for Zone to be found; once off, the ray passes through to Near. Hidden is nearer than both but
// the default mask leaves it out.
TEST_F(Queries, TriggersFollowTheGlobalSettingByDefault) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Zone");
    Physics::setQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Near");
}

// The ray starts at Near's centre. All layers are in the mask, so only the starting point explains
// why Near is missing and Far is the first hit.
TEST_F(Queries, ARayStartingInsideAColliderDoesNotHitIt) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 5}, {0, 0, 1}, hit, 100, layers::kAll, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");
}

TEST_F(Queries, RaycastAllListsEveryHitNearestFirst) {
    auto hits = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, layers::kAll, QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.collider->gameObject().name);
    // The boxes were created as Near, Far, Zone, Hidden, so this order can only come from sorting
    // by distance.
    EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Zone", "Near", "Far"}));
    // Each of the other three is ruled out differently: Hidden by the mask, Zone as a trigger, and
    // Far because its face at 9.5 lies beyond 6.
    auto shorter = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 6, layers::kDefaultRaycast, QueryTriggerInteraction::Ignore);
    ASSERT_EQ(shorter.size(), 1u);
    EXPECT_EQ(shorter[0].collider->gameObject().name, "Near");
}

TEST_F(Queries, RaysFindBodiesAndTheirChildCollidersAtOnce) {
    // Made this frame, no step yet: a query still sees it where it stands.
    GameObject& top = object("Top", {0, 0, -5});
    Rigidbody& rb = top.add<Rigidbody>();
    GameObject& ring = object("Ring", {0, 0, 0}, &top);
    // The collider sits on the child while the body is on the parent. A hit must therefore name
    // Ring as the collider but report Top's body and transform. With the default radius of 0.5 the
    // side facing the ray is at z = -4.5.
    ring.add<CylinderCollider>().setHeight(0.2f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, -1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name, "Ring");
    EXPECT_EQ(hit.rigidbody.get(), &rb);
    EXPECT_EQ(hit.transform(), &top.transform());
    EXPECT_NEAR(hit.distance, 4.5f, 3e-3f) << "rays meet curved convex shapes to a few millimetres";
    // Moved by game code, it is found at its new place.
    top.transform().setPosition({0, 0, -8});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, -1}, hit, 20));
    EXPECT_NEAR(hit.distance, 7.5f, 3e-3f);
    // A collider's own ray test ignores everything else.
    auto* near_ = w.find("Near")->getComponent<BoxCollider>();
    // Cast back from z = 20, the ray passes through Far without stopping and meets Near's rear
    // face at 5.5, hence 14.5. A length of 10 ends at z = 10.
    EXPECT_TRUE(near_->raycast(Ray{{0, 0, 20}, {0, 0, -1}}, hit, 100));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    EXPECT_FALSE(near_->raycast(Ray{{0, 0, 20}, {0, 0, -1}}, hit, 10));
}

// Names are compared in the order returned, which for these rows matches the order of creation. At
// z = 4 a radius of 1.1 reaches Near's face 0.5 away and Zone's rear face 0.5 away, but not
// Hidden's, 1.5 away. At x = 2.2 a radius of 0.35 spans both the wall's end at x = 2 and the
// ball's surface at x = 2.5.
TEST_F(Queries, OverlapSphereFindsWhatTouchesIt) {
    Rigidbody& rb = sphereBody("Ball", {3, 0, 5}, 0.5f);
    (void)rb;
    struct Case {
        Vector3 centre;
        float radius;
        uint32_t mask;
        QueryTriggerInteraction q;
        std::vector<std::string> expected;
    } cases[] = {
        {{0, 0, 0}, 0.4f, layers::kAll, QueryTriggerInteraction::Collide, {}},
        {{0, 0, 0}, 1.6f, layers::kAll, QueryTriggerInteraction::Collide, {"Hidden"}},
        {{0, 0, 4}, 1.1f, layers::kAll, QueryTriggerInteraction::Collide, {"Near", "Zone"}},
        {{0, 0, 4}, 1.1f, layers::kAll, QueryTriggerInteraction::Ignore, {"Near"}},
        {{2.2f, 0, 5}, 0.35f, layers::kAll, QueryTriggerInteraction::Ignore, {"Near", "Ball"}},
        {{3, 0, 5}, 0.1f, layers::kAll, QueryTriggerInteraction::Ignore, {"Ball"}},
        {{0, 0, 10}, 0.2f, layers::mask(8), QueryTriggerInteraction::Ignore, {"Far"}},
        {{0, 0, 10}, 0.2f, layers::mask(0), QueryTriggerInteraction::Ignore, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (Collider* col : Physics::overlapSphere(c.centre, c.radius, c.mask, c.q))
            names.push_back(col->gameObject().name);
        EXPECT_EQ(names, c.expected) << c.centre.z << " r " << c.radius;
    }
}

TEST_F(Queries, SweepTestCastsTheBodysShapeAndIgnoresItself) {
    // The box covers z = 7 to 8, and gravity is off, so the step below leaves it there.
    Rigidbody& rb = boxBody("Mover", {0, 0, 7.5f}, {1, 1, 1});  // between the near and far walls
    GameObject& child = object("Side", {0, 0, 0.9f}, &rb.gameObject());
    child.add<SphereCollider>().setRadius(0.4f);  // sticks out toward the far wall
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(rb.sweepTest({0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");
    // The child sphere leads at z = 8.8, which gives 0.7. The box alone would give 1.5, so this
    // shows that child colliders are swept too.
    EXPECT_NEAR(hit.distance, 9.5f - (7.5f + 0.9f + 0.4f), 2e-3f);
    ASSERT_TRUE(rb.sweepTest({0, 0, -1}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Near");
    // Backwards the box leads, from 7.0 to Near's rear face at 5.5. That is 1.5, which is why a
    // sweep of 1.4 finds nothing.
    EXPECT_NEAR(hit.distance, 7.5f - 0.5f - 5.5f, 2e-3f);
    EXPECT_FALSE(rb.sweepTest({0, 0, -1}, hit, 1.4f)) << "too short to reach";
    EXPECT_FALSE(rb.sweepTest({1, 0, 0}, hit, 10)) << "nothing sideways";
    auto all = rb.sweepTestAll({0, 0, -1}, 20, QueryTriggerInteraction::Collide);
    // Near, Zone and Hidden all lie that way. Stopping here on a shorter list keeps the indexing
    // below in range.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name, "Near");
    EXPECT_EQ(all[1].collider->gameObject().name, "Zone");
}

TEST_F(Queries, BoundsFollowTheShapeAsPlaced) {
    BoxCollider& box = staticBox("Turned", {10, 0, 0}, {2, 1, 1});
    // A quarter turn about y swaps the x and z half-extents, from (1, 0.5, 0.5) to (0.5, 0.5, 1).
    // No step is run, so the bounds must follow the transform directly.
    box.transform().setRotation(Quaternion::euler(0, 90, 0));
    Bounds b = box.bounds();
    EXPECT_TRUE(near(b.center, {10, 0, 0}, 1e-4f));
    EXPECT_TRUE(near(b.extents, {0.5f, 0.5f, 1.0f}, 1e-3f));
    GameObject& scaled = object("Scaled", {20, 0, 0});
    scaled.transform().setLocalScale({2, 2, 2});
    auto& s = scaled.add<SphereCollider>();
    // The centre is in local units, so a scale of 2 puts it 2 above the object and doubles the
    // default radius of 0.5 to 1.
    s.setCenter({0, 1, 0});
    EXPECT_TRUE(near(s.bounds().center, {20, 2, 0}, 1e-4f));
    EXPECT_TRUE(near(s.bounds().extents, {1, 1, 1}, 1e-3f));
    // The smallest half-extent, as the wall-crossing guard of a fast top uses it.
    Bounds top = boxBody("Top", {30, 0, 0}, {1, 0.4f, 1}).gameObject().getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(std::min({top.extents.x, top.extents.y, top.extents.z}), 0.2f, 1e-3f);
    // A disabled collider reports bounds of no size, checked here with zero tolerance.
    s.setEnabled(false);
    EXPECT_TRUE(near(s.bounds().extents, {}, 0));
}

TEST_F(Queries, MeshCollidersHitAsTrianglesOrAsTheirHull) {
    auto mesh = std::make_shared<Mesh>();
    // A V-shaped trough along x: two slopes meeting at y = 0, rising to y = 1 at z = +-1.
    mesh->positions = {{-2, 1, -1}, {2, 1, -1}, {-2, 0, 0}, {2, 0, 0}, {-2, 1, 1}, {2, 1, 1}};
    mesh->indices = {0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3};  // clockwise seen from above
    GameObject& trough = object("Trough", {0, -10, 0});
    trough.add<MeshCollider>().setMesh(mesh);
    GameObject& hull = object("Hull", {10, -10, 0});
    auto& hc = hull.add<MeshCollider>();
    hc.setMesh(mesh);
    hc.setConvex(true);
    RaycastHit hit;
    // At z = 0.5 the slope is 0.5 high, so with the object at y = -10 the hit is at -9.5. The hull
    // closes the trough at its rim, 1 high, so the same ray over it stops at -9.
    ASSERT_TRUE(Physics::raycast({0, -8, 0.5f}, {0, -1, 0}, hit, 5));
    EXPECT_NEAR(hit.point.y, -9.5f, 1e-3f) << "the sloped triangle under the ray";
    ASSERT_TRUE(Physics::raycast({10, -8, 0.5f}, {0, -1, 0}, hit, 5));
    EXPECT_NEAR(hit.point.y, -9.0f, 3e-3f) << "the hull's flat top";
    // This ray rises from below and would cross the slope after 1.5, well within its length, but
    // it meets the back of the triangle.
    EXPECT_FALSE(Physics::raycast({0, -11, 0.5f}, {0, 1, 0}, hit, 5)) << "triangles are seen from the front only";
}

TEST_F(Queries, AMeshEditedInPlaceIsPickedUpWhenItsVersionChanges) {
    auto mesh = std::make_shared<Mesh>();
    GameObject& o = object("Pad", {0, -20, 0});
    o.add<MeshCollider>().setMesh(mesh);  // empty for now: collides with nothing
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, -18, 0}, {0, -1, 0}, hit, 5));
    mesh->positions = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    mesh->indices = {0, 1, 2, 0, 2, 3};  // clockwise seen from above
    // setMesh is not called again, so the version is the collider's cue to take up the new data.
    // Raise it after the edit is complete.
    ++mesh->version;
    ASSERT_TRUE(Physics::raycast({0, -18, 0}, {0, -1, 0}, hit, 5));
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
    // Only heights change while the vertex and index counts stay the same, so comparing sizes
    // would not reveal this edit. The pad rises from y = -20 to -19, and the distance from -18
    // drops from 2 to 1.
    for (auto& p : mesh->positions) p.y = 1;
    ++mesh->version;
    ASSERT_TRUE(Physics::raycast({0, -18, 0}, {0, -1, 0}, hit, 5));
    EXPECT_NEAR(hit.distance, 1, 1e-4f);
}

}  // namespace
}  // namespace physics_test
