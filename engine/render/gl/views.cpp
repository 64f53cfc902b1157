/*
 * Turns the world's enabled cameras into a list of views for the backend. Each camera's screen
 * rectangle is scaled to framebuffer pixels, and its matrices, axes, clear mode and culling mask
 * are copied beside it. The order of the list is the drawing order, so later views land on top of
 * earlier ones.
 */
#include "engine/render/gl/views.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/post_effects.h"

namespace engine::gl {

std::vector<View> collectViews(World& w, int width, int height) {
    std::vector<View> out;
    const Device& d = w.device();
    // Cameras place themselves on the game's screen; the framebuffer may have more pixels.
    const float sx = d.screenWidth > 0 ? float(width) / float(d.screenWidth) : 1.0f;
    const float sy = d.screenHeight > 0 ? float(height) / float(d.screenHeight) : 1.0f;
    std::vector<Camera*> cams;
    for (Camera* c : w.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depth draws first; the stable sort keeps cameras of equal depth in the order the world
    // returned them.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams) {
        Rect r = c->pixelRect();
        View v;
        // With a 1280-wide screen and a 2560-wide framebuffer sx is 2, so a camera at x 640 starts
        // at pixel 1280.
        v.x = int(std::lround(r.x * sx));
        v.y = int(std::lround(r.y * sy));
        v.width = int(std::lround(r.width * sx));
        v.height = int(std::lround(r.height * sy));
        // A rectangle that rounds to nothing gives no view, so the result can be shorter than the
        // camera list.
        if (v.width <= 0 || v.height <= 0) continue;
        v.view = c->viewMatrix();
        v.projection = c->projectionMatrix();
        const Transform& t = c->transform();
        v.position = t.position();
        v.right = t.right();
        v.up = t.up();
        v.forward = t.forward();
        switch (c->clearFlags) {
            case CameraClear::Skybox: v.clear = Clear::Sky; break;
            case CameraClear::SolidColor: v.clear = Clear::SolidColor; break;
            case CameraClear::Depth: v.clear = Clear::Depth; break;
            case CameraClear::Nothing: v.clear = Clear::Nothing; break;
        }
        v.background = c->backgroundColor;
        v.cullingMask = c->cullingMask;
        if (Vignette* vg = c->getComponent<Vignette>(); vg && vg->isActiveAndEnabled()) v.vignette = vg;
        out.push_back(v);
    }
    return out;
}

}  // namespace engine::gl
