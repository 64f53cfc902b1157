/*
 * Examines a mesh in three ways: whether its arrays fit together and its triangles face along
 * their normals, whether its surface is shut, and how much it encloses. Run wellFormed() first,
 * since closed() and volume() look up positions by index without checking the range. The two
 * assertion helpers stop at the first problem and return a message with the mesh's name.
 */
#pragma once
// Structural checks shared by the content tests: a mesh the renderer and the physics can trust.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/mesh.h"

namespace content_test {

inline ::testing::AssertionResult wellFormed(const engine::Mesh& m) {
    const size_t n = m.positions.size();
    if (n == 0 || m.indices.empty()) return ::testing::AssertionFailure() << m.name << ": empty";
    // Sizes are settled before the loops below, which read three indices at a time and one normal
    // per position.
    if (m.indices.size() % 3 != 0) return ::testing::AssertionFailure() << m.name << ": index count " << m.indices.size();
    if (m.normals.size() != n) return ::testing::AssertionFailure() << m.name << ": normals " << m.normals.size() << " for " << n;
    // Texture coordinates and colours may be absent, but if present they must cover every vertex.
    if (!m.uvs.empty() && m.uvs.size() != n) return ::testing::AssertionFailure() << m.name << ": uvs " << m.uvs.size();
    if (!m.colors.empty() && m.colors.size() != n) return ::testing::AssertionFailure() << m.name << ": colours " << m.colors.size();
    for (uint32_t i : m.indices)
        if (i >= n) return ::testing::AssertionFailure() << m.name << ": index " << i << " of " << n;
    for (size_t i = 0; i < n; ++i) {
        const auto& p = m.positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return ::testing::AssertionFailure() << m.name << ": position " << i << " not finite";
        float len = m.normals[i].magnitude();
        // Written as a negated comparison so that a NaN length fails too; NaN compares false with
        // everything.
        if (!(std::fabs(len - 1) < 1e-3f)) return ::testing::AssertionFailure() << m.name << ": normal " << i << " length " << len;
    }
    // Fronts and normals must agree: the renderer culls by winding and lights by normal.
    size_t against = 0, counted = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        engine::Vector3 f = engine::Vector3::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // A triangle without area has no facing to compare, so it is left out of the count.
        if (f.magnitude() < 1e-9f) continue;
        ++counted;
        engine::Vector3 avg = m.normals[a] + m.normals[b] + m.normals[c];
        if (engine::Vector3::dot(f, avg) <= 0) ++against;
    }
    if (counted == 0) return ::testing::AssertionFailure() << m.name << ": only degenerate triangles";
    if (against > 0) return ::testing::AssertionFailure() << m.name << ": " << against << " of " << counted << " triangles face against their normals";
    return ::testing::AssertionSuccess();
}

// Closed and consistently wound: welded by position, every directed edge meets its reverse
// exactly once.
inline ::testing::AssertionResult closed(const engine::Mesh& m) {
    std::map<std::tuple<long, long, long>, uint32_t> weld;
    std::vector<uint32_t> id(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const auto& p = m.positions[i];
        auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // emplace keeps an existing entry, so vertices that round to the same ten-thousandth share
        // one id. A new position gets the map's size before insertion, which numbers them 0, 1, 2
        // and so on.
        id[i] = weld.emplace(key, uint32_t(weld.size())).first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t v[3] = {id[m.indices[t]], id[m.indices[t + 1]], id[m.indices[t + 2]]};
        // A triangle that collapses when its corners are welded adds no surface, and its edges
        // would upset the counts.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        for (int k = 0; k < 3; ++k) ++edges[{v[k], v[(k + 1) % 3]}];
    }
    for (const auto& [e, count] : edges) {
        auto back = edges.find({e.second, e.first});
        // Neighbours wound alike run along their shared edge in opposite directions. A missing
        // reverse means a gap; a count of 2 means a flipped neighbour or an extra sheet.
        if (count != 1 || back == edges.end() || back->second != 1)
            return ::testing::AssertionFailure() << m.name << ": edge " << e.first << "-" << e.second << " used " << count
                                                 << " times, reverse " << (back == edges.end() ? 0 : back->second);
    }
    return ::testing::AssertionSuccess();
}

// Signed volume; positive when the fronts face outwards.
inline double volume(const engine::Mesh& m) {
    double v = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.positions[m.indices[t]];
        const auto& b = m.positions[m.indices[t + 1]];
        const auto& c = m.positions[m.indices[t + 2]];
        // Six times the signed volume of the tetrahedron between the triangle and the origin. On a
        // closed mesh the parts outside the solid cancel, wherever the origin lies.
        v += engine::Vector3::dot(a, engine::Vector3::cross(b, c));
    }
    return v / 6.0;
}

}  // namespace content_test
