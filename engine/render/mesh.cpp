#include "engine/render/mesh.h"

#include <limits>
#include <utility>

namespace engine {
namespace {

// Rotating here by hand keeps mesh building free of the rest of the math library.
Vector3 rotate(const Quaternion& q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::cross(u, t);
}

// The triangle's front is the side from which its corners run clockwise; in a left-handed frame
// that is the side cross(b - a, c - a) points to.
Vector3 faceNormal(Vector3 a, Vector3 b, Vector3 c) { return Vector3::cross(b - a, c - a); }

}  // namespace

void Mesh::bounds(Vector3& min, Vector3& max) const {
    if (positions.empty()) {
        min = max = Vector3::zero();
        return;
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    min = {inf, inf, inf};
    max = {-inf, -inf, -inf};
    for (const Vector3& p : positions) {
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], p[i]);
            max[i] = std::max(max[i], p[i]);
        }
    }
}

void Mesh::recalculateNormals() {
    std::vector<Vector3> sum(positions.size());
    const size_t n = positions.size();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised cross product: its length is twice the area, which gives the weighting.
        Vector3 f = faceNormal(positions[a], positions[b], positions[c]);
        sum[a] += f;
        sum[b] += f;
        sum[c] += f;
    }
    normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 v = sum[i].normalized();
        // A vertex no triangle uses still gets a unit normal, so consumers never meet a zero one.
        normals[i] = v.sqrMagnitude() > 0.5f ? v : Vector3::up();
    }
    ++version;
}

void Mesh::append(const Mesh& other, Vector3 offset, Quaternion rotation, Vector3 scale) {
    if (other.positions.empty()) return;
    const size_t base = positions.size();
    const bool wasEmpty = base == 0;

    // Attributes present on only one side are filled in, so every list stays one per position.
    const bool wantNormals = wasEmpty ? !other.normals.empty() : !normals.empty() || !other.normals.empty();
    const bool wantUvs = wasEmpty ? !other.uvs.empty() : !uvs.empty() || !other.uvs.empty();
    const bool wantColors = wasEmpty ? !other.colors.empty() : !colors.empty() || !other.colors.empty();
    if (wantNormals && normals.size() != base) recalculateNormals();
    if (wantUvs) uvs.resize(base, Vector2{});
    if (wantColors) colors.resize(base, Color::white());

    std::vector<Vector3> otherNormals;
    if (wantNormals) {
        if (other.normals.size() == other.positions.size()) {
            otherNormals = other.normals;
        } else {
            Mesh copy;
            copy.positions = other.positions;
            copy.indices = other.indices;
            copy.recalculateNormals();
            otherNormals = std::move(copy.normals);
        }
    }

    // Normals follow the inverse transpose of the scale; a mirroring scale turns the triangles
    // inside out, so their winding is reversed to keep the fronts outside.
    const Vector3 invScale{scale.x != 0 ? 1.0f / scale.x : 0.0f, scale.y != 0 ? 1.0f / scale.y : 0.0f,
                           scale.z != 0 ? 1.0f / scale.z : 0.0f};
    const bool mirrored = scale.x * scale.y * scale.z < 0;

    positions.reserve(base + other.positions.size());
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(rotate(rotation, Vector3::scale(other.positions[i], scale)) + offset);
        if (wantNormals) {
            Vector3 nrm = rotate(rotation, Vector3::scale(otherNormals[i], invScale)).normalized();
            normals.push_back(nrm.sqrMagnitude() > 0.5f ? nrm : Vector3::up());
        }
        if (wantUvs) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2{});
        if (wantColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color::white());
    }

    indices.reserve(indices.size() + other.indices.size());
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.push_back(static_cast<uint32_t>(base) + a);
        indices.push_back(static_cast<uint32_t>(base) + b);
        indices.push_back(static_cast<uint32_t>(base) + c);
    }
    ++version;
}

}  // namespace engine
