/*
 * Draws a world with OpenGL into offscreen targets and copies the finished frame to the window on
 * request. init() must succeed first, with a GL context current. frame() then renders the shadow
 * map, draws the cameras' views into a scene target, passes that picture through the post shader
 * into the frame target and lays screen textures and texts over it; present() and readPixels()
 * take the result from there. Meshes and textures are uploaded on first use and cached by address,
 * with a version to notice edits. Lines, trails, text and particles are rebuilt per view in dyn_
 * and batches_, which flushDynamic() draws and empties.
 */
#include "engine/render/gl/backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_effects.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine::gl {
namespace {

glm::vec3 g(Vector3 v) { return {v.x, v.y, v.z}; }

// Translation times rotation times scale, so a vertex is scaled first, then turned, then moved.
// glm::quat takes w as its first argument, unlike the x, y, z, w order often used elsewhere.
glm::mat4 modelMatrix(const Transform& t) {
    Quaternion q = t.rotation();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), g(t.position()));
    m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    return glm::scale(m, g(t.lossyScale()));
}

// The resulting w is dropped without a divide, so m must be affine, as modelMatrix() results are;
// a projection matrix would give wrong points here.
Vector3 mulPoint(const glm::mat4& m, Vector3 p) {
    glm::vec4 r = m * glm::vec4(p.x, p.y, p.z, 1.0f);
    return {r.x, r.y, r.z};
}

// Clamps before scaling, so colours brighter than 1 saturate instead of wrapping round in the
// cast. Rounds to nearest: 0.5 gives 127.5 and so 128.
uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The range test comes first because shifting a 32-bit mask by a negative amount or by 32 and more
// is undefined; such layers count as hidden. With mask 5 (binary 101), layers 0 and 2 are visible
// and layer 1 is not.
bool layerVisible(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

}  // namespace

// A linked shader program with its uniform locations. The setters act on whichever program is
// current in GL, so glUseProgram(id) has to come before them. There is no destructor: ~Backend()
// deletes the id.
struct Backend::Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    // Asks GL once per name and remembers the answer, including -1 for a uniform the program
    // lacks. GL ignores writes to location -1, so callers may set a uniform without knowing
    // whether this program uses it.
    GLint loc(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
    void set(const char* n, const glm::mat4& m) { glUniformMatrix4fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char* n, const glm::mat3& m) { glUniformMatrix3fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char* n, Color c) { glUniform4f(loc(n), c.r, c.g, c.b, c.a); }
    void set(const char* n, glm::vec4 v) { glUniform4f(loc(n), v.x, v.y, v.z, v.w); }
    void set(const char* n, glm::vec3 v) { glUniform3f(loc(n), v.x, v.y, v.z); }
    void set3(const char* n, Color c) { glUniform3f(loc(n), c.r, c.g, c.b); }
    void set(const char* n, glm::vec2 v) { glUniform2f(loc(n), v.x, v.y); }
    void set(const char* n, float v) { glUniform1f(loc(n), v); }
    void seti(const char* n, int v) { glUniform1i(loc(n), v); }
};

// The GL copy of one mesh. source is weak so that the cache does not keep a mesh alive; it also
// tells meshFor() whether the entry still belongs to the mesh now living at that address.
// Destroying it needs the GL context current.
struct Backend::GpuMesh {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

// The GL copy of a texture held by shared pointer, with the same weak link and version as GpuMesh.
// It owns id, so replacing the cache entry frees the old GL texture.
struct Backend::GpuTexture {
    std::weak_ptr<Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
    ~GpuTexture() { glDeleteTextures(1, &id); }
};

// The offscreen picture all cameras draw into, multisampled when asked.
struct Backend::Target {
    // samples is 0 for no multisampling; ensureTargets() stores the clamped count, and a
    // difference in any of these three makes it build a new target.
    int width = 0, height = 0, samples = 0;
    // With samples at 0, fbo and color stay 0 and depth is a plain renderbuffer attached to
    // resolveFbo, so the cameras draw straight into resolveTex.
    GLuint fbo = 0, color = 0, depth = 0;      // multisampled renderbuffers (samples > 0)
    GLuint resolveFbo = 0, resolveTex = 0;     // what the full-screen pass reads
    GLuint finalFbo = 0, finalColor = 0;       // the finished frame, shown by present()
    ~Target() {
        glDeleteFramebuffers(1, &finalFbo);
        glDeleteRenderbuffers(1, &finalColor);
        glDeleteFramebuffers(1, &fbo);
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &resolveTex);
    }
};

// Defined here, after the nested structs, because the members own some of them through unique_ptr,
// which needs the complete type to destroy them.
Backend::Backend() = default;

// The GL context must still be current. Borrowed textures and programs are bare names and are
// deleted by hand, while the mesh, texture and target entries free theirs in their own destructors
// and are emptied here for that reason. GL ignores the name 0, which shadowFbo_ holds when its
// setup failed.
Backend::~Backend() {
    for (auto& [t, b] : borrowed_) glDeleteTextures(1, &b.id);
    meshes_.clear();
    textures_.clear();
    target_.reset();
    for (auto& [n, p] : programs_) glDeleteProgram(p->id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &dot_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// `alpha`: the pixels are one byte each, the alpha of white (font atlases), kept in one channel and
// read back as white with that alpha, a quarter of the memory and of the upload's work.
static GLuint makeTexture(int w, int h, const uint8_t* rgba, bool repeat, bool smooth, float lodBias = 0,
                          bool alpha = false) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are packed without padding. Under GL's default alignment of 4, a one-channel row 5
    // pixels wide would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (alpha) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, rgba);
        // The swizzle makes a one-channel texture read as (1, 1, 1, red), so shaders need no
        // special case for font atlases.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    // Has to follow the upload, since the smaller levels are computed from level 0. The mipmapped
    // minifying filter chosen for smooth textures needs the full chain; without it the texture is
    // incomplete and does not sample properly.
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    if (lodBias != 0) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, lodBias);
    return id;
}

