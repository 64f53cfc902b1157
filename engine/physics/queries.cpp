// Rays, sphere overlaps and sweeps. Every query first brings the simulation up to date with what
// game code changed since the last step (new colliders, moved objects), so a collider placed this
// frame is found this frame.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Rays longer than this are cut: float precision along a longer ray is worse than a millimetre.
constexpr float kLongestRay = 100000.0f;

// Turns a caller's limit into the length a ray or sweep really uses. The negated comparison sends
// NaN down the same path as zero and negative limits: the result is 0, which the queries treat as
// "no hit". A limit of INFINITY comes out as 100000, so a hit fraction is a share of a finite
// length.
float usableLength(float maxDistance) {
    if (!(maxDistance > 0)) return 0;
    return std::min(maxDistance, kLongestRay);
}

// Coarse filter on whole collision objects, run before their shapes are tested. A body's colliders
// can sit on different layers, so the body passes when layerBits shares at least one bit with the
// mask: 0b0110 against 0b0100 passes. The result callbacks then ask queryAccepts about the exact
// collider that was hit.
bool objectAccepts(const Impl& impl, const btCollisionObject* o, uint32_t mask, QueryTriggerInteraction q,
                   const BodyEntry* exclude) {
    if (const BodyEntry* be = Impl::bodyOf(o)) return be != exclude && (be->layerBits & mask) != 0;
    if (const ColliderEntry* ce = Impl::colliderOf(o)) {
        // Keeps a swept body from being stopped by a collider that belongs to it.
        if (exclude && ce->owner == exclude) return false;
        return impl.queryAccepts(ce, mask, q);
    }
    return false;
}

// A hit before it becomes a RaycastHit. A null ce means nothing was hit. The starting fraction of
// 2 lies beyond the 0 to 1 range of real hits, so the first accepted hit wins the comparison.
struct Found {
    ColliderEntry* ce = nullptr;
    float fraction = 2;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

RaycastHit toHit(const Found& f, float distance, Vector3 point) {
    RaycastHit h;
    h.collider = f.ce->c;
    if (f.ce->owner) h.rigidbody = f.ce->owner->rb;
    h.point = point;
    // Normalizing divides by the length, so a near-zero normal is passed on unchanged.
    h.normal = fromBt(f.normal.fuzzyZero() ? f.normal : f.normal.normalized());
    h.distance = distance;
    return h;
}

// Works in two modes: with all set it gathers each accepted hit into hits, otherwise it keeps the
// nearest in best. The value returned from addSingleResult tells Bullet how far along the ray it
// still has to look.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const Impl* impl;
    uint32_t mask;
    QueryTriggerInteraction q;
    bool all;
    Found best;
    std::vector<Found> hits;

