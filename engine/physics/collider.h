#pragma once
// Collision shapes. A collider on an object without a Rigidbody above it is static; on an object
// with one (itself or an ancestor) it is part of that body's compound shape. Triggers never
// push anything: they report onTriggerEnter / onTriggerExit when colliders come and go.
//
// Sizes are in the object's local units; the object's scale (lossy scale) is applied on top.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/types.h"
#include "engine/render/mesh.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& m);

    // World-space axis-aligned bounds of the shape as placed now.
    Bounds bounds() const;
    // The body this collider belongs to (its own object's or the nearest ancestor's).
    Rigidbody* attachedRigidbody() const;
    // A ray against this collider alone.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // What the physics module builds; engine bookkeeping.
    struct Spec {
        enum class Kind { Box, Sphere, Capsule, Cylinder, ConvexMesh, TriangleMesh } kind = Kind::Box;
        Vector3 center;
        Vector3 size = Vector3::one();  // box
        float radius = 0.5f;            // sphere, capsule, cylinder
        float height = 2.0f;            // capsule (tip to tip), cylinder
        int direction = 1;              // capsule, cylinder axis: 0 x, 1 y, 2 z
        MeshPtr mesh;
        std::shared_ptr<const RevolvedSurface> surface;  // triangle mesh: the same solid in closed form
    };
    virtual Spec spec() const = 0;

protected:
    // Geometry changed: the module rebuilds the shape before the next step or query.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    void unregister();

    bool trigger_ = false;
    PhysicsMaterial material_;
    std::weak_ptr<PhysicsWorld> module_;
    void* entry_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) { center_ = c; shapeChanged(); }
    Vector3 size() const { return size_; }
    void setSize(Vector3 s) { size_ = s; shapeChanged(); }
    Spec spec() const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) { center_ = c; shapeChanged(); }
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; shapeChanged(); }
    Spec spec() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

// A capsule along one local axis; height counts from tip to tip (at least 2 * radius).
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) { center_ = c; shapeChanged(); }
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; shapeChanged(); }
    float height() const { return height_; }
    void setHeight(float h) { height_ = h; shapeChanged(); }
    int direction() const { return direction_; }
    void setDirection(int axis) { direction_ = axis; shapeChanged(); }
    Spec spec() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f, height_ = 2.0f;
    int direction_ = 1;
};

// A solid cylinder along one local axis.
class CylinderCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) { center_ = c; shapeChanged(); }
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; shapeChanged(); }
    float height() const { return height_; }
    void setHeight(float h) { height_ = h; shapeChanged(); }
    int direction() const { return direction_; }
    void setDirection(int axis) { direction_ = axis; shapeChanged(); }
    Spec spec() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f, height_ = 2.0f;
    int direction_ = 1;
};

// A mesh as its convex hull (convex) or as its triangles. Triangles suit static and kinematic
// objects; on a dynamic body the mesh collides as its convex hull. Triangles are one-sided: their
// front (clockwise seen from the front) collides and is hit by rays, and a shape that crosses a
// face within a step is pushed back out in front rather than on through it.
class MeshCollider : public Collider {
public:
    const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr m) { mesh_ = std::move(m); shapeChanged(); }
    bool convex() const { return convex_; }
    void setConvex(bool on) { convex_ = on; shapeChanged(); }
    // The mesh as a surface of revolution (it must describe the same solid): shapes touching a
    // static, unscaled mesh collider then meet the surface itself instead of its triangles, which
    // is much cheaper than their triangles (spheres still meet the triangles). Rays still see the
    // triangles.
    const std::shared_ptr<const RevolvedSurface>& surface() const { return surface_; }
    void setSurface(std::shared_ptr<const RevolvedSurface> s) { surface_ = std::move(s); shapeChanged(); }
    Spec spec() const override;

private:
    MeshPtr mesh_;
    std::shared_ptr<const RevolvedSurface> surface_;
    bool convex_ = false;
};

}  // namespace engine