// Builds the programs and the resources shared by all frames. A shader that fails to build stops
// it with false and the message in *error, if error is given; a shadow target that fails merely
// turns shadows off.
bool Backend::init(bool gles, std::string* error) {
    gles_ = gles;
    for (const auto& src : shaderPrograms()) {
        std::string err;
        GLuint id = buildProgram(src, gles, &err);
        if (!id) {
            if (error) *error = err;
            return false;
        }
        auto p = std::make_unique<Program>();
        p->id = id;
        // Uniform values belong to the program and persist, so the sampler units are set once
        // here: pictures on unit 0, the shadow map on unit 1. Code that binds textures elsewhere
        // must keep to these units.
        glUseProgram(id);
        p->seti("uMainTex", 0);
        p->seti("uScene", 0);
        p->seti("uShadowMap", 1);
        programs_[src.name] = std::move(p);
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white, true, false);
    // A soft round spot: the default look of particles.
    constexpr int n = 64;
    std::vector<uint8_t> dot(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1 and alpha falls from the middle to the rim along
            // the curve a * a * (3 - 2a). At x = 48, y = 32 the distance is about 0.516, a is
            // 0.484 and the stored alpha is 121; corners lie beyond distance 1 and get 0.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            uint8_t* p = &dot[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = byte(a * a * (3 - 2 * a));
        }
    dot_ = makeTexture(n, n, dot.data(), false, true);

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    // Describes DynVertex to GL: position at byte 0, texture coordinates at 12, four colour bytes
    // at 20 read as 0..1. The attribute numbers match those in meshFor(), so the unlit program can
    // draw both. Changing the struct's fields means changing these offsets.
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynVertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares instead of returning depth: the result is 1 where the reference depth is
    // less than or equal to the stored one, which means lit, and linear filtering blends
    // neighbouring comparisons into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth and no colour attachment, so colour drawing and reading are
    // switched off; otherwise some drivers report it as incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A zero shadowFbo_ is the mark shadowPass() tests to skip its work, so failure here costs
    // shadows but init() still succeeds.
    if (!shadowOk) {
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
        log::warn("shadow map target incomplete; shadows off");
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    return true;
}

// Throws std::out_of_range for a name init() did not register. Programs sit behind pointers, so
// the reference stays good and drawView() can compare addresses to see whether the program
// changed.
Backend::Program& Backend::program(const char* name) { return *programs_.at(name); }

// Returns the uploaded form of a mesh, uploading it when it is new or its version has changed;
// null for no mesh, no positions or fewer than three indices. Edits to a mesh reach the screen
// only once its version changes. The pointer is good until the entry is replaced or swept.
Backend::GpuMesh* Backend::meshFor(const MeshPtr& m) {
    if (!m || m->positions.empty() || m->indices.size() < 3) return nullptr;
    auto& slot = meshes_[m.get()];
    if (slot && slot->source.lock() == m && slot->version == m->version) return slot.get();
    // An entry whose source is not m was left by another mesh at the same address and is replaced
    // with fresh GL names. The same mesh at a new version keeps its names and has just the buffer
    // contents replaced.
    if (!slot || slot->source.lock() != m) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
    }
    slot->source = m;
    slot->version = m->version;

    // Interleaved: position, normal, uv, colour. Without normals the triangles are split apart
    // and lit flat.
    const Mesh& mesh = *m;
    const size_t n = mesh.positions.size();
    const bool flat = mesh.normals.size() != n;
    std::vector<float> v;
    std::vector<uint32_t> idx;
    // Appends one vertex of 12 floats. Missing texture coordinates become zero and missing colours
    // white, so those arrays may be shorter than positions.
    auto put = [&](uint32_t i, Vector3 nrm) {
        Vector3 p = mesh.positions[i];
        Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{};
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        v.insert(v.end(), {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    };
    // Each corner gets its own vertex carrying the face normal, so indices simply count up: two
    // triangles sharing an edge have 4 positions but become 6 vertices with indices 0 to 5. The
    // index is pushed before put(), and both must happen for every corner to stay in step.
    if (flat) {
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            if (a >= n || b >= n || c >= n) continue;
            Vector3 f = Vector3::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a])
                            .normalized();
            for (uint32_t i : {a, b, c}) {
                idx.push_back(uint32_t(idx.size()));
                put(i, f);
            }
        }
    } else {
        v.reserve(n * 12);
        for (uint32_t i = 0; i < n; ++i) put(i, mesh.normals[i]);
        idx.reserve(mesh.indices.size());
        // Leftover indices that do not complete a triangle are dropped: with 7 indices the loop
        // runs at 0 and 3 and stops. A triangle with an index past the positions is skipped whole,
        // since GL would fetch outside the buffer.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
            if (mesh.indices[t] < n && mesh.indices[t + 1] < n && mesh.indices[t + 2] < n)
                idx.insert(idx.end(), {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    }
    // The vertex array records the index buffer binding and the attribute pointers, so both are
    // set while it is bound and drawing later needs nothing but the vao. It is unbound at the end
    // so that later index buffer binds do not alter it.
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    glBindVertexArray(0);
    slot->count = GLsizei(idx.size());
    return slot.get();
}

// Pictures are stored top row first; GL's first row is the bottom one, so texture coordinate
// (0, 0) is the picture's bottom-left corner. An alpha-only picture gives its alpha bytes alone.
static std::vector<uint8_t> uploadRows(const Texture& t) {
    const size_t w = size_t(t.width), h = size_t(t.height);
    if (t.alphaOnly) {
        std::vector<uint8_t> alpha(w * h);
        for (size_t y = 0; y < h; ++y) {
            // Row y of the result comes from row h - 1 - y of the picture; in a picture 3 rows
            // high, rows 0, 1, 2 are filled from 2, 1, 0. Only every fourth byte, the alpha, is
            // kept.
            const uint8_t* src = &t.rgba[(h - 1 - y) * w * 4];
            for (size_t x = 0; x < w; ++x) alpha[y * w + x] = src[x * 4 + 3];
        }
        return alpha;
    }
    const size_t row = w * 4;
    std::vector<uint8_t> flipped(t.rgba.size());
    for (size_t y = 0; y < h; ++y) std::copy_n(&t.rgba[(h - 1 - y) * row], row, &flipped[y * row]);
    return flipped;
}

// Gives the GL texture for a shared picture, or white_ when there is none or its pixel array is
// too short for its size. Pixel, filter or wrap changes are picked up when version changes. A new
// upload leaves the texture bound on the active unit, so callers bind what they want afterwards.
unsigned Backend::textureFor(const TexturePtr& t) {
    // Comes before the size and version checks so that both see the state realize() leaves.
    if (t) t->realize();
    if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < size_t(t->width) * size_t(t->height) * 4)
        return white_;
    auto& slot = textures_[t.get()];
    if (slot && slot->source.lock() == t && slot->version == t->version) return slot->id;
    slot = std::make_unique<GpuTexture>();
    slot->source = t;
    slot->version = t->version;
    const std::vector<uint8_t> flipped = uploadRows(*t);
    slot->id = makeTexture(t->width, t->height, flipped.data(), t->repeat, t->smooth, t->mipMapBias, t->alphaOnly);
    return slot->id;
}

