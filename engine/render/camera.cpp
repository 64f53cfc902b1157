/*
 * Finds the cameras of the current world and converts points between world, viewport and screen
 * space. Conversions pass through two meeting places: pixelRect, which ties viewport to screen,
 * and eye space, reached by viewMatrix in one direction and by viewportToEye plus the transform in
 * the other. The two directions must agree, so a change to the projection has to be made in
 * viewportToEye as well.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Camera* Camera::main() {
    if (!World::hasCurrent()) return nullptr;
    for (Camera* c : World::current().findObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!World::hasCurrent()) return out;
    for (Camera* c : World::current().findObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // The sort is stable so that cameras of equal depth keep the order in which the world returned
    // them.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// Clamps the edges, not the size: a full-width rect moved to x = -0.1 spans 0 to 0.9, which is
// 1152 of 1280 pixels. A rect wholly off screen ends with zero width or height.
Rect Camera::pixelRect() const {
    const Device& d = world().device();
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    float y0 = std::clamp(rect.y, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    float w = float(d.screenWidth), h = float(d.screenHeight);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

// ---------------------------------------------------------------- points and rays

Vector3 Camera::viewportToEye(Vector2 v, float z) const {
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    // Half the vertical angle gives the view's half height per unit of depth: at 60 degrees t is
    // 0.577, so the top edge lies 5.77 above the axis at z = 10.
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    return {nx * t * aspect() * z, ny * t * z, z};
}

Ray Camera::viewportPointToRay(Vector2 v) const {
    const Transform& tr = transform();
    Quaternion q = tr.rotation();
    Vector3 nearPoint = viewportToEye(v, nearClipPlane);
    // Orthographic rays are all parallel. Perspective rays run from the eye through the near
    // point, which needs nearClipPlane above 0 to have a direction.
    Vector3 dir = orthographic ? Vector3::forward() : nearPoint.normalized();
    return {tr.position() + q * nearPoint, (q * dir).normalized()};
}

Ray Camera::screenPointToRay(Vector2 s) const {
    Vector3 v = screenToViewportPoint({s.x, s.y, 0});
    return viewportPointToRay(Vector2{v.x, v.y});
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    glm::vec4 eye = viewMatrix() * glm::vec4(world.x, world.y, world.z, 1);
    glm::vec4 clip = projectionMatrix() * eye;
    float w = clip.w;
    if (w == 0) w = 1e-20f;  // a point in the camera's own plane: far off screen, not a crash
    // Returns eye depth, not clip depth, so the result can go back into viewportToWorldPoint. In
    // perspective w is negative behind the camera and x and y come out mirrored, so callers should
    // check z first.
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, eye.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::viewportToWorldPoint(Vector3 v) const {
    const Transform& tr = transform();
    return tr.position() + tr.rotation() * viewportToEye({v.x, v.y}, v.z);
}

Vector3 Camera::screenToWorldPoint(Vector3 s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

Vector3 Camera::screenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    float w = r.width > 0 ? r.width : 1, h = r.height > 0 ? r.height : 1;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// ---------------------------------------------------------------- matrices

glm::mat4 Camera::viewMatrix() const {
    const Transform& tr = transform();
    Quaternion q = tr.rotation();
    Vector3 p = tr.position();
    Vector3 r = q * Vector3::right(), u = q * Vector3::up(), f = q * Vector3::forward();
    glm::mat4 m(1.0f);  // rows: the camera's axes in world space; column 3: the translation
    m[0][0] = r.x; m[1][0] = r.y; m[2][0] = r.z; m[3][0] = -Vector3::dot(r, p);
    m[0][1] = u.x; m[1][1] = u.y; m[2][1] = u.z; m[3][1] = -Vector3::dot(u, p);
    // A camera at (0, 0, -10) without rotation gets m[3][2] = 10, which places the world origin at
    // eye depth 10.
    m[0][2] = f.x; m[1][2] = f.y; m[2][2] = f.z; m[3][2] = -Vector3::dot(f, p);
    return m;
}

glm::mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * a;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, a, nearClipPlane, farClipPlane);
}

}  // namespace engine