    RayCallback(const Impl* i, uint32_t m, QueryTriggerInteraction qi, bool a) : impl(i), mask(m), q(qi), all(a) {
        // Mesh triangles are one-sided, as for contacts seen from the front.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectAccepts(*impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, q, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A body is one collision object holding several shapes, so the shape info is needed to
        // find which collider was hit. A refused hit returns the current limit unchanged, so a
        // collider the query ignores does not hide one behind it.
        ColliderEntry* ce = Impl::resolveQuery(r.m_collisionObject, r.m_localShapeInfo);
        // A ray that starts inside a shape does not hit it.
        if (!impl->queryAccepts(ce, mask, q) || !(r.m_hitFraction > 0)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Found f{ce, r.m_hitFraction, n, {}};
        // Leaving the limit untouched keeps the ray at full length, so farther hits are still
        // reported. They arrive in no useful order and may repeat a collider; sortedHits deals
        // with both.
        if (all) {
            hits.push_back(f);
            return m_closestHitFraction;
        }
        if (f.fraction < best.fraction) best = f;
        m_collisionObject = r.m_collisionObject;
        // Shortens the ray to this hit, letting Bullet skip whatever lies farther away.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// The sweep counterpart of RayCallback, with the same two modes. It can also leave out one body,
// and it records the contact point, which a ray does not need.
struct ConvexCallback : btCollisionWorld::ConvexResultCallback {
    const Impl* impl;
    uint32_t mask;
    QueryTriggerInteraction q;
    const BodyEntry* exclude;
    bool all;
    Found best;
    std::vector<Found> hits;

    ConvexCallback(const Impl* i, uint32_t m, QueryTriggerInteraction qi, const BodyEntry* ex, bool a)
        : impl(i), mask(m), q(qi), exclude(ex), all(a) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectAccepts(*impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, q, exclude);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderEntry* ce = Impl::resolveQuery(r.m_hitCollisionObject, r.m_localShapeInfo);
        // Shapes already touching at the start are not in the way.
        if (!impl->queryAccepts(ce, mask, q) || !(r.m_hitFraction > 0)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, m_hitPointLocal holds a world-space point for convex sweeps, so it is
        // stored without a transform.
        Found f{ce, r.m_hitFraction, n, r.m_hitPointLocal};
        if (all) {
            hits.push_back(f);
            return m_closestHitFraction;
        }
        if (f.fraction < best.fraction) best = f;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Gathers the colliders that touch the probe. One collider can be added several times, once per
// contact point, so the caller has to remove repeats.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const Impl* impl;
    uint32_t mask;
    QueryTriggerInteraction q;
    const btCollisionObject* probe;
    std::vector<ColliderEntry*> found;

    OverlapCallback(const Impl* i, uint32_t m, QueryTriggerInteraction qi, const btCollisionObject* p)
        : impl(i), mask(m), q(qi), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectAccepts(*impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, q, nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Contact points can be reported for shapes that are still slightly apart; a gap above
        // 0.0001 does not count as touching.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can be on either side of the pair; the other side is what it touched.
        const btCollisionObjectWrapper* w = w0->getCollisionObject() == probe ? w1 : w0;
        ColliderEntry* ce = Impl::resolve(w);
        if (impl->queryAccepts(ce, mask, q)) found.push_back(ce);
        return 0;
    }
};

// Orders hits from near to far and keeps one per collider. Ray hits lie on the line, so their
// point is computed: fraction 0.25 of length 40 gives distance 10 and the point origin + dir * 10.
// A swept shape touches away from its centre line, so its point comes from the callback and origin
// and dir go unused.
std::vector<RaycastHit> sortedHits(std::vector<Found>& hits, float length, Vector3 origin, Vector3 dir,
                                   bool pointsFromCallback) {
    std::sort(hits.begin(), hits.end(), [](const Found& a, const Found& b) {
        // Equal fractions fall back to the collider id, so the order does not depend on how Bullet
        // walked the scene.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.ce->id < b.ce->id;
    });
    std::vector<RaycastHit> out;
    std::vector<uint32_t> seen;
    for (const Found& f : hits) {
        if (std::find(seen.begin(), seen.end(), f.ce->id) != seen.end()) continue;  // nearest hit per collider
        seen.push_back(f.ce->id);
        float d = f.fraction * length;
        out.push_back(toHit(f, d, pointsFromCallback ? fromBt(f.point) : origin + dir * d));
    }
    return out;
}

}  // namespace

// Finds the nearest hit. A null hit asks only for yes or no, and on a miss *hit keeps its old
// contents.
bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, uint32_t mask,
                           QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    float len = usableLength(maxDistance);
    // A direction without length gives no line to test, so it counts as a miss, as does a length
    // of 0.
    if (dir.sqrMagnitude() == 0 || len <= 0) return false;
    impl_->sync();
    RayCallback cb(impl_.get(), mask, q, false);
    impl_->world.rayTest(toBt(origin), toBt(origin + dir * len), cb);
    if (!cb.best.ce) return false;
    if (hit) {
        // The fraction refers to the clamped length, not to maxDistance: with INFINITY passed in,
        // fraction 0.0002 means 0.0002 * 100000 = 20 units.
        float d = cb.best.fraction * len;
        *hit = toHit(cb.best, d, origin + dir * d);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                                 QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    float len = usableLength(maxDistance);
    if (dir.sqrMagnitude() == 0 || len <= 0) return {};
    impl_->sync();
    RayCallback cb(impl_.get(), mask, q, true);
    impl_->world.rayTest(toBt(origin), toBt(origin + dir * len), cb);
    return sortedHits(cb.hits, len, origin, dir, false);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 centre, float radius, uint32_t mask,
                                                   QueryTriggerInteraction q) {
    // Refuses negative and NaN radii. Zero is allowed and becomes a tiny sphere below, which makes
    // the call a point test.
    if (!(radius >= 0)) return {};
    impl_->sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is handed to contactTest without being added to the world, so it can live on the
    // stack with its shape and needs no removal.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    probe.setUserIndex(kTagQuery);
    OverlapCallback cb(impl_.get(), mask, q, &probe);
    impl_->world.contactTest(&probe, cb);
    // Sorting by id gives a stable result order and puts repeated entries side by side, which
    // std::unique needs to drop them.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (ColliderEntry* ce : cb.found) out.push_back(ce->c);
    return out;
}

bool PhysicsWorld::sphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                              uint32_t mask, QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    float len = usableLength(maxDistance);
    // Unlike overlapSphere, a radius of 0 is refused here.
    if (dir.sqrMagnitude() == 0 || len <= 0 || !(radius > 0)) return false;
    impl_->sync();
    btSphereShape sphere(radius);
    ConvexCallback cb(impl_.get(), mask, q, nullptr, false);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * len));
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.best.ce) return false;
    // The distance is how far the centre travels, while the point is where the surfaces meet. A
    // sphere of radius 0.5 sent from x = 0 at a wall at x = 5 reports distance 4.5 and a point at
    // x = 5.
    if (hit) *hit = toHit(cb.best, cb.best.fraction * len, fromBt(cb.best.point));
    return true;
}

