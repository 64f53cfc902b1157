/*
 * Checks the camera's projection arithmetic without a window, using the world's default 1280x720
 * screen, whose centre is (640, 360). Rays, screen points and matrices are tested against one
 * another and against angles worked out by hand, over a set of poses that includes steep, rolled
 * and orthographic cameras. Screen points count pixels from the bottom-left, with z as the
 * distance in front of the camera. Cameras made in a loop pile up in the fixture's world, so those
 * tests use the reference that make() returns, not Camera::main().
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

void expectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    bool orthographic;
};
// The straight-down pose matters because its forward is parallel to world up, where code that
// builds axes from an up vector breaks down.
const Pose kPoses[] = {
    {"unrotated at origin", {0, 0, 0}, {0, 0, 0}, false},
    {"pitched and turned", {1, 2, 3}, {30, 45, 0}, false},
    {"looking straight down", {0, 10, 0}, {90, 0, 0}, false},
    {"rolled", {-4, 1, 2}, {10, 200, 35}, false},
    {"orthographic", {2, 3, -5}, {20, 10, 0}, true},
};

struct CameraFixture : ::testing::Test {
    World w;
    Camera& make(const Pose& p) {
        GameObject& o = w.create(p.name);
        o.tag = "MainCamera";
        o.transform().setPosition(p.position);
        o.transform().setEulerAngles(p.euler);
        Camera& c = o.addComponent<Camera>();
        c.orthographic = p.orthographic;
        return c;
    }
};

}  // namespace

TEST_F(CameraFixture, TheRayThroughTheScreenCentreIsTheCamerasForward) {
    for (const Pose& p : kPoses) {
        Camera& c = make(p);
        Ray r = c.screenPointToRay(Vector2{640, 360});
        Vector3 fwd = c.transform().forward();
        expectNear(r.direction, fwd, 1e-5f, p.name);
        // Rays start on the near plane, not at the camera's position.
        expectNear(r.origin, p.position + fwd * c.nearClipPlane, 1e-4f, p.name);
    }
}

TEST_F(CameraFixture, PointsGoToTheScreenAndBackAlongTheRay) {
    const Vector2 screenPoints[] = {{0, 0}, {1280, 720}, {100, 650}, {640, 10}, {903.5f, 222.25f}};
    for (const Pose& p : kPoses) {
        Camera& c = make(p);
        for (Vector2 s : screenPoints) {
            Ray r = c.screenPointToRay(s);
            // Distances are measured from the ray's origin, so 0 is a point on the near plane
            // itself.
            for (float along : {0.0f, 1.0f, 25.0f, 300.0f}) {
                Vector3 world = r.getPoint(along);
                Vector3 back = c.worldToScreenPoint(world);
                EXPECT_NEAR(back.x, s.x, 0.05f) << p.name;
                EXPECT_NEAR(back.y, s.y, 0.05f) << p.name;
                // And back into the world at that depth: the same point, on the ray.
                expectNear(c.screenToWorldPoint(back), world, 1e-3f * std::max(1.0f, along), p.name);
            }
        }
    }
}

TEST_F(CameraFixture, FieldOfViewIsVerticalAndAspectComesFromTheScreen) {
    Camera& c = make(kPoses[0]);
    c.fieldOfView = 50;
    EXPECT_FLOAT_EQ(c.aspect(), 1280.0f / 720.0f);
    auto angleTo = [&](Vector2 s) { return Vector3::angle(c.screenPointToRay(s).direction, Vector3::forward()); };
    EXPECT_NEAR(angleTo({640, 720}), 25.0f, 1e-3f);
    // The tangent scales with the aspect, not the angle: tan 25° is 0.466, times 1.778 gives
    // 0.829, so the half width is about 39.7° and not 44.4°.
    float halfWidth = std::atan(std::tan(25.0f * kDeg2Rad) * 1280.0f / 720.0f) * kRad2Deg;
    EXPECT_NEAR(angleTo({1280, 360}), halfWidth, 1e-3f);

    // Changed after the camera was made, so aspect() has to read the device's size on each call.
    w.device().screenWidth = 600;
    w.device().screenHeight = 800;
    EXPECT_FLOAT_EQ(c.aspect(), 0.75f);
}

TEST_F(CameraFixture, MatricesAreLeftHandedAndMapDepthToGlClipSpace) {
    Camera& c = make(kPoses[0]);
    // Right of the camera is right on screen, up is up: nothing is mirrored.
    Vector3 right = c.worldToScreenPoint({1, 0, 10}), up = c.worldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 640);
    EXPECT_NEAR(right.y, 360, 1e-3f);
    EXPECT_GT(up.y, 360);
    EXPECT_FLOAT_EQ(up.z, 10);
    EXPECT_LT(c.worldToScreenPoint({0, 0, -10}).z, 0);  // behind

    glm::mat4 vp = c.viewProjectionMatrix();
    auto ndcDepth = [&](float z) {
        glm::vec4 clip = vp * glm::vec4(0, 0, z, 1);
        // The divide by w turns clip space into normalised depth, which GL expects to run from -1
        // at the near plane to 1 at the far plane.
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcDepth(c.nearClipPlane), -1.0f, 1e-5f);
    EXPECT_NEAR(ndcDepth(c.farClipPlane), 1.0f, 1e-4f);

    // A moved and turned camera sees the same picture of a moved and turned world.
    Camera& turned = make(kPoses[1]);
    Vector3 local{0.5f, -0.3f, 7};
    Vector3 world = turned.transform().transformPoint(local);
    glm::vec4 eye = turned.viewMatrix() * glm::vec4(world.x, world.y, world.z, 1);
    expectNear({eye.x, eye.y, eye.z}, local, 1e-4f, "eye space is the camera's local space");
}

TEST_F(CameraFixture, TheRectMovesAndClipsTheViewport) {
    Camera& c = make(kPoses[1]);
    c.rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(c.pixelRect(), (Rect{640, 0, 640, 720}));
    // The aspect is that of the camera's own part of the screen, 640 by 720, so a split view is
    // not stretched.
    EXPECT_FLOAT_EQ(c.aspect(), 640.0f / 720.0f);
    expectNear(c.screenPointToRay(Vector2{960, 360}).direction, c.transform().forward(), 1e-5f, "centre of the right half");
    Vector3 ahead = c.transform().position() + c.transform().forward() * 5;
    Vector3 s = c.worldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 960, 1e-2f);
    EXPECT_NEAR(s.y, 360, 1e-2f);

    // A shake moves the rect partly off screen: the view shrinks to what is on screen.
    c.rect = {-0.01f, -0.01f, 0.99f, 0.99f};
    // The rect's far edges lie at -0.01 + 0.99 = 0.98, so clipping at 0 leaves 0.98 of each side:
    // 1254.4 by 705.6 pixels. The forward ray then belongs to the centre of that smaller area.
    Rect px = c.pixelRect();
    EXPECT_FLOAT_EQ(px.x, 0);
    EXPECT_FLOAT_EQ(px.y, 0);
    EXPECT_NEAR(px.width, 0.98f * 1280, 1e-3f);
    EXPECT_NEAR(px.height, 0.98f * 720, 1e-3f);
    expectNear(c.screenPointToRay(Vector2{px.width / 2, px.height / 2}).direction, c.transform().forward(), 1e-5f,
               "centre of the shaken view");
}

TEST_F(CameraFixture, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& other = w.create("Other Camera");
    other.addComponent<Camera>().depth = 5;
    EXPECT_EQ(Camera::main(), nullptr);

    Camera& first = make(kPoses[0]);
    Camera& second = make(kPoses[1]);
    // A lower depth would put this camera ahead if main() went by depth. It goes by creation order
    // among the tagged, enabled cameras whose objects are active.
    second.depth = -1;
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &first);

    // Unlike main(), this list takes untagged cameras and sorts by depth. The second camera is
    // missing because its object is inactive.
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &first);  // depth 0 before 5
    EXPECT_EQ(all[1]->gameObject().name, "Other Camera");
}
