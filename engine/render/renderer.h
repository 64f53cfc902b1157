#pragma once
// The render module. It keeps the scene-wide render settings and, when the platform gives it a
// GL context, draws every active camera's view of the world each frame: meshes, particles, lines
// and trails, 3D texts, full-screen effects, then screen pictures and texts. Without a context
// (headless) it draws nothing and everything else still works.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"

namespace engine {

namespace gl {
class Backend;
}

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    bool shadows = false;
};

class Renderer : public Module {
public:
    Renderer();
    ~Renderer() override;

    // The world's renderer, added (without a context) when missing.
    static Renderer& of(World& w);

    RenderSettings settings;

    // Called by the platform once a GL 3.3 core (or GLES 3.0) context is current. Returns false
    // (with a log line) when the shaders cannot be built; the renderer then stays headless.
    bool attachContext(bool gles = false);
    void detachContext();
    bool hasContext() const { return backend_ != nullptr; }

    // Size of the default framebuffer in pixels; the platform updates it on resize.
    void setDrawableSize(int width, int height);

    void render(World& w) override;
    void shutdown(World& w) override;

    // Copies the finished frame to the window; the platform calls it right before swapping.
    void present();
    // The last drawn frame (top row first). Empty without a context.
    Texture readPixels() const;
    const RenderStats& stats() const { return stats_; }

    // The GL texture name of a picture, for the interface's drawing; 0 without a context.
    unsigned textureHandle(const Texture& t);

    // Multisample count actually used for the scene (the device asks, the driver limits).
    int samples() const;

private:
    std::unique_ptr<gl::Backend> backend_;
    RenderStats stats_;
    int width_ = 0, height_ = 0;
};

// Writes an image as PNG; false when the file cannot be written.
bool writePng(const Texture& image, const std::string& path);

}  // namespace engine