// The variant for a picture known just by reference. It reuses the upload made by textureFor() if
// that is current; otherwise it keeps its own in borrowed_, where no weak pointer can tell whether
// the object at an address is still the same one, so version and a fingerprint of the contents
// stand in for that.
unsigned Backend::textureOf(const Texture& t) {
    const_cast<Texture&>(t).realize();  // pictures are held by shared pointers, never const objects
    if (auto it = textures_.find(&t); it != textures_.end()) {
        auto src = it->second->source.lock();
        if (src.get() == &t && it->second->version == t.version) return it->second->id;
    }
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() < size_t(t.width) * size_t(t.height) * 4) return white_;
    uint64_t fp = (uint64_t(uint32_t(t.width)) << 32 | uint32_t(t.height)) * 1099511628211ull;
    // Samples the pixels at about 61 evenly spaced places to keep the check cheap on each call: 64
    // x 64 pixels are 16384 bytes, the step is 268 and 62 bytes are read. Small edits can fall
    // between samples, so a changed picture must also change its version.
    const size_t step = std::max<size_t>(1, t.rgba.size() / 61);
    for (size_t i = 0; i < t.rgba.size(); i += step) fp = (fp ^ t.rgba[i]) * 1099511628211ull;
    Borrowed& b = borrowed_[&t];
    // Refreshed on cache hits too, since sweep() judges age by this; set after the early return, a
    // picture in constant use would be thrown out.
    b.lastUsed = frames_;
    if (b.id && b.version == t.version && b.fingerprint == fp) return b.id;
    b.fingerprint = fp;
    if (b.id) glDeleteTextures(1, &b.id);
    const std::vector<uint8_t> flipped = uploadRows(t);
    b.id = makeTexture(t.width, t.height, flipped.data(), t.repeat, t.smooth, t.mipMapBias, t.alphaOnly);
    b.version = t.version;
    return b.id;
}

// Drops uploads whose source object is gone. frame() calls it every 300th frame before drawing,
// when no GpuMesh pointer from meshFor() is in use.
void Backend::sweep() {
    std::erase_if(meshes_, [](auto& kv) { return kv.second->source.expired(); });
    std::erase_if(textures_, [](auto& kv) { return kv.second->source.expired(); });
    // A borrowed picture not drawn for a few seconds may be gone; it is uploaded again if not.
    std::erase_if(borrowed_, [&](auto& kv) {
        // Borrowed entries have no owner to ask, so age decides: 300 frames unused is five seconds
        // at 60 frames a second. Their names are bare, hence the explicit delete.
        if (frames_ - kv.second.lastUsed < 300) return false;
        glDeleteTextures(1, &kv.second.id);
        return true;
    });
}

