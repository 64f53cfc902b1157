// Shapes on a triangle mesh: most triangles round a shape are passed over before Bullet's own
// test when they cannot be touched, so a floor cut into thousands of small triangles must hold a
// shape exactly as a floor of two big ones does.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// A flat square floor, its top at y = 0, cut into cells x cells squares of two triangles each.
MeshPtr flatFloor(float size, int cells) {
    auto m = std::make_shared<Mesh>();
    m->name = "floor";
    const float step = size / float(cells);
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) m->positions.push_back({-size / 2 + step * float(i), 0, -size / 2 + step * float(j)});
    auto at = [cells](int i, int j) { return uint32_t(i * (cells + 1) + j); };
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
        Vector3 nrm = Vector3::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
        if (nrm.y < 0) std::swap(b, c);  // front faces look up
        m->indices.insert(m->indices.end(), {a, b, c});
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return m;
}

// A square pyramid, base 0.6 wide on y = 0, apex 0.5 up.
MeshPtr pyramid() {
    auto m = std::make_shared<Mesh>();
    m->positions = {{-0.3f, 0, -0.3f}, {0.3f, 0, -0.3f}, {0.3f, 0, 0.3f}, {-0.3f, 0, 0.3f}, {0, 0.5f, 0}};
    m->indices = {0, 1, 2, 0, 2, 3, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    return m;
}

class MeshFloor : public PhysicsTest {};

TEST_F(MeshFloor, ShapesComeToRestOnAFinelyCutFloorAsOnTwoTriangles) {
    struct Case {
        const char* name;
        float restY;        // height of the object's origin at rest
        Vector3 tilt;       // starting euler angles; the shape settles from there
        void (*shape)(GameObject&);
    };
    const Case cases[] = {
        {"box", 0.15f, {0, 25, 0}, [](GameObject& o) { o.add<BoxCollider>().setSize({0.6f, 0.3f, 0.4f}); }},
        {"sphere", 0.05f, {0, 0, 0}, [](GameObject& o) { o.add<SphereCollider>().setRadius(0.05f); }},
        // A top's rim, dropped on its edge: it falls flat, as a stopped top does.
        {"rim", 0.08f, {40, 0, 0},
         [](GameObject& o) {
             auto& c = o.add<CylinderCollider>();
             c.setRadius(0.48f);
             c.setHeight(0.16f);
         }},
        {"capsule", 0.15f, {0, 0, 0},
         [](GameObject& o) {
             auto& c = o.add<CapsuleCollider>();
             c.setRadius(0.15f);
             c.setHeight(0.8f);
             c.setDirection(0);
         }},
        {"pyramid", 0.0f, {0, 10, 0},
         [](GameObject& o) {
             auto& c = o.add<MeshCollider>();
             c.setMesh(pyramid());
             c.setConvex(true);
         }},
    };
    // Side by side: the same floor once as 2 triangles and once as 12800.
    const float coarseX = -30, fineX = 30;
    object("Coarse floor", {coarseX, 0, 0}).add<MeshCollider>().setMesh(flatFloor(12, 1));
    object("Fine floor", {fineX, 0, 0}).add<MeshCollider>().setMesh(flatFloor(12, 80));
    struct Pair {
        Rigidbody* coarse;
        Rigidbody* fine;
        Recorder* fineLog;
    };
    std::vector<Pair> bodies;
    float z = -4;
    for (const Case& c : cases) {
        auto make = [&](float x, const std::string& suffix) {
            GameObject& o = object(std::string(c.name) + suffix, {x, c.restY + (c.tilt.x != 0 ? 0.4f : 0.01f), z});
            o.transform().setEulerAngles(c.tilt);
            c.shape(o);
            Rigidbody& rb = o.add<Rigidbody>();
            rb.setUseGravity(true);
            return &rb;
        };
        Pair p{make(coarseX, " on two"), make(fineX, " on many"), nullptr};
        p.fineLog = &p.fine->gameObject().add<Recorder>();
        bodies.push_back(p);
        z += 2;
    }
    steps(int(4.0f / dt()));
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Case& c = cases[i];
        const Pair& p = bodies[i];
        EXPECT_NEAR(p.coarse->position().y, c.restY, 0.005f) << c.name;
        EXPECT_NEAR(p.fine->position().y, p.coarse->position().y, 0.002f) << c.name;
        EXPECT_GT(Vector3::dot(p.fine->transform().up(), p.coarse->transform().up()), 0.999f) << c.name;
        EXPECT_LT(p.fine->velocity().magnitude(), 0.01f) << c.name;
        ASSERT_FALSE(p.fineLog->log.empty()) << c.name;
        EXPECT_EQ(p.fineLog->log.back().kind, "stay") << c.name << ": still touching the fine floor";
    }
}

}  // namespace
}  // namespace physics_test
