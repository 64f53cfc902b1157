#pragma once
// The OpenGL side of the renderer: GPU copies of meshes and textures, the shadow map, the scene
// target and the passes of one frame. Only the Renderer module uses it, and only with a context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"

namespace engine {
class World;
class Vignette;
struct RenderStats;
struct RenderSettings;
}  // namespace engine

namespace engine::gl {

enum class Clear { Sky, SolidColor, Depth, Nothing };

// One camera's view, as the backend draws it.
struct View {
    glm::mat4 view{1.0f}, projection{1.0f};
    Vector3 position, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    int x = 0, y = 0, width = 0, height = 0;  // viewport in framebuffer pixels, from bottom-left
    Clear clear = Clear::Sky;
    Color background = Color(0.19f, 0.3f, 0.47f, 1);
    uint32_t cullingMask = 0xFFFFFFFFu;       // layers drawn
    const Vignette* vignette = nullptr;
};

class Backend {
public:
    Backend();
    ~Backend();
    bool init(bool gles, std::string* error);
    // Draws the views (in order) into the scene target, applies full-screen effects into the
    // default framebuffer, then the screen pictures and texts.
    void frame(World& w, const std::vector<View>& views, int width, int height, RenderStats& stats);
    // Copies the finished frame (interface included) to the window's framebuffer.
    void present(int width, int height);
    Texture readPixels(int width, int height) const;
    int samples() const { return samples_; }
    // The GL name of a picture known only by reference (the interface draws these). Uploaded on
    // first use; freed once it has not been asked for in a while.
    unsigned textureOf(const Texture& t);

private:
    struct Program;
    struct GpuMesh;
    struct GpuTexture;
    struct Target;
    struct DynVertex {
        float x, y, z, u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        unsigned texture;
        Blend blend;
        bool depthTest;
        uint32_t first, count;
    };

    Program& program(const char* name);
    GpuMesh* meshFor(const MeshPtr& m);
    unsigned textureFor(const TexturePtr& t);
    void sweep();
    void ensureTargets(int width, int height, int wantSamples);
    void shadowPass(World& w, RenderStats& stats);
    void drawView(World& w, const View& v, RenderStats& stats);
    void drawSky(const View& v, const RenderSettings& s);
    void buildDynamic(World& w, const View& v);
    void flushDynamic(const glm::mat4& viewProj, RenderStats& stats);
    void pushQuad(const Vector3 c[4], const Vector2 uv[4], Color color);
    void addBatch(unsigned texture, Blend blend, bool depthTest, uint32_t first);
    void screenPass(World& w, int width, int height, RenderStats& stats);
    void applyBlend(Blend b);

    bool gles_ = false;
    std::unordered_map<std::string, std::unique_ptr<Program>> programs_;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    struct Borrowed {
        uint64_t version = 0;
        uint64_t fingerprint = 0;  // size and sampled pixels: another picture at a reused address differs
        unsigned id = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<const Texture*, Borrowed> borrowed_;
    unsigned white_ = 0, dot_ = 0;
    unsigned emptyVao_ = 0, dynVao_ = 0, dynVbo_ = 0;
    std::vector<DynVertex> dyn_;
    std::vector<Batch> batches_;
    std::vector<const Particle*> order_;
    std::unique_ptr<Target> target_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 2048;
    bool shadowsOn_ = false;
    glm::mat4 shadowMatrix_{1.0f};
    int samples_ = 0, maxSamples_ = 0;
    uint64_t frames_ = 0;
    int quality_ = 1;
};

}  // namespace engine::gl