// Rebuilds the offscreen buffers when the size or sample count differs, and otherwise returns at
// once. Contents are lost on a rebuild, which suits frame() because it redraws everything
// afterwards.
void Backend::ensureTargets(int width, int height, int wantSamples) {
    // Limited to what the hardware reported: asking for 8 with a maximum of 4 gives 4. One sample
    // is the same as none and takes the simpler path without a resolve.
    int samples = std::clamp(wantSamples, 0, std::max(maxSamples_, 0));
    if (samples == 1) samples = 0;
    if (target_ && target_->width == width && target_->height == height && target_->samples == samples) return;
    // Assigning the new object destroys the old one, which deletes its GL names before the new
    // ones are generated below.
    target_ = std::make_unique<Target>();
    Target& t = *target_;
    t.width = width;
    t.height = height;
    t.samples = samples;
    samples_ = samples;

    glGenTextures(1, &t.resolveTex);
    glBindTexture(GL_TEXTURE_2D, t.resolveTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolveTex, 0);

    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples > 0) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        // Attaches to resolveFbo, which is still bound from the colour setup above; nothing may
        // bind another framebuffer in between.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        t.fbo = 0;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::warn("scene target incomplete");

    // The finished frame lives offscreen too, so that it can be read back whether or not the
    // window is visible, and the interface can draw over it before it is shown.
    glGenRenderbuffers(1, &t.finalColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.finalColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &t.finalFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.finalFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.finalColor);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::warn("frame target incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Sets blending and depth writing together. Blended surfaces are still tested against depth but do
// not write it, so they cannot hide one another. Both blended modes leave depth writes off, and
// since glClear obeys that mask, code that clears depth must switch it back on first.
void Backend::applyBlend(Blend b) {
    switch (b) {
        case Blend::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case Blend::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.25
            // over 1 gives 0.25 + 1 * 0.75 = 1. With the colour factors it would sink to 0.8125.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case Blend::Additive:
            glEnable(GL_BLEND);
            // Adds light to the colour and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}

// Renders depth as seen from one directional light into shadowTex_ and leaves the matrix for
// drawView(). shadowsOn_ is cleared first and set at the very end, so each early return means no
// shadows this frame. It leaves its own framebuffer and viewport bound, which frame() replaces.
void Backend::shadowPass(World& w, RenderStats& stats) {
    shadowsOn_ = false;
    if (quality_ < 1 || !shadowFbo_) return;
    Light* sun = nullptr;
    // Takes the first usable directional light and stops. If that one has shadows off there are
    // none, even if a later light would cast them; drawView() relies on the same choice.
    for (Light* l : w.findObjectsOfType<Light>())
        if (l->isActiveAndEnabled() && l->type == LightType::Directional && l->intensity > 0) {
            sun = l;
            break;
        }
    if (!sun || sun->shadows == LightShadows::None) return;

    // Fit the light's box round everything that casts or receives shadows.
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    auto renderers = w.findObjectsOfType<MeshRenderer>();
    for (MeshRenderer* r : renderers) {
        if (!r->isActiveAndEnabled() || !r->mesh || (!r->castShadows && !r->receiveShadows)) continue;
        Vector3 a, b;
        r->worldBounds(a, b);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], a[k]);
            hi[k] = std::max(hi[k], b[k]);
        }
    }
    // The bounds start inside out, so lo above hi means no renderer was counted.
    if (lo.x > hi.x) return;
    Vector3 centre = (lo + hi) * 0.5f;
    // Half the box's diagonal is the radius of a sphere round the box, so the fit holds from
    // whichever direction the light shines. The upper limit of 200 keeps map resolution usable;
    // geometry farther out falls outside the map.
    float radius = std::clamp(Vector3::distance(lo, hi) * 0.5f, 0.5f, 200.0f);
    Vector3 dir = sun->direction().normalized();
    if (dir.sqrMagnitude() < 0.5f) return;
    // lookAt needs an up vector that is not parallel to the view direction. Within about 18
    // degrees of vertical the world's up is too close, so forward is used.
    Vector3 up = std::fabs(dir.y) > 0.95f ? Vector3::forward() : Vector3::up();
    // The eye stands two radii back, so the sphere spans depths from one to three radii and the
    // planes at 0.5 and 3.5 leave half a radius spare at both ends. For radius 5 the eye is 10
    // away, the sphere covers 5 to 15 and the planes are at 2.5 and 17.5.
    glm::mat4 view = glm::lookAtLH(g(centre - dir * (radius * 2)), g(centre), g(up));
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    glm::mat4 lightViewProj = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both sides of a triangle cast, so open or mirrored meshes leave no holes in their shadow.
    // The polygon offset below pushes stored depths slightly away from the light, without which
    // lit surfaces would speckle with their own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    Program& p = program("depth");
    glUseProgram(p.id);
    p.set("uViewProj", lightViewProj);
    for (MeshRenderer* r : renderers) {
        if (!r->isActiveAndEnabled() || !r->castShadows) continue;
        if (r->sharedMaterial && r->sharedMaterial->transparent()) continue;
        GpuMesh* m = meshFor(r->mesh);
        if (!m) continue;
        p.set("uModel", modelMatrix(r->transform()));
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // From world space to shadow-map clip space; the shader maps it to 0..1.
    shadowMatrix_ = lightViewProj;
    shadowsOn_ = true;
    stats.shadows = true;
}

void Backend::drawSky(const View& v, const RenderSettings& s) {
    Program& p = program("sky");
    glUseProgram(p.id);
    // The inverse lets the shader go from a screen position back to a direction in the world.
    p.set("uInvViewProj", glm::inverse(v.projection * v.view));
    p.set3("uSky", s.skyColor);
    p.set3("uHorizon", s.horizonColor);
    p.set3("uGround", s.groundColor);
    // With the depth test off nothing is written to depth either, so geometry drawn afterwards
    // covers the sky at any distance.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // The triangle has no vertex attributes, but core GL still requires some vertex array to be
    // bound for a draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Corners go round the quad, and the two triangles share the diagonal from corner 0 to corner 2.
// Winding does not matter, because flushDynamic() turns culling off.
void Backend::pushQuad(const Vector3 c[4], const Vector2 uv[4], Color color) {
    DynVertex v[4];
    uint8_t r = byte(color.r), gg = byte(color.g), b = byte(color.b), a = byte(color.a);
    for (int i = 0; i < 4; ++i) v[i] = {c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, r, gg, b, a};
    dyn_.insert(dyn_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Records the vertices added to dyn_ since `first` as one draw; callers note dyn_.size() before
// pushing. An empty range is ignored. A range that directly follows the last batch with equal
// state extends it, so neighbouring texts from one atlas become a single draw call without
// changing the drawing order.
void Backend::addBatch(unsigned texture, Blend blend, bool depthTest, uint32_t first) {
    uint32_t count = uint32_t(dyn_.size()) - first;
    if (count == 0) return;
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.blend == blend && last.depthTest == depthTest &&
            last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    batches_.push_back({texture, blend, depthTest, first, count});
}

// Turns the view's lines, trails, world text and particles into world-space vertices. It runs per
// view because strips and particles face that view's camera. Nothing is drawn until
// flushDynamic(), which draws in the order added here.
void Backend::buildDynamic(World& w, const View& v) {
    const Vector3 camPos = v.position;

    // Lines and trails: strips turned to face the camera.
    auto strip = [&](const std::vector<StripPoint>& pts, const MaterialPtr& mat) {
        if (pts.size() < 2) return;
        uint32_t first = uint32_t(dyn_.size());
        const float n = float(pts.size() - 1);
        Vector3 prevL, prevR;
        for (size_t i = 0; i < pts.size(); ++i) {
            // The direction runs from the previous point to the next, which bends the joints
            // evenly; at either end the point itself replaces the missing neighbour.
            Vector3 tangent = (pts[std::min(i + 1, pts.size() - 1)].position - pts[i ? i - 1 : 0].position).normalized();
            // Perpendicular to both the strip and the line of sight, which turns the ribbon's flat
            // side to the camera; half the width goes to each side.
            Vector3 side = Vector3::cross(tangent, camPos - pts[i].position).normalized() * (pts[i].width * 0.5f);
            Vector3 l = pts[i].position - side, r = pts[i].position + side;
            if (i > 0) {
                Color c0 = pts[i - 1].color, c1 = pts[i].color;
                Color tint = mat ? mat->color : Color::white();
                // The texture is spread by point number, not by length: with 5 points u takes 0,
                // 0.25, 0.5, 0.75 and 1, however unevenly the points are spaced.
                float u0 = float(i - 1) / n, u1 = float(i) / n;
                DynVertex q[4];
                auto mk = [&](Vector3 p, float u, float vv, Color c) {
                    return DynVertex{p.x, p.y, p.z, u, vv, byte(c.r * tint.r), byte(c.g * tint.g), byte(c.b * tint.b),
                                     byte(c.a * tint.a)};
                };
                q[0] = mk(prevL, u0, 0, c0);
                q[1] = mk(prevR, u0, 1, c0);
                q[2] = mk(r, u1, 1, c1);
                q[3] = mk(l, u1, 0, c1);
                dyn_.insert(dyn_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            }
            prevL = l;
            prevR = r;
        }
        addBatch(mat && mat->mainTexture ? textureFor(mat->mainTexture) : white_, mat ? mat->blend : Blend::Alpha,
                 true, first);
    };
    for (LineRenderer* l : w.findObjectsOfType<LineRenderer>())
        if (l->isActiveAndEnabled() && layerVisible(v.cullingMask, l->gameObject().layer))
            strip(stripOf(*l), l->material);
    const double now = w.time().time;
    for (TrailRenderer* t : w.findObjectsOfType<TrailRenderer>())
        if (t->isActiveAndEnabled() && layerVisible(v.cullingMask, t->gameObject().layer))
            strip(stripOf(*t, now), t->material);

    // Text in the world.
    for (TextMesh* tm : w.findObjectsOfType<TextMesh>()) {
        if (!tm->isActiveAndEnabled() || tm->text.empty() || !layerVisible(v.cullingMask, tm->gameObject().layer))
            continue;
        const Font& font = tm->usedFont();
        Font::Layout lay = font.layout(tm->text, tm->fontSize, tm->alignment, tm->lineSpacing);
        if (lay.quads.empty()) continue;
        // World units per pixel, chosen so that a line of text is characterSize tall whatever
        // fontSize is; fontSize affects sharpness alone. With characterSize 0.5 and a line height
        // of 50 pixels s is 0.01, and text 200 pixels wide measures 2 units.
        float s = tm->characterSize / std::max(font.lineHeight(lay.pixelSize), 1.0f);
        Vector2 o = anchoredOrigin(tm->anchor, {0, 0}, {lay.width * s, lay.height * s});
        glm::mat4 m = modelMatrix(tm->transform());
        uint32_t first = uint32_t(dyn_.size());
        for (const Font::Quad& q : lay.quads) {
            // Glyph quads count y downward from the top of the block while the world's y goes up,
            // so each y is subtracted from the top edge.
            float top = o.y + lay.height * s;
            Vector3 c[4] = {mulPoint(m, {o.x + q.x0 * s, top - q.y1 * s, 0}), mulPoint(m, {o.x + q.x0 * s, top - q.y0 * s, 0}),
                            mulPoint(m, {o.x + q.x1 * s, top - q.y0 * s, 0}), mulPoint(m, {o.x + q.x1 * s, top - q.y1 * s, 0})};
            // The v coordinates are turned over because uploadRows() stores the atlas bottom row
            // first.
            Vector2 uv[4] = {{q.u0, 1 - q.v1}, {q.u0, 1 - q.v0}, {q.u1, 1 - q.v0}, {q.u1, 1 - q.v1}};
            pushQuad(c, uv, tm->color);
        }
        // The atlas is asked for by the layout's pixelSize, not by fontSize, since the texture
        // coordinates belong to that atlas.
        addBatch(textureFor(font.atlas(lay.pixelSize)), Blend::Alpha, true, first);
    }

    // Particles last: mostly additive light over everything else.
    for (ParticleSystem* ps : w.findObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty() || !layerVisible(v.cullingMask, ps->gameObject().layer))
            continue;
        const MaterialPtr& mat = ps->material;
        Color tint = mat ? mat->color : Color::white();
        uint32_t first = uint32_t(dyn_.size());
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Blended (not added) particles cover each other: the far ones go first.
        order_.clear();
        for (const Particle& p : ps->particles()) order_.push_back(&p);
        // Sorting is needed just for alpha blending; adding light gives the same sum in any order.
        // A system without a material is additive and keeps its own order. The pointers in order_
        // refer to ps->particles() and are refilled for each system.
        if (mat && mat->blend == Blend::Alpha)
            std::sort(order_.begin(), order_.end(), [&](const Particle* a, const Particle* b) {
                return (ps->worldPosition(*a) - camPos).sqrMagnitude() > (ps->worldPosition(*b) - camPos).sqrMagnitude();
            });
        for (const Particle* pp : order_) {
            const Particle& p = *pp;
            Vector3 pos = ps->worldPosition(p);
            float size = ps->sizeOf(p);
            Color c = ps->tintOf(p);
            c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
            Vector3 corners[4];
            // Particles slower than 0.001 units a second have no usable direction to stretch along
            // and are drawn as ordinary camera-facing squares.
            if (ps->renderMode == ParticleRenderMode::Stretched && p.velocity.sqrMagnitude() > 1e-6f) {
                Vector3 vel = ps->simulationSpace == SimulationSpace::World ? p.velocity
                                                                             : ps->transform().transformDirection(p.velocity);
                Vector3 axis = vel.normalized();
                // The tail grows with speed while the head stays half a size in front. For size
                // 0.2, lengthScale 1, speed 10 and velocityScale 0.05 the tail is 0.2 + 0.5 = 0.7
                // behind and the head 0.1 ahead, 0.8 in total.
                float len = size * ps->lengthScale + vel.magnitude() * ps->velocityScale;
                Vector3 side = Vector3::cross(axis, camPos - pos).normalized() * (size * 0.5f);
                Vector3 head = pos + axis * (size * 0.5f), tail = pos - axis * len;
                corners[0] = tail - side;
                corners[1] = head - side;
                corners[2] = head + side;
                corners[3] = tail + side;
            } else {
                Vector3 r = v.right * (size * 0.5f), u = v.up * (size * 0.5f);
                corners[0] = pos - r - u;
                corners[1] = pos - r + u;
                corners[2] = pos + r + u;
                corners[3] = pos + r - u;
            }
            pushQuad(corners, uv, c);
        }
        addBatch(mat && mat->mainTexture ? textureFor(mat->mainTexture) : dot_, mat ? mat->blend : Blend::Additive, true,
                 first);
    }
}

// Uploads dyn_ once, draws the batches in order and empties both lists, so the next view or the
// screen pass starts from nothing. The lists are emptied on the early return as well.
void Backend::flushDynamic(const glm::mat4& viewProj, RenderStats& stats) {
    if (batches_.empty()) {
        dyn_.clear();
        return;
    }
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dyn_.size() * sizeof(DynVertex)), dyn_.data(), GL_STREAM_DRAW);
    Program& p = program("unlit");
    glUseProgram(p.id);
    p.set("uViewProj", viewProj);
    // Positions are already in their final space and colours are already tinted per vertex, so the
    // model matrix, texture transform and colour are set to values that change nothing. They must
    // be set, because the mesh pass leaves its own values in this same program.
    p.set("uModel", glm::mat4(1.0f));
    p.set("uUvTransform", glm::vec4(1, 1, 0, 0));
    p.set("uColor", Color::white());
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        // Opaque materials are drawn as alpha-blended here, so the transparent parts of a texture
        // stay transparent on lines and particles.
        applyBlend(b.blend == Blend::Opaque ? Blend::Alpha : b.blend);
        if (b.depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        ++stats.drawCalls;
        stats.triangles += int(b.count / 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    dyn_.clear();
    batches_.clear();
}

// Draws one camera's view into the framebuffer frame() has bound: background, opaque meshes,
// transparent meshes from far to near, then the dynamic geometry. Blended things come last because
// they mix with what is already in the picture.
void Backend::drawView(World& w, const View& v, RenderStats& stats) {
    const RenderSettings& s = Renderer::of(w).settings;
    glViewport(v.x, v.y, v.width, v.height);
    // glClear ignores the viewport but obeys the scissor, so without this a small inset view would
    // wipe the views drawn before it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glDepthMask(GL_TRUE);
    switch (v.clear) {
        case Clear::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            drawSky(v, s);
            break;
        case Clear::SolidColor:
            glClearColor(v.background.r, v.background.g, v.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Clear::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Clear::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const glm::mat4 viewProj = v.projection * v.view;

    // Lights: the brightest directional light first, so it is the one with the shadow.
    std::vector<Light*> lights;
    for (Light* l : w.findObjectsOfType<Light>())
        if (l->isActiveAndEnabled() && l->intensity > 0) lights.push_back(l);
    // Only the type is compared, and the stable sort keeps directional lights in the order found.
    // lights[0] is therefore the light shadowPass() picked, to which the shadow map belongs. It
    // also lets directional lights survive the cut to four.
    std::stable_sort(lights.begin(), lights.end(), [](Light* a, Light* b) {
        return (a->type == LightType::Directional) > (b->type == LightType::Directional);
    });
    if (lights.size() > 4) lights.resize(4);
    // The fourth component tells the kinds apart: 0 with a direction towards the light, 1 with a
    // position. In lightColor it carries the range, kept at 0.01 or more. Unused entries stay
    // zero.
    glm::vec4 lightVec[4] = {};
    glm::vec4 lightColor[4] = {};
    for (size_t i = 0; i < lights.size(); ++i) {
        Light& l = *lights[i];
        if (l.type == LightType::Directional) {
            Vector3 d = -l.direction().normalized();
            lightVec[i] = {d.x, d.y, d.z, 0};
        } else {
            Vector3 p = l.transform().position();
            lightVec[i] = {p.x, p.y, p.z, 1};
        }
        lightColor[i] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity,
                         std::max(l.range, 0.01f)};
    }
    const bool shadowsHere = shadowsOn_ && !lights.empty() && lights[0]->type == LightType::Directional &&
                             lights[0]->shadows != LightShadows::None;

    struct Item {
        MeshRenderer* r;
        GpuMesh* m;
        float dist;
    };
    std::vector<Item> opaque, transparent;
    for (MeshRenderer* r : w.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !layerVisible(v.cullingMask, r->gameObject().layer)) continue;
        GpuMesh* m = meshFor(r->mesh);
        if (!m) continue;
        // A renderQueue above 2500 puts even an opaque material into the second group, where it is
        // drawn after the first and by distance.
        bool t = r->sharedMaterial && (r->sharedMaterial->transparent() || r->sharedMaterial->renderQueue > 2500);
        // Squared distance gives the same order without a root. It is measured to the object's
        // position, so large overlapping transparent meshes are ordered by their origins.
        float d = (r->transform().position() - v.position).sqrMagnitude();
        (t ? transparent : opaque).push_back({r, m, d});
    }
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // fronts run clockwise in the left-handed world, and stay so on screen
    Program* current = nullptr;
    auto draw = [&](const Item& it) {
        const Material fallback;
        const Material& mat = it.r->sharedMaterial ? *it.r->sharedMaterial : fallback;
        ShaderVariant variant = mat.variant(quality_);
        const char* name = variant == ShaderVariant::Unlit       ? "unlit"
                           : variant == ShaderVariant::VertexLit ? "lit.vertex"
                           : (shadowsHere && it.r->receiveShadows) ? "lit.glossy.shadows"
                                                                    : "lit.glossy";
        Program& p = program(name);
        // Values shared by the whole view are sent only on a change of program; the per-object
        // ones below follow for each mesh. A uniform that differs between objects must not go into
        // this block.
        if (&p != current) {
            current = &p;
            glUseProgram(p.id);
            p.set("uViewProj", viewProj);
            if (variant != ShaderVariant::Unlit) {
                p.set("uCameraPos", g(v.position));
                p.seti("uLightCount", int(lights.size()));
                glUniform4fv(p.loc("uLightVec"), 4, glm::value_ptr(lightVec[0]));
                glUniform4fv(p.loc("uLightColor"), 4, glm::value_ptr(lightColor[0]));
                p.set3("uAmbient", s.ambientLight);
                p.set("uFog", s.fog ? glm::vec4(s.fogColor.r, s.fogColor.g, s.fogColor.b, s.fogDensity) : glm::vec4(0));
                p.set3("uSky", s.skyColor);
                p.set3("uHorizon", s.horizonColor);
                p.set3("uGround", s.groundColor);
                if (std::string_view(name) == "lit.glossy.shadows") {
                    p.set("uShadowMatrix", shadowMatrix_);
                    p.set("uShadowParams", glm::vec2(lights[0]->shadowStrength, 1.0f / float(shadowSize_)));
                    glActiveTexture(GL_TEXTURE1);
                    glBindTexture(GL_TEXTURE_2D, shadowTex_);
                    // Back to unit 0, because textureFor() and the bind below act on the active
                    // unit and would otherwise replace the shadow map.
                    glActiveTexture(GL_TEXTURE0);
                }
            }
        }
        glm::mat4 model = modelMatrix(it.r->transform());
        p.set("uModel", model);
        p.set("uColor", mat.color);
        p.set("uUvTransform", glm::vec4(mat.textureScale.x, mat.textureScale.y, mat.textureOffset.x, mat.textureOffset.y));
        if (variant != ShaderVariant::Unlit) {
            // The inverse transpose keeps normals perpendicular to stretched surfaces: under scale
            // (2, 1, 1) the normal direction (1, 1, 0) becomes (0.5, 1, 0), where the plain matrix
            // would give (2, 1, 0).
            p.set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
            p.set("uSpecColor", mat.specColor());
            p.set("uShininess", mat.shininess());
            p.set("uReflectivity", mat.reflectivity());
            p.set("uEmission", mat.emission());
        }
        glBindTexture(GL_TEXTURE_2D, textureFor(mat.mainTexture));
        applyBlend(mat.blend);
        // A mirrored object turns its triangles inside out.
        Vector3 sc = it.r->transform().lossyScale();
        // The sign of the product counts mirrored axes: (-1, 1, 1) is negative and flips the
        // winding, while (-1, -1, 1) is positive, being just a half turn.
        glFrontFace(sc.x * sc.y * sc.z < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(it.m->vao);
        glDrawElements(GL_TRIANGLES, it.m->count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += it.m->count / 3;
    };
    glActiveTexture(GL_TEXTURE0);
    for (const Item& it : opaque) draw(it);
    for (const Item& it : transparent) draw(it);
    glFrontFace(GL_CW);
    glBindVertexArray(0);

    buildDynamic(w, v);
    flushDynamic(viewProj, stats);
    // The last mesh may have left depth writes off, and flushDynamic() does not restore them when
    // it has no batches.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the interface in pixels with the origin at the bottom left. It draws into whichever
// framebuffer is bound, so frame() calls it while the frame target is still bound; that target has
// no depth buffer, and the order of drawing alone decides what covers what.
void Backend::screenPass(World& w, int width, int height, RenderStats& stats) {
    struct Element {
        float depth;
        size_t order;
        ScreenTexture* tex;
        ScreenText* text;
    };
    std::vector<Element> items;
    size_t order = 0;
    for (ScreenTexture* t : w.findObjectsOfType<ScreenTexture>())
        if (t->isActiveAndEnabled()) items.push_back({t->depth(), order++, t, nullptr});
    for (ScreenText* t : w.findObjectsOfType<ScreenText>())
        if (t->isActiveAndEnabled() && !t->text.empty()) items.push_back({t->depth(), order++, nullptr, t});
    if (items.empty()) return;
    // Lower depths are drawn first and end up underneath. At equal depth textures lie below texts,
    // and elements of one kind keep the order in which they were found.
    std::stable_sort(items.begin(), items.end(), [](const Element& a, const Element& b) { return a.depth < b.depth; });

    const Vector2 full[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Element& e : items) {
        uint32_t first = uint32_t(dyn_.size());
        if (e.tex) {
            Rect r = e.tex->screenRect(width, height);
            Vector3 c[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
            pushQuad(c, full, e.tex->color);
            addBatch(textureFor(e.tex->texture), Blend::Alpha, false, first);
        } else {
            ScreenText& t = *e.text;
            const Font& font = t.usedFont();
            Font::Layout lay = font.layout(t.text, t.fontSize, t.alignment, t.lineSpacing);
            Rect r = t.screenRect(width, height);
            // Whole pixels keep glyphs lined up with the atlas texels; a fractional position would
            // blur them. With y 10.3 and height 20.4 the top edge becomes 31.
            float top = std::round(r.y + r.height), left = std::round(r.x);
            auto emit = [&](Vector2 off, Color col) {
                for (const Font::Quad& q : lay.quads) {
                    Vector3 c[4] = {{left + q.x0 + off.x, top - q.y1 + off.y, 0}, {left + q.x0 + off.x, top - q.y0 + off.y, 0},
                                    {left + q.x1 + off.x, top - q.y0 + off.y, 0}, {left + q.x1 + off.x, top - q.y1 + off.y, 0}};
                    Vector2 uv[4] = {{q.u0, 1 - q.v1}, {q.u0, 1 - q.v0}, {q.u1, 1 - q.v0}, {q.u1, 1 - q.v1}};
                    pushQuad(c, uv, col);
                }
            };
            // The shadow goes in first so that the text covers it. With y upward the offset is 1.5
            // pixels right and down, and its alpha follows the text's, so both fade together.
            if (t.dropShadow) emit({1.5f, -1.5f}, Color(0, 0, 0, t.color.a * 0.6f));
            emit({0, 0}, t.color);
            addBatch(textureFor(font.atlas(lay.pixelSize)), Blend::Alpha, false, first);
        }
    }
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    flushDynamic(glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f), stats);
    glDisable(GL_BLEND);
}

// Draws one whole frame and leaves it in finalFbo, which is still bound on return; present() shows
// it. A size of zero or less, as a minimised window may report, changes nothing, and the previous
// frame stays available.
void Backend::frame(World& w, const std::vector<View>& views, int width, int height, RenderStats& stats) {
    if (width <= 0 || height <= 0) return;
    quality_ = w.device().qualityLevel;
    if (++frames_ % 300 == 0) sweep();
    ensureTargets(width, height, w.device().antiAliasing);

    // Runs before the scene framebuffer is bound, because it binds its own, and before the views,
    // which read shadowsOn_ and shadowMatrix_. The map does not depend on the camera, so all views
    // share it.
    shadowPass(w, stats);

    const Target& t = *target_;
    glBindFramebuffer(GL_FRAMEBUFFER, t.samples > 0 ? t.fbo : t.resolveFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Vignette* vignette = nullptr;
    for (const View& v : views) {
        drawView(w, v, stats);
        ++stats.cameras;
        // One vignette covers the whole picture, not a single view; the last view that has one
        // decides.
        if (v.vignette) vignette = v.vignette;
    }
    glDisable(GL_SCISSOR_TEST);
    // The post shader reads an ordinary texture, so the samples are first averaged into
    // resolveTex. A multisample blit does not scale: both rectangles must have the same size.
    // Without multisampling the views were drawn into resolveTex already.
    if (t.samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // The cameras' picture into the frame, with the vignette when one is on. The frame target
    // stays bound, so the interface pass draws into it next.
    glBindFramebuffer(GL_FRAMEBUFFER, t.finalFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    Program& post = program("post");
    glUseProgram(post.id);
    float aspect = float(width) / float(height);
    if (vignette)
        post.set("uVignette", glm::vec4(std::clamp(vignette->intensity, 0.0f, 1.0f), vignette->radius,
                                        std::max(vignette->softness, 1e-3f), aspect));
    else
        post.set("uVignette", glm::vec4(0, 1, 0.5f, aspect));
    post.set3("uVignetteColor", vignette ? vignette->color : Color::black());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.resolveTex);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    screenPass(w, width, height, stats);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Copies the finished frame to the window's framebuffer and does nothing before the first frame().
// It can be called again to show the same picture; swapping the window's buffers is left to the
// caller.
void Backend::present(int width, int height) {
    if (!target_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->finalFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor limits blits too, and one left on by a view would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    // If the window and target differ in size, the common part is copied unscaled from the
    // bottom-left corner: a 1280 x 720 window and a 1024 x 768 target give 1024 x 720.
    int w = std::min(width, target_->width), h = std::min(height, target_->height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the finished frame back with the interface on it, cut to the target's size; an empty
// Texture when the size is not positive or nothing has been drawn yet. glReadPixels waits for the
// GPU to finish, so it is slow.
Texture Backend::readPixels(int width, int height) const {
    if (width <= 0 || height <= 0) return {};
    if (!target_) return {};
    width = std::min(width, target_->width);
    height = std::min(height, target_->height);
    Texture out(width, height);
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    GLint bound = 0;
    // The previous read binding is put back afterwards, so a call between frame() and present()
    // does not disturb the caller.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->finalFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bound));
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[size_t(height - 1 - y) * row], row, &out.rgba[size_t(y) * row]);
    // Every pixel is made opaque, so alpha left over from blending cannot show up as see-through
    // areas in a saved picture.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    out.name = "screenshot";
    return out;
}

}  // namespace engine::gl
