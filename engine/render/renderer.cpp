/*
 * Connects the world's module hooks to a GL backend that attachContext() creates and
 * detachContext() or shutdown() destroys. render() clears the stats, collects the camera views and
 * has the backend draw them. The calls that need the backend test backend_ first, so a headless
 * world runs through the same code.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/gl/backend.h"
#include "engine/render/gl/views.h"

namespace engine {

// Defined here, where gl::Backend is a complete type, because the unique_ptr member must be able
// to delete it.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer& Renderer::of(World& w) {
    if (Renderer* r = w.module<Renderer>()) return *r;
    auto r = std::make_shared<Renderer>();
    Renderer& ref = *r;
    w.addModule(std::move(r));
    return ref;
}

bool Renderer::attachContext(bool gles) {
    auto b = std::make_unique<gl::Backend>();
    std::string error;
    if (!b->init(gles, &error)) {
        log::error("renderer: " + error);
        return false;
    }
    // Stored only after init() succeeded, so hasContext() is not true for a half-built backend.
    backend_ = std::move(b);
    return true;
}

void Renderer::detachContext() { backend_.reset(); }

void Renderer::setDrawableSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void Renderer::render(World& w) {
    stats_ = {};
    if (!backend_) return;
    int width = width_ > 0 ? width_ : w.device().screenWidth;
    int height = height_ > 0 ? height_ : w.device().screenHeight;
    backend_->frame(w, gl::collectViews(w, width, height), width, height, stats_);
}

void Renderer::shutdown(World&) { backend_.reset(); }

void Renderer::present() {
    if (backend_) backend_->present(width_, height_);
}

Texture Renderer::readPixels() const {
    if (!backend_) return {};
    return backend_->readPixels(width_, height_);
}

unsigned Renderer::textureHandle(const Texture& t) { return backend_ ? backend_->textureOf(t) : 0; }

int Renderer::samples() const { return backend_ ? backend_->samples() : 0; }

}  // namespace engine
