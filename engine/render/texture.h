#pragma once
// An RGBA8 image on the CPU (generated textures, fonts, screenshots).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Pixels made when first needed rather than when the picture is made: a headless run never draws
// them. One maker may fill several pictures at once.
struct DeferredPixels {
    std::once_flag once;
    std::function<void()> make;
};

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
    bool repeat = true;         // wrap mode
    bool smooth = true;         // bilinear filtering and mipmaps
    float mipMapBias = 0;       // shifts the mipmap level: negative is sharper, positive blurrier
    bool alphaOnly = false;     // white, the alpha channel alone matters (font atlases): kept in one channel
    uint64_t version = 0;       // bump after editing so the renderer re-uploads
    // Set by a maker that paints later: rgba stays empty until realize() (the renderer calls it
    // before an upload; anyone else reading the pixels calls it first).
    std::shared_ptr<DeferredPixels> deferred;
    void realize() {
        if (!deferred) return;
        std::shared_ptr<DeferredPixels> d = std::move(deferred);
        std::call_once(d->once, d->make);
    }

    Texture() = default;
    Texture(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 255) {}
    void set(int x, int y, Color c) {
        Color32 q = Color32::from(c);
        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = q.r; p[1] = q.g; p[2] = q.b; p[3] = q.a;
    }
    Color get(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return Color32{p[0], p[1], p[2], p[3]}.toColor();
    }
};
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