// Moves each convex part of the body along the direction, without turning it, and merges the
// results. The body itself stays where it is.
std::vector<RaycastHit> PhysicsWorld::sweep(Rigidbody& rb, Vector3 direction, float maxDistance,
                                            QueryTriggerInteraction q, bool all) {
    Vector3 dir = direction.normalized();
    float len = usableLength(maxDistance);
    if (dir.sqrMagnitude() == 0 || len <= 0) return {};
    impl_->sync();
    // Read after sync(), because bringing the simulation up to date can rebuild the body and its
    // compound.
    auto* be = static_cast<BodyEntry*>(rb.entry_);
    if (!be || !be->body || !be->compound) return {};
    // The layers the body itself collides with.
    uint32_t mask = 0;
    // Visits the set bits from lowest to highest: bits & (bits - 1) clears the lowest one, so
    // 0b1010 visits layers 1 and 3. The loop ends at zero, for which __builtin_ctz is undefined.
    for (uint32_t bits = be->layerBits; bits; bits &= bits - 1) mask |= impl_->collideMask[size_t(__builtin_ctz(bits))];
    std::vector<Found> hits;
    btTransform bodyT = be->body->getWorldTransform();
    btVector3 move = toBt(dir * len);
    for (int i = 0; i < be->compound->getNumChildShapes(); ++i) {
        const btCollisionShape* s = be->compound->getChildShape(i);
        // Bullet can sweep only convex shapes, so other parts of the body contribute no hits.
        if (!s->isConvex()) continue;
        btTransform from = bodyT * be->compound->getChildTransform(i);
        btTransform to = from;
        to.setOrigin(from.getOrigin() + move);
        ConvexCallback cb(impl_.get(), mask, q, be, all);
        impl_->world.convexSweepTest(static_cast<const btConvexShape*>(s), from, to, cb);
        if (all) hits.insert(hits.end(), cb.hits.begin(), cb.hits.end());
        else if (cb.best.ce) hits.push_back(cb.best);
    }
    // Several parts may hit the same collider. With length 10 and fractions 0.5 and 0.3 on one
    // wall, a single hit at distance 3 remains.
    std::vector<RaycastHit> out = sortedHits(hits, len, {}, dir, true);
    // Each part delivered its own nearest hit; after sorting, the first is the nearest for the
    // whole body.
    if (!all && out.size() > 1) out.resize(1);
    return out;
}

// Gives the world-space box of the collider's built shape, or a box of zero size at its transform
// position when it has no shape or no place in the simulation.
Bounds PhysicsWorld::bounds(const Collider& c) {
    impl_->sync();
    auto* ce = static_cast<ColliderEntry*>(c.entry_);
    Vector3 here = c.transform().position();
    if (!ce || !ce->built.shape) return Bounds(here, Vector3::zero());
    btTransform t;
    if (ce->object) {
        t = ce->object->getWorldTransform();
    } else if (ce->owner && ce->owner->body && ce->childIndex >= 0) {
        // A collider on a body has no object of its own; its world pose is the body's pose times
        // its place in the compound.
        t = ce->owner->body->getWorldTransform() * ce->owner->compound->getChildTransform(ce->childIndex);
    } else {
        return Bounds(here, Vector3::zero());
    }
    btVector3 mn, mx;
    ce->built.shape->getAabb(t, mn, mx);
    return Bounds::fromMinMax(fromBt(mn), fromBt(mx));
}

// Tests the ray against this one collider, so other colliders cannot block it. Layers and trigger
// settings are not consulted, and hit is written only on success.
bool PhysicsWorld::raycastOne(const Collider& c, const Ray& ray, RaycastHit& hit, float maxDistance) {
    Vector3 dir = ray.direction.normalized();
    float len = usableLength(maxDistance);
    if (dir.sqrMagnitude() == 0 || len <= 0) return false;
    impl_->sync();
    auto* ce = static_cast<ColliderEntry*>(c.entry_);
    if (!ce || !ce->built.shape) return false;
    const btCollisionObject* obj = nullptr;
    btTransform t;
    if (ce->object) {
        obj = ce->object.get();
        t = ce->object->getWorldTransform();
    } else if (ce->owner && ce->owner->body && ce->childIndex >= 0) {
        obj = ce->owner->body.get();
        t = ce->owner->body->getWorldTransform() * ce->owner->compound->getChildTransform(ce->childIndex);
    } else {
        return false;
    }
    struct One : btCollisionWorld::RayResultCallback {
        float fraction = 2;
        btVector3 normal;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // Ignores a start inside the shape, as the world raycast does, and keeps only the
            // nearest of several hits on one shape.
            if (!(r.m_hitFraction > 0) || r.m_hitFraction >= fraction) return m_closestHitFraction;
            fraction = r.m_hitFraction;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            m_closestHitFraction = fraction;
            m_collisionObject = r.m_collisionObject;
            return fraction;
        }
    } cb;
    cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    btTransform from(btQuaternion::getIdentity(), toBt(ray.origin));
    btTransform to(btQuaternion::getIdentity(), toBt(ray.origin + dir * len));
    // The shape and its pose are passed separately from the object, because for a collider on a
    // body obj is the whole body while only this child is to be tested.
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(obj), ce->built.shape.get(), t, cb);
    // Still at its starting value of 2, so nothing was hit.
    if (cb.fraction > 1) return false;
    Found f{ce, cb.fraction, cb.normal, {}};
    float d = cb.fraction * len;
    hit = toHit(f, d, ray.origin + dir * d);
    return true;
}

}  // namespace engine
