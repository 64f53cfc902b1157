#pragma once
// A camera: the view the renderer draws and the ray behaviours pick with. Everything here is CPU
// state and works headless.
//
// Conventions:
// - Screen points are pixels from the bottom-left corner of the screen (Device::screenWidth and
//   screenHeight of the camera's world). Viewport points are 0..1 across the camera's rect, with
//   (0, 0) at its bottom-left. The z of a screen or viewport point is the depth in world units
//   along the camera's forward axis.
// - rect is the normalised part of the screen the camera draws into. It is clamped to the screen
//   for drawing and picking, so moving it partly off screen shrinks the view, as the game's
//   camera shake expects.
// - viewMatrix() maps world space into a left-handed eye space: +x right, +y up, +z forward
//   (the engine's own handedness, so no axis is mirrored). projectionMatrix() maps that eye space
//   to OpenGL clip space (glm::perspectiveLH_NO: depth -1 at the near plane, +1 at the far
//   plane, w = eye z). Together they keep the engine's clockwise front faces clockwise on screen,
//   so the renderer culls with glFrontFace(GL_CW). Both are column-major glm::mat4; pass
//   glm::value_ptr(m) to glUniformMatrix4fv.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class CameraClear { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};
    float depth = 0;  // cameras draw in increasing depth
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    uint32_t cullingMask = 0xffffffffu;  // one bit per layer
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units

    // The enabled camera of an active object tagged "MainCamera" (the first found), or nullptr.
    static Camera* main();
    // Every enabled camera of an active object, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    // The part of the screen drawn into, in pixels (rect clamped to the screen).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of pixelRect, unless set with setAspect.
    float aspect() const;
    void setAspect(float a) { aspectOverride_ = a; }
    void resetAspect() { aspectOverride_ = 0; }

    // The ray from the near plane through a screen point (z ignored), unit direction.
    Ray screenPointToRay(Vector2 screen) const;
    Ray screenPointToRay(Vector3 screen) const { return screenPointToRay(Vector2{screen.x, screen.y}); }
    Ray viewportPointToRay(Vector2 viewport) const;
    Ray viewportPointToRay(Vector3 viewport) const { return viewportPointToRay(Vector2{viewport.x, viewport.y}); }

    // z of the result: depth along the forward axis (negative behind the camera).
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    // z of the argument: depth along the forward axis.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

private:
    // A viewport point at eye depth z, in eye space.
    Vector3 viewportToEye(Vector2 viewport, float z) const;
    float aspectOverride_ = 0;
};

}  // namespace engine
