/*
 * Keeps a collider registered with the world's physics module while it is enabled, and describes
 * its geometry for that module to build. Enabling registers it; disabling, destroying and the
 * destructor all end in unregister. While entry_ is set, shape changes, bounds and single rays go
 * to the module through module_; otherwise they do nothing or fall back to a plain answer. The
 * spec overrides copy a class's own fields into the shared description.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// A hit on a collider that is part of a body gives the body's transform, not the collider's.
Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody.get()) return &rb->transform();
    if (Collider* c = collider.get()) return &c->transform();
    return nullptr;
}

Transform* Collision::transform() const {
    GameObject* o = gameObject.get();
    return o ? &o->transform() : nullptr;
}

Collider::~Collider() { unregister(); }

void Collider::onEnable() { PhysicsWorld::of(world()).add(*this); }
void Collider::onDisable() { unregister(); }
void Collider::onDestroy() { unregister(); }

void Collider::unregister() {
    // A repeated call finds entry_ null and does nothing; the lock covers a module that is already
    // gone.
    if (entry_)
        if (auto m = module_.lock()) m->remove(*this);
    entry_ = nullptr;
}

void Collider::shapeChanged() {
    if (entry_)
        if (auto m = module_.lock()) m->changed(*this);
}

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    shapeChanged();
}

void Collider::setMaterial(const PhysicsMaterial& m) { material_ = m; }

Bounds Collider::bounds() const {
    if (entry_)
        if (auto m = module_.lock()) return m->bounds(*this);
    return Bounds(transform().position(), Vector3::zero());
}

Rigidbody* Collider::attachedRigidbody() const {
    // A disabled body is passed over, and the search goes on to the next ancestor.
    for (Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (entry_)
        if (auto m = module_.lock()) return m->raycastOne(*this, ray, hit, maxDistance);
    return false;
}

Collider::Spec BoxCollider::spec() const {
    Spec s;
    s.kind = Spec::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

Collider::Spec SphereCollider::spec() const {
    Spec s;
    s.kind = Spec::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

Collider::Spec CapsuleCollider::spec() const {
    Spec s;
    s.kind = Spec::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

Collider::Spec CylinderCollider::spec() const {
    Spec s;
    s.kind = Spec::Kind::Cylinder;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

Collider::Spec MeshCollider::spec() const {
    Spec s;
    s.kind = convex_ ? Spec::Kind::ConvexMesh : Spec::Kind::TriangleMesh;
    s.mesh = mesh_;
    s.surface = surface_;
    return s;
}

}  // namespace engine
