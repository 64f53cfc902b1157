#pragma once
// Triangle mesh data on the CPU. Procedural content builds these; the renderer uploads them and
// physics can turn them into convex or triangle-mesh colliders.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // one per position (may be empty: computed flat on upload)
    std::vector<Vector2> uvs;       // one per position or empty
    std::vector<Color> colors;      // per-vertex tint or empty (white)
    std::vector<uint32_t> indices;  // triangles, clockwise seen from the front (left-handed)

    size_t triangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the positions.
    void bounds(Vector3& min, Vector3& max) const;
    // Smooth normals from the triangles (area-weighted).
    void recalculateNormals();
    // Appends another mesh (with an offset), for building compound models.
    void append(const Mesh& other, Vector3 offset = {}, Quaternion rotation = {}, Vector3 scale = Vector3::one());

    uint64_t version = 0;  // bump after editing so the renderer re-uploads
};
using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
