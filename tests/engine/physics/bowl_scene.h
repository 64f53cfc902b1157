#pragma once
// Shared by the bowl, determinism and benchmark scenes: a lathed paraboloid bowl (a surface of
// revolution with triangles of even size) and a top built
// from part objects, as the arena assembles them.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace engine;

// A paraboloid bowl, y = depth * (r / radius)^2, with triangles of even size facing up into it: each
// ring has segments in proportion to its radius, so the middle, where tops gather, is not a fan of
// hundreds of slivers as a plain lathe would make it.
inline MeshPtr evenBowl(float radius, float depth, int rings, int segmentsPerRing = 6) {
    auto m = std::make_shared<Mesh>();
    m->name = "bowl";
    std::vector<uint32_t> first{0}, count{1};
    m->positions.push_back({0, 0, 0});
    for (int i = 1; i <= rings; ++i) {
        float r = radius * float(i) / float(rings);
        float y = depth * (r / radius) * (r / radius);
        int n = segmentsPerRing * i;
        first.push_back(uint32_t(m->positions.size()));
        count.push_back(uint32_t(n));
        for (int j = 0; j < n; ++j) {
            float a = 2.0f * kPi * float(j) / float(n);
            m->positions.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    }
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
        Vector3 nrm = Vector3::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
        if (nrm.y < 0) std::swap(b, c);  // front faces look up, into the bowl
        m->indices.insert(m->indices.end(), {a, b, c});
    };
    for (int i = 0; i < rings; ++i) {
        // Zip ring i to ring i + 1, always advancing on the ring whose next vertex comes first.
        uint32_t na = count[size_t(i)], nb = count[size_t(i + 1)];
        uint32_t ia = na == 1 ? 1 : 0, ib = 0;  // the centre is a single vertex: a plain fan
        while (ia < na || ib < nb) {
            float ta = float(ia + 1) / float(na);
            float tb = float(ib + 1) / float(nb);
            uint32_t a0 = first[size_t(i)] + ia % na, b0 = first[size_t(i + 1)] + ib % nb;
            if (ib < nb && (tb <= ta || ia >= na)) {
                tri(a0, b0, first[size_t(i + 1)] + (ib + 1) % nb);
                ++ib;
            } else {
                tri(a0, b0, first[size_t(i)] + (ia + 1) % na);
                ++ia;
            }
        }
    }
    return m;
}

// A cone standing on its tip, from the tip radius at y0 to the top radius at y1.
inline MeshPtr cone(float y0, float r0, float y1, float r1, int segments) {
    auto m = std::make_shared<Mesh>();
    for (int j = 0; j < segments; ++j) {
        float a = 2.0f * kPi * float(j) / float(segments);
        m->positions.push_back({r0 * std::cos(a), y0, r0 * std::sin(a)});
        m->positions.push_back({r1 * std::cos(a), y1, r1 * std::sin(a)});
    }
    return m;
}

struct TopParts {
    float mass = 1.0f;
    float maxAngularVelocity = 314.0f;
    float angularDrag = 0.05f;
    float drag = 0.0f;
};

// A top: the body on the root, a disc, a cone and a small round tip on child objects.
inline Rigidbody& makeTop(World& w, const std::string& name, Vector3 at, const TopParts& p = {}) {
    GameObject& top = w.create(name);
    top.tag = "AI";
    top.transform().setPosition(at);
    Rigidbody& rb = top.add<Rigidbody>();
    rb.setMass(p.mass);
    rb.setMaxAngularVelocity(p.maxAngularVelocity);
    rb.setAngularDrag(p.angularDrag);
    rb.setDrag(p.drag);
    GameObject& disc = w.create(name + " ring", &top);
    disc.transform().setLocalPosition({0, 0.32f, 0});
    auto& cyl = disc.add<CylinderCollider>();
    cyl.setRadius(0.5f);
    cyl.setHeight(0.12f);
    GameObject& body = w.create(name + " base", &top);
    auto& mc = body.add<MeshCollider>();
    mc.setMesh(cone(0.05f, 0.03f, 0.26f, 0.25f, 16));
    mc.setConvex(true);
    GameObject& tip = w.create(name + " tip", &top);
    tip.transform().setLocalPosition({0, 0.04f, 0});
    tip.add<SphereCollider>().setRadius(0.04f);
    return rb;
}

inline MeshCollider& makeBowl(World& w, MeshPtr mesh = evenBowl(6, 1.5f, 28)) {
    GameObject& bowl = w.create("Stadium");
    auto& mc = bowl.add<MeshCollider>();
    mc.setMesh(std::move(mesh));
    return mc;
}

}  // namespace physics_test
