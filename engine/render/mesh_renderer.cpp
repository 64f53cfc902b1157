/*
 * Gives a renderer a private material on first request and encloses its transformed mesh in a
 * world-space box.
 */
#include "engine/render/mesh_renderer.h"

#include <limits>

#include "engine/core/game_object.h"

namespace engine {

Material& MeshRenderer::material() {
    // The copy replaces sharedMaterial, so later calls return the same object; with none set, a
    // default material is made.
    if (!ownMaterial_) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : makeMaterial();
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

void MeshRenderer::worldBounds(Vector3& min, Vector3& max) const {
    const Transform& t = transform();
    if (!mesh || mesh->positions.empty()) {
        min = max = t.position();
        return;
    }
    Vector3 lo, hi;
    mesh->bounds(lo, hi);
    constexpr float inf = std::numeric_limits<float>::infinity();
    min = {inf, inf, inf};
    max = {-inf, -inf, -inf};
    // Bits of i choose the corner: 5 means hi.x, lo.y, hi.z. Under rotation any corner can become
    // an extreme.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vector3 w = t.transformPoint(corner);
        for (int k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], w[k]);
            max[k] = std::max(max[k], w[k]);
        }
    }
}

}  // namespace engine
