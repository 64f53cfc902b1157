// The physics module: registration, the per-step sync between Transforms and Bullet, our own force,
// drag, clamp and sleep rules around one Bullet step, and contact / trigger reports.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

namespace {

// Shape tags kept in btCollisionShape::m_userIndex.
constexpr int kShapeCollider = 1;  // user pointer: the ColliderEntry
constexpr int kShapeRetired = 2;   // belonged to a collider that left its body; collides with nothing

// Per child of a compound: the layer matrix between the two colliders involved.
bool childShapePair(const btCollisionShape* a, const btCollisionShape* b) {
    if (a->getUserIndex() == kShapeRetired || b->getUserIndex() == kShapeRetired) return false;
    if (a->getUserIndex() != kShapeCollider || b->getUserIndex() != kShapeCollider) return true;  // query shapes
    auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    // shouldPair sees only the union of a body's child layers, so a body with children on layers 3
    // and 5 is paired with whatever either one may meet. Here each child is judged by its own
    // layer.
    return ea->impl->layersCollide(layers::mask(ea->layer), layers::mask(eb->layer));
}

// Triangle meshes are one-sided. A shape that crossed a face (a small tip pushed through a thin
// floor in one step) would otherwise be pushed on through it; instead it is pushed back out in
// front, as deep as its furthest point behind the face. Only a crossing counts: the contact faces
// the back of the triangle and the shape's centre lies behind the triangle, within its outline,
// so a shape beside a fold of the mesh (a stadium's rim) is never thrown over it.
void keepInFront(btManifoldPoint& cp, const btCollisionObjectWrapper* convexW, const btCollisionObjectWrapper* triW) {
    const auto* tri = static_cast<const btTriangleShape*>(triW->getCollisionShape());
    const btTransform& meshT = triW->getWorldTransform();
    btVector3 v0 = meshT * tri->m_vertices1[0], v1 = meshT * tri->m_vertices1[1], v2 = meshT * tri->m_vertices1[2];
    btVector3 n = (v1 - v0).cross(v2 - v0);
    if (n.length2() < btScalar(1e-12)) return;
    n.normalize();  // the front, world space
    // Both normals have unit length, so the dot is the cosine between them: only a contact whose
    // normal lies more than about 134 degrees away from the front goes on. One that pushes
    // sideways or forwards keeps Bullet's result.
    if (cp.m_normalWorldOnB.dot(n) > btScalar(-0.7)) return;
    const btTransform& shapeT = convexW->getWorldTransform();
    btVector3 c = shapeT.getOrigin();
    if ((c - v0).dot(n) >= 0) return;
    // For each edge, the cross product with the line to the centre points along n when the centre
    // lies on the inner side. One negative sign puts it outside the outline, and the contact is
    // left alone.
    if ((v1 - v0).cross(c - v0).dot(n) < 0 || (v2 - v1).cross(c - v1).dot(n) < 0 ||
        (v0 - v2).cross(c - v2).dot(n) < 0)
        return;
    const auto* convex = static_cast<const btConvexShape*>(convexW->getCollisionShape());
    btVector3 deepest = shapeT * convex->localGetSupportingVertex(shapeT.getBasis().transpose() * -n);
    // Negative for a shape whose centre is behind the face. With a floor at y = 0 facing up and a
    // sphere of radius 0.1 centred at y = -0.05, the deepest point is at y = -0.15, so depth is
    // -0.15 and the point on the face is at y = 0. Bullet reads a negative distance as penetration
    // and pushes out along n.
    btScalar depth = (deepest - v0).dot(n);
    btVector3 onFace = deepest - n * depth;
    cp.m_normalWorldOnB = n;
    cp.m_distance1 = depth;
    cp.m_positionWorldOnA = deepest;
    cp.m_positionWorldOnB = onFace;
    // The local points are relative to the whole collision objects, not to the child or triangle
    // wrappers, because Bullet works a manifold's points out again from the objects' transforms
    // when it refreshes them.
    cp.m_localPointA = convexW->getCollisionObject()->getWorldTransform().invXform(deepest);
    cp.m_localPointB = triW->getCollisionObject()->getWorldTransform().invXform(onFace);
}

// Every new or refreshed contact point: smooth internal triangle edges, combine the two colliders'
// materials, and stamp the point with the two collider ids so reports know which child touched.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // Bullet always puts the mesh second in a convex-versus-mesh manifold.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        // The edge data is used only when the mesh is the object's whole shape; for a mesh inside
        // a body's compound the root is the compound. The smoothing runs before keepInFront, which
        // may replace the normal it leaves.
        const btCollisionShape* root = w1->getCollisionObject()->getCollisionShape();
        if (root->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
            static_cast<const btBvhTriangleMeshShape*>(root)->getTriangleInfoMap())
            btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
        if (w0->getCollisionShape()->isConvex()) keepInFront(cp, w0, w1);
    }
    // resolve climbs from the child or triangle to its collider, so the materials are those of the
    // part that touched and not of the whole body. If one side has no collider, the values Bullet
    // combined from the objects stand.
    ColliderEntry* a = Impl::resolve(w0);
    ColliderEntry* b = Impl::resolve(w1);
    if (a && b) {
        const PhysicsMaterial& ma = a->c->material();
        const PhysicsMaterial& mb = b->c->material();
        cp.m_combinedFriction =
            PhysicsMaterial::combine(ma.friction, ma.frictionCombine, mb.friction, mb.frictionCombine);
        cp.m_combinedRestitution =
            PhysicsMaterial::combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    }
    // These fields normally hold Bullet's shape part; gatherPairs reads them back as collider ids.
    // Ids start at 1, so 0 is free to mean that no collider was found.
    cp.m_partId0 = a ? int(a->id) : 0;
    cp.m_partId1 = b ? int(b->id) : 0;
    return false;
}

// Convex shapes against a triangle mesh. Bullet sets up a GJK test for every triangle whose bounds
// meet the shape's and whose plane does not already keep the two apart; round a top's rim lying
// tilted on a bowl that is some 30 triangles a step, and most of them come near the rim without
// touching it. A contact needs the cores of the two shapes (without their margins) within both
// margins plus the manifold's breaking distance of each other, so a triangle whose extent along
// some axis stays further than that (and a millimetre more) from the shape's core cannot touch it
// and is passed over. The axes tried: a cylinder's own axis, the line from the shape's centre to
// the triangle's, and the triangle's normal. Every other triangle goes to Bullet's own triangle
// callback, so the contacts are exactly the ones Bullet finds.
class GapCulledConvexConcave : public btActivatingCollisionAlgorithm {
public:
    GapCulledConvexConcave(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* convexW,
                           const btCollisionObjectWrapper* meshW)
        : btActivatingCollisionAlgorithm(ci, convexW, meshW), triangles_(ci.m_dispatcher1, convexW, meshW, false) {}

    // What Bullet's convex-versus-concave algorithm does, with the gap test in front of its
    // triangle callback.
    void processCollision(const btCollisionObjectWrapper* convexW, const btCollisionObjectWrapper* meshW,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        if (!meshW->getCollisionShape()->isConcave() || !convexW->getCollisionShape()->isConvex()) return;
        const auto* mesh = static_cast<const btConcaveShape*>(meshW->getCollisionShape());
        // A sphere keeps meeting the triangles: Bullet's sphere-triangle test is cheap, and a top's
        // tip running over the facets' edges is part of how its spin wears down.
        const RevolvedShape* surface =
            convexW->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE ? nullptr : revolvedOf(*mesh);
        if (surface) {
            meetSurface(*surface, convexW, meshW, out);
            return;
        }
        // The result must point at this pair's manifold before contacts are added, and
        // setTimeStepAndCounters must run before the box is read below: it works out the shape's
        // bounds in the mesh's frame, which limit the triangles visited.
        out->setPersistentManifold(triangles_.m_manifoldPtr);
        triangles_.setTimeStepAndCounters(mesh->getMargin(), info, convexW, meshW, out);
        triangles_.m_manifoldPtr->setBodies(convexW->getCollisionObject(), meshW->getCollisionObject());
        GapFilter filter(triangles_, *static_cast<const btConvexShape*>(convexW->getCollisionShape()),
                         meshW->getWorldTransform().inverseTimes(convexW->getWorldTransform()),
                         mesh->getMargin() + triangles_.m_manifoldPtr->getContactBreakingThreshold() +
                             out->m_closestPointDistanceThreshold);
        mesh->processAllTriangles(&filter, triangles_.getAabbMin(), triangles_.getAabbMax());
        out->refreshContactPoints();
        triangles_.clearWrapperData();
    }

    // Null for a mesh without a collider tag or a prepared surface, which sends processCollision
    // on to the triangles. The tag is tested first because the user pointer is an entry only under
    // that tag.
    static const RevolvedShape* revolvedOf(const btCollisionShape& mesh) {
        if (mesh.getUserIndex() != kShapeCollider) return nullptr;
        return static_cast<const ColliderEntry*>(mesh.getUserPointer())->built.revolved.get();
    }

    // The mesh's closed form in place of its triangles.
    void meetSurface(const RevolvedShape& surface, const btCollisionObjectWrapper* convexW,
                     const btCollisionObjectWrapper* meshW, btManifoldResult* out) {
        btPersistentManifold* manifold = triangles_.m_manifoldPtr;
        out->setPersistentManifold(manifold);
        manifold->setBodies(convexW->getCollisionObject(), meshW->getCollisionObject());
        const btTransform& meshT = meshW->getWorldTransform();
        const btScalar reach = manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
        RevolvedShape::Hit hits[RevolvedShape::kMaxHits];
        const int n = surface.contacts(*static_cast<const btConvexShape*>(convexW->getCollisionShape()),
                                       meshT.inverseTimes(convexW->getWorldTransform()), reach, hits);
        // There is no triangle to name. The second wrapper is still the whole mesh, so
        // contactAdded skips the edge smoothing and keepInFront for these contacts.
        out->setShapeIdentifiersB(-1, -1);
        // The hits are in the mesh's frame: the normal is only rotated into the world, the point
        // is moved as well.
        for (int i = 0; i < n; ++i)
            out->addContactPoint(meshT.getBasis() * hits[i].normal, meshT * hits[i].point, hits[i].distance);
        out->refreshContactPoints();
    }

    // The engine dispatches discretely and sweeps fast bodies itself, so Bullet never asks this.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return btScalar(1);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (triangles_.m_manifoldPtr) manifolds.push_back(triangles_.m_manifoldPtr);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            // No bigger than Bullet's algorithm, so it fits the dispatcher's pool.
            static_assert(sizeof(GapCulledConvexConcave) <= sizeof(btConvexConcaveCollisionAlgorithm));
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(GapCulledConvexConcave));
            return new (mem) GapCulledConvexConcave(ci, w0, w1);
        }
    };

private:
    // Works in the mesh's frame, where the triangles arrive.
    class GapFilter : public btTriangleCallback {
    public:
        // reach_ adds up what lets two cores count as near: the mesh margin and breaking distances
        // passed in, the convex shape's own margin, and the extra 1e-3. The extents in gapAlong
        // are measured without margin, so leaving one out would drop triangles that Bullet still
        // makes contacts with.
        GapFilter(btConvexTriangleCallback& next, const btConvexShape& convex, const btTransform& convexInMesh, btScalar reach)
            : next_(next), convex_(convex), t_(convexInMesh),
              reach_(reach + convex.getMarginNonVirtual() + btScalar(1e-3)) {
            if (convex.getShapeType() == CYLINDER_SHAPE_PROXYTYPE) {
                const auto& cyl = static_cast<const btCylinderShape&>(convex);
                const int up = cyl.getUpAxis();
                const btVector3& core = cyl.getHalfExtentsWithoutMargin();
                cylinder_ = true;
                axis_ = t_.getBasis().getColumn(up);
                halfHeight_ = core[up];
                // The two axes other than up are the radial ones: with up = 1 they are 2 and 0.
                // Taking the larger errs toward keeping a triangle.
                radius_ = std::max(core[(up + 1) % 3], core[(up + 2) % 3]);
            }
        }

        void processTriangle(btVector3* v, int partId, int triangleIndex) override {
            if (!TestTriangleAgainstAabb2(v, next_.getAabbMin(), next_.getAabbMax())) return;  // Bullet's first test
            // One axis with a gap proves the two apart, so each test is enough on its own to drop
            // the triangle. Failing all of them proves nothing, and the triangle is handed on to
            // Bullet.
            if (cylinder_ && gapAlong(axis_, v)) return;
            if (gapAlong((v[0] + v[1] + v[2]) / btScalar(3) - t_.getOrigin(), v)) return;
            if (gapAlong((v[1] - v[0]).cross(v[2] - v[0]), v)) return;
            next_.processTriangle(v, partId, triangleIndex);
        }

    private:
        // True when the extents of the core and the triangle along the axis leave more than the
        // reach between them.
        bool gapAlong(btVector3 axis, const btVector3* v) const {
            const btScalar len2 = axis.length2();
            // Written as a negated comparison so that NaN is caught along with an axis of no
            // length, as from a triangle without area. Returning false keeps the triangle.
            if (!(len2 > btScalar(1e-12))) return false;
            axis /= btSqrt(len2);
            btScalar low, high;
            if (cylinder_) {
                // The extent of Bullet's support mapping of the cylinder, in closed form.
                const btScalar along = axis.dot(axis_);
                // Half the length of the cylinder's shadow on the axis. With half height 0.1,
                // radius 0.5 and along = 0.6 it is 0.1 * 0.6 + 0.5 * 0.8 = 0.46. The max with 0
                // guards the root against rounding that leaves along just above 1.
                const btScalar e = halfHeight_ * btFabs(along) + radius_ * btSqrt(std::max(btScalar(0), 1 - along * along));
                const btScalar mid = axis.dot(t_.getOrigin());
                low = mid - e;
                high = mid + e;
            } else {
                const btVector3 local = axis * t_.getBasis();
                low = axis.dot(t_ * convex_.localGetSupportVertexWithoutMarginNonVirtual(-local));
                high = axis.dot(t_ * convex_.localGetSupportVertexWithoutMarginNonVirtual(local));
            }
            const btScalar a = axis.dot(v[0]), b = axis.dot(v[1]), c = axis.dot(v[2]);
            // The two gaps lie on opposite sides of the core. With a core from 2.0 to 3.0, a reach
            // of 0.05 and a triangle from 1.0 to 1.9, the first gap is 0.1 and the triangle is
            // dropped; if it ended at 1.97 the gap would be 0.03 and it would stay.
            return low - std::max({a, b, c}) > reach_ || std::min({a, b, c}) - high > reach_;
        }

        btConvexTriangleCallback& next_;
        const btConvexShape& convex_;
        btTransform t_;
        btScalar reach_;
        bool cylinder_ = false;
        btVector3 axis_{0, 0, 1};
        btScalar halfHeight_ = 0, radius_ = 0;
    };

    btConvexTriangleCallback triangles_;
};

// Turns q0 by the angle |w| * dt about the axis of w in a single rotation; w is in world space, as
// dq is applied on the left. w = (0, 300, 0) and dt = 0.02 give 6 radians about y. Without spin q0
// comes back unchanged, which also avoids dividing by zero, and the normalize keeps rounding from
// building up over many steps.
btQuaternion integrateRotation(const btQuaternion& q0, Vector3 w, float dt) {
    float len = w.magnitude();
    if (len < 1e-9f || dt <= 0) return q0;
    btQuaternion dq(toBt(w / len), len * dt);
    btQuaternion q = dq * q0;
    q.normalize();
    return q;
}

// Shortens a vector that is too long and keeps its direction: (3, 4, 0) with max 2 has the square
// 25 > 4 and is scaled by 2 / 5 to (1.2, 1.6, 0). Comparing squares saves the root for vectors
// within the limit.
Vector3 clampMagnitude(Vector3 v, float max) {
    float sq = v.sqrMagnitude();
    if (sq > max * max && sq > 0) return v * (max / std::sqrt(sq));
    return v;
}

Vector3 freezeAxes(Vector3 v, RigidbodyConstraints c, RigidbodyConstraints fx, RigidbodyConstraints fy,
                   RigidbodyConstraints fz) {
    if (any(c & fx)) v.x = 0;
    if (any(c & fy)) v.y = 0;
    if (any(c & fz)) v.z = 0;
    return v;
}
Vector3 freezeLinear(Vector3 v, RigidbodyConstraints c) {
    return freezeAxes(v, c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                      RigidbodyConstraints::FreezePositionZ);
}
Vector3 freezeAngular(Vector3 v, RigidbodyConstraints c) {
    return freezeAxes(v, c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                      RigidbodyConstraints::FreezeRotationZ);
}

// Some component classes have a trigger-stay hook, some engine versions do not.
template <class C>
constexpr bool kHasTriggerStay = requires(C& c, Collider& o) { c.onTriggerStay(o); };
template <class C>
void callTriggerStay(C& c, Collider& o) {
    if constexpr (kHasTriggerStay<C>) c.onTriggerStay(o);
}

void tagShape(BuiltShape& b, ColliderEntry* ce) {
    if (!b.shape) return;
    b.shape->setUserIndex(kShapeCollider);
    b.shape->setUserPointer(ce);
}

}  // namespace

// Custom moments are absolute; the computed ones are per unit of mass, so a change of mass needs
// no new look at the shapes.
Vector3 Impl::principalMoments(const Rigidbody& rb) {
    return rb.customInertia_ ? rb.inertiaCustom_ : rb.inertiaUnit_ * rb.mass_;
}

// Works in the frame of the principal axes, where inertia is just three numbers: the torque is
// turned into that frame, divided axis by axis and turned back. An axis with a moment of
// practically zero gets no spin instead of a division by zero.
Vector3 Impl::applyInverseInertia(const Rigidbody& rb, Quaternion principalWorld, Vector3 torque) {
    Vector3 I = principalMoments(rb);
    Vector3 local = principalWorld.inverse() * torque;
    auto inv = [](float x) { return x > 1e-12f ? 1.0f / x : 0.0f; };
    local = {local.x * inv(I.x), local.y * inv(I.y), local.z * inv(I.z)};
    return principalWorld * local;
}

// ------------------------------------------------------------------------------ filtering

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->shouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                            static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// Decides from roles and layers whether two objects are worth testing; the broadphase filter and
// sweptEnd both ask it. Unknown objects pass, then a body's own parts and barred layers are ruled
// out, and only then do triggers and contacts part ways. A trigger without a body does not meet a
// static collider, and two kinematic bodies make no contact.
bool Impl::shouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    struct Side {
        const BodyEntry* body = nullptr;
        bool trigger = false, dynamic = false, known = false;
        uint32_t bits = 0;
    };
    auto sideOf = [](const btCollisionObject* o) {
        Side s;
        if (const BodyEntry* be = bodyOf(o)) {
            s = {be, false, !be->kinematicBuilt, true, be->layerBits};
        } else if (const ColliderEntry* ce = colliderOf(o)) {
            // Such an object is static or a trigger, so it does not count as dynamic, even when
            // its owner is a dynamic body. The owner is recorded to keep a trigger from meeting
            // its own body.
            s = {ce->owner, ce->role == ColliderEntry::Role::Trigger, false, true, layers::mask(ce->layer)};
        }
        return s;
    };
    Side sa = sideOf(a), sb = sideOf(b);
    if (!sa.known || !sb.known) return true;
    if (sa.body && sa.body == sb.body) return false;  // a body never meets its own colliders
    if (!layersCollide(sa.bits, sb.bits)) return false;
    if (sa.trigger || sb.trigger) return sa.body || sb.body;  // a trigger needs a body on one side
    return sa.dynamic || sb.dynamic;                           // contacts need a dynamic body
}

// Wrappers nest from a triangle or child out to the whole object, and the first tagged shape on
// the way out is the part that touched. A retired shape ends the search with null, so nothing is
// credited to a collider that has left.
ColliderEntry* Impl::resolve(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent) {
        const btCollisionShape* s = p->getCollisionShape();
        if (s->getUserIndex() == kShapeCollider) return static_cast<ColliderEntry*>(s->getUserPointer());
        if (s->getUserIndex() == kShapeRetired) return nullptr;
    }
    return colliderOf(w->getCollisionObject());
}

ColliderEntry* Impl::resolveQuery(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) {
    if (ColliderEntry* ce = colliderOf(obj)) return ce;
    BodyEntry* be = bodyOf(obj);
    if (!be || !be->compound) return nullptr;
    int n = be->compound->getNumChildShapes();
    int index = -1;
    if (info && info->m_shapePart == -1) index = info->m_triangleIndex;
    const btCollisionShape* child = nullptr;
    if (index >= 0 && index < n) {
        child = be->compound->getChildShape(index);
        if (child->isConcave()) child = nullptr;  // the index named a triangle, not a child
    }
    if (!child) {
        // A hit on a triangle-mesh child reports the triangle; take the body's first mesh child.
        for (int i = 0; i < n && !child; ++i)
            if (be->compound->getChildShape(i)->isConcave()) child = be->compound->getChildShape(i);
        if (!child && n > 0) child = be->compound->getChildShape(0);
    }
    if (!child || child->getUserIndex() != kShapeCollider) return nullptr;
    return static_cast<ColliderEntry*>(child->getUserPointer());
}

bool Impl::queryAccepts(const ColliderEntry* ce, uint32_t mask, QueryTriggerInteraction q) const {
    if (!ce || !ce->c) return false;
    if (!(mask & layers::mask(ce->layer))) return false;
    if (ce->role == ColliderEntry::Role::Trigger && !hitTriggers(q)) return false;
    return true;
}

// ------------------------------------------------------------------------------ world set-up

Impl::Impl(const PhysicsSettings& s) : settings(s) {
    collideMask.fill(~0u);
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Gravity is applied by us, per body, before the solver; Bullet's stays zero.
    world.setGravity(btVector3(0, 0, 0));
    // Static objects never move by themselves; we refresh their bounds when game code moves them.
    world.setForceUpdateAllAabbs(false);
    world.setSynchronizeAllMotionStates(false);
    btContactSolverInfo& si = world.getSolverInfo();
    si.m_numIterations = std::max(1, s.solverIterations);
    si.m_erp = s.erp;
    si.m_erp2 = s.erp;
    si.m_globalCfm = s.globalCfm;
    si.m_splitImpulse = s.splitImpulse ? 1 : 0;
    si.m_restitutionVelocityThreshold = s.bounceThreshold;
    // Two friction directions per contact: a spinning tip sliding over the floor needs friction
    // across its path as well as along it.
    si.m_solverMode = SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_USE_2_FRICTION_DIRECTIONS;
    world.getDispatchInfo().m_useContinuous = true;
    // Convex shapes against triangle meshes: Bullet's algorithm with a gap test in front.
    convexConcave = std::make_unique<GapCulledConvexConcave::CreateFunc>();
    for (int type : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                     CONVEX_HULL_SHAPE_PROXYTYPE})
        dispatcher.registerCollisionCreateFunc(type, TRIANGLE_MESH_SHAPE_PROXYTYPE, convexConcave.get());
    // Rims of tops against each other: pushed apart across their axes, never up or down.
    rimContact = rimContactCreateFunc(config.getCollisionAlgorithmCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE));
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, rimContact.get());
    // These hooks are global to Bullet, not part of one world. Several worlds can share them
    // because the functions keep no state of their own and find what they need through the tagged
    // shapes.
    gContactAddedCallback = &contactAdded;
    gCompoundChildShapePairCallback = &childShapePair;
    gCompoundCompoundChildShapePairCallback = &childShapePair;
}

Impl::~Impl() {
    // Bullet's world must not outlive its objects or the other way round: take everything out.
    for (auto& be : bodies)
        if (be->body) world.removeRigidBody(be->body.get());
    for (auto& ce : colliders)
        if (ce->object) world.removeCollisionObject(ce->object.get());
    // Components may outlive the module. A null entry_ tells them that they are no longer
    // registered, so they do not call back with an entry that is gone.
    for (auto& ce : colliders) ce->c->entry_ = nullptr;
    for (auto& be : bodies) be->rb->entry_ = nullptr;
}

// ------------------------------------------------------------------------------ registration

BodyEntry* Impl::addBody(Rigidbody& rb) {
    // The map is keyed by object, so a second entry would replace the first and hide it from
    // resolveOwner. The caller gets null, and the ignored body is left without an entry.
    if (bodyByObject.count(&rb.gameObject())) {
        log::warn("object '" + rb.gameObject().name + "' has two Rigidbodies; the second is ignored");
        return nullptr;
    }
    auto be = std::make_unique<BodyEntry>();
    be->impl = this;
    be->rb = &rb;
    // Bodies and colliders draw from one counter that only grows, so appending keeps both lists in
    // id order and each step visits them the same way.
    be->id = nextId++;
    be->cached = {Vector3(NAN, NAN, NAN), Quaternion::raw(NAN, NAN, NAN, NAN)};
    BodyEntry* raw = be.get();
    bodyByObject[&rb.gameObject()] = raw;
    bodies.push_back(std::move(be));
    return raw;
}

// The colliders survive the body. Each is left with no role and no owner, so the next sync sees a
// difference and attaches it again, to a body further up or as a static collider. Trigger objects
// go too, since they were made with flags for an owner.
void Impl::removeBody(BodyEntry* be) {
    if (be->body) world.removeRigidBody(be->body.get());
    for (auto& up : colliders) {
        ColliderEntry* ce = up.get();
        if (ce->owner != be) continue;
        if (ce->object) world.removeCollisionObject(ce->object.get());
        ce->object.reset();
        ce->owner = nullptr;
        ce->role = ColliderEntry::Role::None;
        ce->childIndex = -1;
    }
    bodyByObject.erase(&be->rb->gameObject());
    be->rb->entry_ = nullptr;
    std::erase_if(bodies, [be](const std::unique_ptr<BodyEntry>& p) { return p.get() == be; });
}

ColliderEntry* Impl::addCollider(Collider& c) {
    auto ce = std::make_unique<ColliderEntry>();
    ce->impl = this;
    ce->c = &c;
    ce->id = nextId++;
    ce->layer = c.gameObject().layer;
    ColliderEntry* raw = ce.get();
    colliderById[raw->id] = raw;
    colliders.push_back(std::move(ce));
    return raw;
}

void Impl::removeCollider(ColliderEntry* ce) {
    // Detaching first takes the shape out of Bullet's reach, or hands it to the body's retired
    // list, before the entry that owns it is destroyed at the end.
    detach(ce);
    uint32_t id = ce->id;
    // A collider that goes away ends its contacts silently, as disabled objects do.
    auto drop = [id](std::map<uint64_t, PairRecord>& m) {
        // Left in place, these records would name an id that wakeTouching looks up with at(),
        // which throws when the id is gone.
        std::erase_if(m, [id](const auto& kv) { return kv.second.a == id || kv.second.b == id; });
    };
    drop(contacts);
    drop(triggers);
    colliderById.erase(id);
    ce->c->entry_ = nullptr;
    std::erase_if(colliders, [ce](const std::unique_ptr<ColliderEntry>& p) { return p.get() == ce; });
}

// ------------------------------------------------------------------------------ structure sync

Pose Impl::worldPose(const Transform& t) const {
    // One walk up the hierarchy for all three, in the order Transform works them out, so the
    // values are the same to the bit.
    constexpr int kDepth = 16;
    const Transform* chain[kDepth];
    int n = 0;
    for (const Transform* x = &t; x && n < kDepth; x = x->parent()) chain[n++] = x;
    if (n == kDepth && chain[kDepth - 1]->parent()) return {t.position(), t.rotation(), t.lossyScale()};
    // Position is carried from the object outward, each parent scaling, turning and then shifting
    // it, while rotation and scale are multiplied from the root inward. The orders must stay as
    // they are: float results depend on them, and sync compares poses bit for bit.
    Vector3 p = t.localPosition();
    for (int i = 1; i < n; ++i)
        p = chain[i]->localPosition() + chain[i]->localRotation() * Vector3::scale(chain[i]->localScale(), p);
    Quaternion q = chain[n - 1]->localRotation();
    Vector3 s = chain[n - 1]->localScale();
    for (int i = n - 2; i >= 0; --i) {
        q = q * chain[i]->localRotation();
        s = Vector3::scale(s, chain[i]->localScale());
    }
    return {p, q, s};
}

// Places a collider in its body's frame without using the body's own position or rotation, so the
// result stays the same while the body moves, and sync sees a change only when something within
// the body or its scale changed. Working back from world poses would bring in rounding noise and
// needless rebuilds.
Pose Impl::relativePose(const Collider& c, const BodyEntry* be) const {
    const Transform* t = &c.transform();
    const Transform* bodyT = &be->rb->transform();
    Vector3 bs = bodyT->lossyScale();
    if (t == bodyT) return {Vector3::zero(), Quaternion::identity(), bs};
    Vector3 p = t->localPosition();
    Quaternion q = t->localRotation();
    Vector3 s = t->localScale();
    for (const Transform* par = t->parent(); par && par != bodyT; par = par->parent()) {
        p = par->localRotation() * Vector3::scale(par->localScale(), p) + par->localPosition();
        q = par->localRotation() * q;
        s = Vector3::scale(par->localScale(), s);
    }
    // The body's scale goes into both distances and sizes, because a Bullet body has none of its
    // own: a child at local (1, 0, 0) under a body scaled by 2 sits at (2, 0, 0).
    return {Vector3::scale(bs, p), q, Vector3::scale(bs, s)};
}

BodyEntry* Impl::resolveOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        auto it = bodyByObject.find(&t->gameObject());
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

void Impl::detach(ColliderEntry* ce) {
    using Role = ColliderEntry::Role;
    if (ce->role == Role::Child && ce->owner) {
        BodyEntry* be = ce->owner;
        std::erase(be->children, ce);
        be->dirty = true;
        // Moving the holder leaves the Bullet shape at the same address, so the compound's pointer
        // stays good. As built is now empty, the collider needs a new shape before it can be
        // attached again.
        if (ce->built.shape) {
            // The compound still points at the shape until the body is rebuilt.
            ce->built.shape->setUserIndex(kShapeRetired);
            ce->built.shape->setUserPointer(nullptr);
            be->retired.push_back(std::move(ce->built));
            ce->built = BuiltShape{};
            ce->shapeDirty = true;
        }
    } else if (ce->object) {
        world.removeCollisionObject(ce->object.get());
        ce->object.reset();
    }
    ce->role = Role::None;
    ce->owner = nullptr;
    ce->childIndex = -1;
}

void Impl::makeObject(ColliderEntry* ce) {
    using Role = ColliderEntry::Role;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(ce->built.shape.get());
    // Unless one side of a pair has this flag, Bullet does not call contactAdded, and the contact
    // would carry no collider ids.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // A trigger on a body moves with it, so it is kinematic and kept awake, and goes on being
    // tested against static colliders, which sleep.
    flags |= ce->owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (ce->role == Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setUserIndex(kTagCollider);
    obj->setUserPointer(ce);
    btTransform t(toBt(ce->cached.q), toBt(ce->cached.p));
    // cached must already hold the world pose, which is why sync stores it before it calls attach.
    obj->setWorldTransform(t * ce->built.offset);
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    // Static shapes sleep: two sleeping sides are never tested against each other.
    obj->forceActivationState(ce->owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setFriction(ce->c->material().friction);
    obj->setRestitution(ce->c->material().bounciness);
    world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    ce->object = std::move(obj);
}

void Impl::attach(ColliderEntry* ce, ColliderEntry::Role role, BodyEntry* owner) {
    using Role = ColliderEntry::Role;
    ce->role = role;
    ce->owner = owner;
    if (role == Role::Child) {
        // Children stay sorted by id, so the compound is put together in the same order however
        // the colliders were attached.
        auto it = std::lower_bound(owner->children.begin(), owner->children.end(), ce,
                                   [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
        owner->children.insert(it, ce);
        owner->dirty = true;
        return;
    }
    if (ce->built.shape) makeObject(ce);
}

// Used when a static collider was moved by game code: what touched it at the last step may have
// lost its support. Ids start at 1, so 0 can stand for a record that does not involve this
// collider.
void Impl::wakeTouching(ColliderEntry* ce) {
    for (auto& [key, rec] : contacts) {
        uint32_t other = rec.a == ce->id ? rec.b : (rec.b == ce->id ? rec.a : 0);
        if (!other) continue;
        auto it = colliderById.find(other);
        if (it != colliderById.end() && it->second->owner) it->second->owner->rb->wakeUp();
    }
}

// A platform easing into place creeps by ever smaller steps; below a tenth of a millimetre (or
// of a milliradian) a step wakes nothing, so what rests on it can sleep.
bool Impl::movedNoticeably(const Pose& from, const Pose& to) {
    if ((to.p - from.p).sqrMagnitude() > 1e-8f) return true;
    const float dot = std::fabs(from.q.x * to.q.x + from.q.y * to.q.y + from.q.z * to.q.z + from.q.w * to.q.w);
    return dot < 1 - 5e-9f;
}

void Impl::wakeTouching(BodyEntry* be) {
    for (auto& [key, rec] : contacts) {
        ColliderEntry* a = colliderById.at(rec.a);
        ColliderEntry* b = colliderById.at(rec.b);
        ColliderEntry* other = a->owner == be ? b : (b->owner == be ? a : nullptr);
        // A body put to sleep by game code is held where it is (a top waiting for its launch);
        // one that came to rest by itself follows what it rests on.
        if (other && other->owner && other->owner != be && other->owner->cameToRest) other->owner->rb->wakeUp();
    }
}

// comFrame has its origin at the centre of mass and its axes along the principal axes, the frame
// Bullet expects of a body. finishBody undoes this product to get the object's pose back.
btTransform Impl::bodyTransform(const BodyEntry* be, const Pose& p) const {
    return btTransform(toBt(p.q), toBt(p.p)) * be->comFrame;
}

void Impl::recomputeLayers(BodyEntry* be) {
    uint32_t bits = 0;
    for (ColliderEntry* ce : be->children)
        if (ce->built.shape) bits |= layers::mask(ce->layer);
    be->layersDirty = false;
    // Refreshing the proxy throws away the body's pairs and finds them again, so it is done only
    // when the union of layers changed.
    if (bits == be->layerBits) return;
    be->layerBits = bits;
    if (be->body && be->body->getBroadphaseHandle()) world.refreshBroadphaseProxy(be->body.get());
}

void Impl::applyMass(BodyEntry* be) {
    be->massDirty = false;
    // A kinematic Bullet body has mass 0, which must not be overwritten here. A switch back to
    // dynamic goes through rebuildBody, which sets the mass.
    if (!be->body || be->kinematicBuilt) return;
    be->body->setMassProps(be->rb->mass_, toBt(principalMoments(*be->rb)));
    be->body->updateInertiaTensor();
}

void Impl::applyFlags(BodyEntry* be) {
    be->flagsDirty = false;
    if (!be->body) return;
    Rigidbody& rb = *be->rb;
    Vector3 one = Vector3::one();
    be->body->setLinearFactor(toBt(freezeLinear(one, rb.constraints_)));
    be->body->setAngularFactor(toBt(freezeAngular(one, rb.constraints_)));
    // Bullet's own continuous detection skips compound shapes, so we sweep ourselves: a sphere
    // inside the body, from the old to the new centre of mass, whenever the body moved more than
    // its smallest half-size in one step.
    be->ccdRadius = 0;
    if (rb.detection_ == CollisionDetectionMode::Continuous && be->compound) {
        btVector3 mn, mx;
        be->compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * btScalar(0.5);
        be->ccdRadius = float(std::min({half.x(), half.y(), half.z()}));
    }
}

void Impl::rebuildBody(BodyEntry* be) {
    Rigidbody& rb = *be->rb;
    bool hadBody = be->body != nullptr;
    Vector3 oldCom = rb.worldCenterOfMass();
    if (be->body) world.removeRigidBody(be->body.get());
    // The body has to leave the world before it is destroyed, and the retired shapes may go only
    // once the compound that pointed at them is gone.
    be->body.reset();
    be->compound.reset();
    be->retired.clear();

    // Children in the object frame, weighed by volume (uniform density).
    struct Part {
        ColliderEntry* ce;
        btTransform inObject;
    };
    std::vector<Part> parts;
    double volume = 0;
    btVector3 weighted(0, 0, 0);
    for (ColliderEntry* ce : be->children) {
        if (!ce->built.shape) continue;
        btTransform inObj = btTransform(toBt(ce->cached.q), toBt(ce->cached.p)) * ce->built.offset;
        parts.push_back({ce, inObj});
        volume += ce->built.volume;
        // Volumes 1 and 3 with centres at x = 0 and x = 4 add up to 12, and dividing by the volume
        // of 4 puts the common centre at x = 3.
        weighted += (inObj * ce->built.com) * btScalar(ce->built.volume);
    }
    btQuaternion principal = btQuaternion::getIdentity();
    if (!parts.empty() && volume > 1e-12) {
        btVector3 com = weighted / btScalar(volume);
        btMatrix3x3 I(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const Part& p : parts) {
            const BuiltShape& b = p.ce->built;
            btMatrix3x3 R = p.inObject.getBasis();
            btMatrix3x3 Ic = R * b.inertia * R.transpose();
            btVector3 d = p.inObject * b.com - com;
            btScalar v = btScalar(b.volume);
            // The parallel-axis term, which moves the part's tensor from its own centre to the
            // common one. Per unit of volume, a part lying d = (3, 0, 0) away adds nothing about x
            // and 9 about y and z; with a volume of 2 that makes 18.
            btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                              -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),
                              -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) I[r][c] += Ic[r][c] + v * shift[r][c];
        }
        btMatrix3x3 axes;
        I.diagonalize(axes, btScalar(1e-7), 32);
        btVector3 moments(I[0][0], I[1][1], I[2][2]);
        // Dividing moments of unit density by the volume gives moments per unit of mass, which
        // principalMoments multiplies by the mass.
        moments /= btScalar(volume);
        // A very thin shape can have a moment near zero, and its inverse would let a small torque
        // spin it enormously. Each moment is raised to at least a ten-thousandth of the biggest:
        // (0, 2, 2) becomes (0.0002, 2, 2).
        btScalar biggest = std::max({moments.x(), moments.y(), moments.z(), btScalar(1e-9)});
        moments.setMax(btVector3(biggest, biggest, biggest) * btScalar(1e-4));
        axes.getRotation(principal);
        rb.inertiaUnit_ = fromBt(moments);
        rb.inertiaRotation_ = fromBt(principal);
        if (!rb.customCenter_) rb.center_ = fromBt(com);
    } else {
        rb.inertiaUnit_ = Vector3::one();
        rb.inertiaRotation_ = Quaternion::identity();
        if (!rb.customCenter_) rb.center_ = Vector3::zero();
    }
    be->comFrame = btTransform(principal, toBt(rb.center_));

    be->kinematicBuilt = rb.kinematic_;
    be->dirty = false;
    Pose pose = worldPose(rb.transform());
    be->cached = {pose.p, pose.q};

    if (!parts.empty()) {
        btTransform toCom = be->comFrame.inverse();
        be->compound = std::make_unique<btCompoundShape>(parts.size() > 4, int(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i) {
            // The body's origin is its centre of mass, so each part is moved from the object's
            // frame into the centre-of-mass frame.
            be->compound->addChildShape(toCom * parts[i].inObject, parts[i].ce->built.shape.get());
            parts[i].ce->childIndex = int(i);
        }
        btScalar mass = rb.kinematic_ ? 0 : rb.mass_;
        btVector3 inertia = rb.kinematic_ ? btVector3(0, 0, 0) : toBt(principalMoments(rb));
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, be->compound.get(), inertia);
        // Drag and sleep are handled in prepareBody and finishBody, so Bullet's own are turned off
        // and cannot act a second time.
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        info.m_linearSleepingThreshold = 0;
        info.m_angularSleepingThreshold = 0;
        info.m_friction = 0.6f;
        info.m_startWorldTransform = bodyTransform(be, be->cached);
        be->body = std::make_unique<btRigidBody>(info);
        btRigidBody* body = be->body.get();
        body->setUserIndex(kTagBody);
        body->setUserPointer(be);
        body->setFlags(BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY | BT_DISABLE_WORLD_GRAVITY);
        int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (rb.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setInterpolationWorldTransform(info.m_startWorldTransform);
        body->setGravity(btVector3(0, 0, 0));
        be->layerBits = 0;
        // Set before addRigidBody, because adding the body makes the broadphase look for pairs,
        // and shouldPair reads layerBits.
        for (const Part& p : parts) be->layerBits |= layers::mask(p.ce->layer);
        be->layersDirty = false;
        applyFlags(be);
        world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        bool asleep = !rb.kinematic_ && rb.sleeping_;
        body->forceActivationState(asleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        // velocity_ is that of the centre of mass. If the centre moved by (1, 0, 0) under a spin
        // of (0, 0, 2), the new point was already travelling (0, 2, 0) faster, and this is added.
        // A first build has no earlier Bullet body whose motion must be kept.
        if (!rb.kinematic_) {
            // The centre of mass may have moved: keep the motion of the body as a whole.
            if (hadBody) rb.velocity_ += Vector3::cross(rb.angularVelocity_, rb.worldCenterOfMass() - oldCom);
            body->setLinearVelocity(toBt(rb.velocity_));
            body->setAngularVelocity(toBt(rb.angularVelocity_));
        }
    } else {
        be->layerBits = 0;
    }
    be->massDirty = false;
    be->flagsDirty = false;
}

void Impl::sync() {
    using Role = ColliderEntry::Role;
    // Bullet asks the overlap filter only when a pair forms. Refreshing each proxy drops its pairs
    // and forms them again, so that the changed matrix also reaches pairs that already exist.
    if (layerMatrixChanged) {
        layerMatrixChanged = false;
        for (auto& be : bodies)
            if (be->body) world.refreshBroadphaseProxy(be->body.get());
        for (auto& ce : colliders)
            if (ce->object) world.refreshBroadphaseProxy(ce->object.get());
    }
    // Colliders come before bodies: attaching, detaching or moving a child marks its body dirty,
    // and the second loop then rebuilds that body in the same pass.
    for (auto& up : colliders) {
        ColliderEntry* ce = up.get();
        Collider& c = *ce->c;
        BodyEntry* owner = resolveOwner(c);
        // A trigger does not become part of a compound, even under a body. It keeps its own object
        // at its world pose and follows the body through the pose check below.
        Role role = c.isTrigger() ? Role::Trigger : (owner ? Role::Child : Role::Static);
        Pose pose = role == Role::Child ? relativePose(c, owner) : worldPose(c.transform());
        // Triangle meshes stay triangles except on dynamic bodies.
        bool concave = role != Role::Child || owner->rb->kinematic_;
        // A new shape is needed when the collider reported a change, when the scale differs (it is
        // built into the shape), when the mesh has another version, or when a triangle mesh must
        // change between triangles and hull because its body turned kinematic or dynamic.
        bool rebuild = ce->shapeDirty || !same(pose.s, ce->built.scale) ||
                       (ce->built.mesh && ce->built.meshVersion != ce->built.mesh->version) ||
                       (ce->built.triangleMesh && ce->built.concave != concave);
        if (rebuild || role != ce->role || owner != ce->owner) {
            detach(ce);
            if (rebuild || !ce->built.shape) {
                ce->built = buildShape(c.spec(), pose.s, concave, role == Role::Static);
                tagShape(ce->built, ce);
                ce->shapeDirty = false;
            }
            ce->layer = c.gameObject().layer;
            ce->cached = pose;
            attach(ce, role, owner);
            continue;
        }
        int layer = c.gameObject().layer;
        if (layer != ce->layer) {
            ce->layer = layer;
            if (role == Role::Child) owner->layersDirty = true;
            else if (ce->object) world.refreshBroadphaseProxy(ce->object.get());
        }
        if (!(pose == ce->cached)) {
            ce->cached = pose;
            if (role == Role::Child) {
                owner->dirty = true;  // moved within its body: new compound, new mass distribution
            } else if (ce->object) {
                ce->object->setWorldTransform(btTransform(toBt(pose.q), toBt(pose.p)) * ce->built.offset);
                ce->object->setInterpolationWorldTransform(ce->object->getWorldTransform());
                // The world is set not to refresh the bounds of sleeping objects, so a moved
                // static object needs it done by hand, or the broadphase would still find it at
                // its old place.
                world.updateSingleAabb(ce->object.get());
                if (role == Role::Static) wakeTouching(ce);
            }
        }
    }
    for (auto& up : bodies) {
        BodyEntry* be = up.get();
        Rigidbody& rb = *be->rb;
        if (be->dirty) {
            rebuildBody(be);
            continue;
        }
        if (be->massDirty) applyMass(be);
        if (be->flagsDirty) applyFlags(be);
        if (be->layersDirty) recomputeLayers(be);
        Vector3 p = rb.transform().position();
        Quaternion q = rb.transform().rotation();
        // finishBody records the pose as read back from the Transform, so an exact match means
        // that nothing moved the object since.
        if (same(p, be->cached.p) && same(q, be->cached.q)) continue;
        // Game code moved the object: a teleport, no velocity from it.
        const Pose before = be->cached;
        be->cached = {p, q};
        if (be->body) {
            btTransform t = bodyTransform(be, be->cached);
            be->body->setWorldTransform(t);
            // The interpolation transform has to jump along, or Bullet would take the distance of
            // a kinematic body's teleport for motion within one step and give it a huge velocity.
            be->body->setInterpolationWorldTransform(t);
            be->body->updateInertiaTensor();
            world.updateSingleAabb(be->body.get());
        }
        if (!rb.kinematic_) rb.wakeUp();
        else if (movedNoticeably(before, be->cached)) wakeTouching(be);  // what rests on a moved platform follows it
    }
}

// ------------------------------------------------------------------------------ stepping

void Impl::applyJoints() {
    std::erase_if(joints, [](const Ref<SpringJoint>& j) { return !j; });
    for (auto& ref : joints) {
        SpringJoint* j = ref.get();
        if (!j || !j->isActiveAndEnabled()) continue;
        Rigidbody* own = j->gameObject().getComponent<Rigidbody>();
        // A body without an entry is not simulated. If it is the joint's own, that end counts as a
        // fixed anchor; if it is the connected one, the joint is skipped for this step.
        if (own && !own->entry_) own = nullptr;
        Rigidbody* other = j->connectedBody();
        if (other && (!other->entry_ || other == own)) continue;
        Vector3 pa = j->worldAnchor();
        Vector3 pb = j->worldConnectedAnchor();
        Vector3 d = pb - pa;
        float dist = d.magnitude();
        if (dist < 1e-6f) continue;
        Vector3 dir = d / dist;  // from the anchor toward the connected point
        Vector3 va = own ? own->getPointVelocity(pa) : Vector3{};
        Vector3 vb = other ? other->getPointVelocity(pb) : Vector3{};
        float opening = Vector3::dot(vb - va, dir);  // the cord lengthens at this rate
        float pull = 0;
        // A positive pull draws the points together. With maxDistance 2, dist 2.5, spring 100 and
        // damper 5, a cord opening at 4 pulls with 50 + 20 = 70, while one closing at 12 comes to
        // 50 - 60 = -10, which the clamp below turns into 0.
        if (dist > j->maxDistance) pull = j->spring * (dist - j->maxDistance) + j->damper * opening;
        else if (dist < j->minDistance) pull = -(j->spring * (j->minDistance - dist) - j->damper * opening);
        else continue;
        // A cord pulls (a limit pushes) but never the other way round.
        if (dist > j->maxDistance) pull = std::max(0.0f, pull);
        else pull = std::min(0.0f, pull);
        if (pull == 0) continue;
        if (other) other->addForceAtPosition(-dir * pull, pb, ForceMode::Force);
        if (own) own->addForceAtPosition(dir * pull, pa, ForceMode::Force);
    }
}

void Impl::prepareBody(BodyEntry* be, float dt) {
    Rigidbody& rb = *be->rb;
    Rigidbody::Accum acc = rb.accum_;
    // Cleared ahead of the returns below, so forces gathered for a kinematic or sleeping body are
    // dropped and do not burst out later.
    rb.accum_ = {};
    be->simulatedThisStep = false;
    be->kinematicMoved = false;
    be->pushed = false;
    if (be->body) {
        // finishBody starts its own integration from this pose, since Bullet will have moved the
        // body by then.
        be->q0 = be->body->getWorldTransform().getRotation();
        be->p0 = be->body->getWorldTransform().getOrigin();
    }

    if (rb.kinematic_) {
        Vector3 v, w;
        if (rb.hasMoveTarget_ || rb.hasMoveRotation_) {
            Pose target{rb.hasMoveTarget_ ? rb.movePositionTarget_ : be->cached.p,
                        rb.hasMoveRotation_ ? rb.moveRotationTarget_ : be->cached.q};
            v = (target.p - be->cached.p) / dt;
            Quaternion dq = target.q * be->cached.q.inverse();
            // dq and -dq are the same turn; the one with a positive w goes the short way, at most
            // half a circle.
            if (dq.w < 0) dq = Quaternion::raw(-dq.x, -dq.y, -dq.z, -dq.w);
            float s = std::sqrt(dq.x * dq.x + dq.y * dq.y + dq.z * dq.z);
            // s is the sine of half the angle and dq.w its cosine. A quarter turn has 0.7071 for
            // both, so the angle is 2 * 0.7854 = 1.571, and over dt = 0.02 the speed is 78.5
            // rad/s. A tiny s gives no usable axis, and w stays zero.
            if (s > 1e-7f) w = Vector3(dq.x, dq.y, dq.z) / s * (2.0f * std::atan2(s, dq.w) / dt);
            // Only the world transform moves: Bullet takes the kinematic velocity from the change.
            if (be->body) be->body->setWorldTransform(bodyTransform(be, target));
            be->kinematicMoved = true;
            if (movedNoticeably(be->cached, target)) wakeTouching(be);
        }
        rb.velocity_ = v;
        rb.angularVelocity_ = w;
        be->preVelocity = v;
        return;
    }
    if (rb.sleeping_) {
        be->preVelocity = {};
        return;
    }
    be->pushed = acc.any;  // forces keep a body from falling asleep
    Vector3 v = rb.velocity_, w = rb.angularVelocity_;
    float m = rb.mass_;
    if (rb.useGravity_) v += gravity * dt;
    // The four kinds of push differ in whether time and mass count. With mass 2 and dt = 0.02, a
    // force of 10 adds 0.1, an acceleration of 10 adds 0.2, an impulse of 10 adds 5 and a velocity
    // change of 10 adds 10.
    v += acc.force * (dt / m) + acc.acceleration * dt + acc.impulse / m + acc.velocityChange;
    Quaternion principalWorld = be->cached.q * rb.inertiaRotation_;
    w += applyInverseInertia(rb, principalWorld, acc.torque * dt + acc.angularImpulse) +
         acc.angularAcceleration * dt + acc.angularVelocityChange;
    v = freezeLinear(v, rb.constraints_);
    w = freezeAngular(w, rb.constraints_);
    // A drag of 2 over 0.02 s leaves 0.96 of the velocity. The lower limit of 0 keeps a very large
    // drag from reversing the motion.
    v *= std::max(0.0f, 1.0f - rb.drag_ * dt);
    w *= std::max(0.0f, 1.0f - rb.angularDrag_ * dt);
    w = clampMagnitude(w, rb.maxAngularVelocity_);
    rb.velocity_ = v;
    rb.angularVelocity_ = w;
    be->preVelocity = v;
    be->simulatedThisStep = true;
    if (be->body) {
        be->body->setLinearVelocity(toBt(v));
        be->body->setAngularVelocity(toBt(w));
    }
}

void Impl::finishBody(BodyEntry* be, float dt, bool woken) {
    Rigidbody& rb = *be->rb;
    Transform& tr = rb.transform();
    if (rb.kinematic_) {
        if (be->kinematicMoved) {
            if (rb.hasMoveTarget_) tr.setPosition(rb.movePositionTarget_);
            if (rb.hasMoveRotation_) tr.setRotation(rb.moveRotationTarget_);
            // Read back because a world pose set through parents may come out rounded; sync
            // compares bit for bit and would otherwise take the difference for a teleport.
            be->cached = {tr.position(), tr.rotation()};
            if (be->body) {
                btTransform t = bodyTransform(be, be->cached);
                be->body->setWorldTransform(t);
                be->body->setInterpolationWorldTransform(t);
            }
        }
        rb.hasMoveTarget_ = rb.hasMoveRotation_ = false;
        return;
    }
    rb.hasMoveTarget_ = rb.hasMoveRotation_ = false;
    if (rb.sleeping_) {
        // An awake body touched it during the step: Bullet woke its island and solved it.
        if (!be->body || be->body->getActivationState() == ISLAND_SLEEPING) return;
        btRigidBody* body = be->body.get();
        // woken is set when settleDrowsy calls again for a body with a fresh touch; without it the
        // body would only be marked drowsy once more.
        if (!woken && energyOf(rb, fromBt(body->getLinearVelocity()), fromBt(body->getAngularVelocity()),
                               be->cached.q) < rb.sleepThreshold_) {
            be->drowsy = true;  // settled once the step's contacts are known
            return;
        }
        rb.sleeping_ = false;
        rb.sleepTimer_ = 0;
        be->body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (!be->simulatedThisStep) {
        // Awake now but not prepared: it was woken after prepareBody had passed it, for example by
        // a platform prepared later, so it waits for the next step.
        return;
    }

    Vector3 v, w, comPos;
    btQuaternion q1;
    if (be->body) {
        btRigidBody* body = be->body.get();
        v = fromBt(body->getLinearVelocity());
        w = fromBt(body->getAngularVelocity());
        comPos = fromBt(body->getWorldTransform().getOrigin());
        if (be->ccdRadius > 0) comPos = fromBt(sweptEnd(be, be->p0, toBt(comPos)));
        // Bullet caps the rotation it integrates per step (a quarter turn); a top spinning at
        // 300 rad/s turns ten radians per step, so the orientation is integrated exactly here.
        q1 = integrateRotation(be->q0, w, dt);
    } else {
        v = rb.velocity_;
        w = rb.angularVelocity_;
        comPos = rb.worldCenterOfMass() + v * dt;
        q1 = integrateRotation(toBt(be->cached.q) * be->comFrame.getRotation(), w, dt);
    }
    v = freezeLinear(v, rb.constraints_);
    w = freezeAngular(clampMagnitude(w, rb.maxAngularVelocity_), rb.constraints_);
    if (be->body) {
        btRigidBody* body = be->body.get();
        // Written back so that Bullet goes on from the rotation, swept position and clamped
        // velocities worked out here. The world inertia tensor and the bounds depend on the pose
        // and have to follow it.
        body->setLinearVelocity(toBt(v));
        body->setAngularVelocity(toBt(w));
        btTransform t(q1, toBt(comPos));
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        body->updateInertiaTensor();
        world.updateSingleAabb(body);
    }
    // The inverse of bodyTransform: the principal rotation is taken off to get the object's
    // rotation, then the centre's offset, turned into the world, is taken off the position.
    btQuaternion objQ = q1 * be->comFrame.getRotation().inverse();
    objQ.normalize();
    Quaternion objRot = fromBt(objQ);
    Vector3 objPos = comPos - objRot * fromBt(be->comFrame.getOrigin());
    tr.setPosition(objPos);
    tr.setRotation(objRot);
    be->cached = {tr.position(), tr.rotation()};
    rb.velocity_ = v;
    rb.angularVelocity_ = w;

    const float energy = energyOf(rb, v, w, objRot);
    if (energy < rb.sleepThreshold_ && !be->pushed) rb.sleepTimer_ += dt;
    else rb.sleepTimer_ = 0;
    if (rb.sleepTimer_ >= settings.sleepTime) {
        // sleepChanged compares fallingAsleep with the body to tell this sleep from one ordered by
        // game code, so it is set only around this call.
        fallingAsleep = be;
        rb.sleep();
        fallingAsleep = nullptr;
    }
}

float Impl::energyOf(const Rigidbody& rb, Vector3 v, Vector3 w, Quaternion rotation) {
    Vector3 I = principalMoments(rb);
    Vector3 wl = (rotation * rb.inertiaRotation_).inverse() * w;
    // Dividing by the mass lets one threshold suit light and heavy bodies alike. The spin was
    // turned into the principal axes so that each moment applies to one component. Moving at 0.1
    // without spin gives 0.005.
    return 0.5f * v.sqrMagnitude() + 0.5f * (I.x * wl.x * wl.x + I.y * wl.y * wl.y + I.z * wl.z * wl.z) / rb.mass_;
}

// A sleeping body that Bullet solved with an awake island it rests against, and that hardly moved:
// a body that touches it for the first time wakes it, as any new contact does; otherwise it stays
// asleep where it lay. Waking it for a touch that was already there would wake a heap of resting
// bodies one after another for ever, each wake restarting its neighbour's wait.
void Impl::settleDrowsy(const std::map<uint64_t, PairRecord>& newContacts, float dt) {
    for (auto& up : bodies) {
        BodyEntry* be = up.get();
        if (!be->drowsy) continue;
        be->drowsy = false;
        bool fresh = false;
        for (const auto& [key, rec] : newContacts) {
            // contacts still holds the previous step, so a key missing there is a touch that began
            // now. This is why dispatchEvents, which replaces the map, must run later.
            if (contacts.count(key)) continue;
            const ColliderEntry* a = colliderById.at(rec.a);
            const ColliderEntry* b = colliderById.at(rec.b);
            if (a->owner == be || b->owner == be) {
                fresh = true;
                break;
            }
        }
        if (fresh) {
            finishBody(be, dt, true);
            continue;
        }
        btRigidBody* body = be->body.get();
        // The body goes back to the pose it slept in and loses its velocities, so the small shifts
        // from Bullet's solving do not add up while it sleeps. Its Transform was not touched.
        const btTransform t = bodyTransform(be, be->cached);
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->forceActivationState(ISLAND_SLEEPING);
        world.updateSingleAabb(body);
    }
}

btVector3 Impl::sweptEnd(BodyEntry* be, const btVector3& from, const btVector3& to) {
    btVector3 motion = to - from;
    btScalar threshold = be->ccdRadius;
    // With a ccdRadius of 0.1 a move of 0.08 is taken as it is, while one of 0.5 is swept, since
    // it could jump over something thin.
    if (motion.length2() <= threshold * threshold) return to;
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        const Impl* impl;
        const BodyEntry* self;
        Callback(const Impl* i, const BodyEntry* b, const btVector3& a, const btVector3& c)
            : ClosestConvexResultCallback(a, c), impl(i), self(b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self->body.get() || !o->hasContactResponse()) return false;
            return impl->shouldPair(self->body.get(), o);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            // Only what the sphere runs into, not what it moves away from.
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Returning the fraction found so far leaves the result as it was, so the sweep goes
            // on looking.
            if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, true);
        }
    } cb(this, be, from, to);
    btSphereShape sphere(threshold * btScalar(0.8));
    world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit() || cb.m_closestHitFraction >= 1) return to;
    // Stop at the hit: the body now overlaps what it ran into, and the next step's contact
    // pushes it back out with the velocity it still has.
    return from + motion * cb.m_closestHitFraction;
}

void Impl::gatherPairs(std::map<uint64_t, PairRecord>& outC, std::map<uint64_t, PairRecord>& outT) {
    using Role = ColliderEntry::Role;
    auto lookup = [this](int id, const btCollisionObject* o) -> ColliderEntry* {
        // The id stamped by contactAdded names the exact child. Without one the object decides,
        // and a body then answers with its first child.
        if (id > 0) {
            auto it = colliderById.find(uint32_t(id));
            if (it != colliderById.end()) return it->second;
        }
        if (ColliderEntry* ce = colliderOf(o)) return ce;
        if (BodyEntry* be = bodyOf(o)) return be->children.empty() ? nullptr : be->children.front();
        return nullptr;
    };
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        ColliderEntry* s0 = colliderOf(o0);
        ColliderEntry* s1 = colliderOf(o1);
        bool trig = (s0 && s0->role == Role::Trigger) || (s1 && s1->role == Role::Trigger);
        // Triggers count only when they touch or overlap, while contacts are also reported across
        // a gap of up to contactOffset.
        float threshold = trig ? 0.0f : settings.contactOffset;
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            if (cp.getDistance() > threshold) continue;
            ColliderEntry* a = lookup(cp.m_partId0, o0);
            ColliderEntry* b = lookup(cp.m_partId1, o1);
            if (!a || !b || a == b) continue;
            if (!trig) {
                // Contacts are reported while at least one side is a dynamic body.
                bool dynA = a->owner && !a->owner->rb->kinematic_;
                bool dynB = b->owner && !b->owner->rb->kinematic_;
                if (!dynA && !dynB) continue;
            }
            bool swap = a->id > b->id;
            ColliderEntry* lo = swap ? b : a;
            ColliderEntry* hi = swap ? a : b;
            // The lower id goes in the upper half: colliders 3 and 7 give the key 3 * 2^32 + 7
            // whichever side Bullet put first. Points from several manifolds of one pair thus end
            // up in one record, and the map runs through the pairs in a fixed order.
            uint64_t key = (uint64_t(lo->id) << 32) | hi->id;
            PairRecord& r = (trig ? outT : outC)[key];
            r.a = lo->id;
            r.b = hi->id;
            PairPoint pp;
            pp.point = fromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5));
            Vector3 nB = fromBt(cp.m_normalWorldOnB);  // from side 1 toward side 0
            pp.normal = swap ? -nB : nB;
            pp.separation = cp.getDistance();
            pp.impulse = cp.getAppliedImpulse();
            r.points.push_back(pp);
        }
    }
}

namespace {

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, Enter, Stay, Exit };
struct Event {
    EventKind kind;
    PairRecord rec;
};

// The objects a collider's reports go to: its own and, when different, its body's.
std::vector<Ref<GameObject>> receiversOf(const ColliderEntry* ce) {
    std::vector<Ref<GameObject>> out;
    out.emplace_back(&ce->c->gameObject());
    if (ce->owner && &ce->owner->rb->gameObject() != &ce->c->gameObject())
        out.emplace_back(&ce->owner->rb->gameObject());
    return out;
}

template <class F>
void forEachComponent(const std::vector<Ref<GameObject>>& objs, F&& f) {
    for (const auto& ref : objs) {
        // Callbacks may add, remove or destroy things, so the object and the size of its list are
        // read afresh for each component instead of holding an iterator. Deactivating the object
        // ends its deliveries.
        for (size_t k = 0;; ++k) {
            GameObject* o = ref.get();
            if (!o || !o->activeInHierarchy() || k >= o->components().size()) break;
            Component* c = o->components()[k].get();
            if (!c->destroyed()) f(*c);
        }
    }
}

}  // namespace

void Impl::dispatchEvents(std::map<uint64_t, PairRecord>&& newC, std::map<uint64_t, PairRecord>&& newT) {
    std::vector<Event> events;
    auto alive = [this](const PairRecord& r) { return colliderById.count(r.a) && colliderById.count(r.b); };
    // A pair is asleep when neither side has an awake dynamic body; static and kinematic colliders
    // do not count as awake.
    auto asleep = [this](const PairRecord& r) {
        auto awake = [this](uint32_t id) {
            ColliderEntry* ce = colliderById.at(id);
            return ce->owner && !ce->owner->rb->kinematic_ && !ce->owner->rb->sleeping_;
        };
        return !awake(r.a) && !awake(r.b);
    };
    auto diff = [&](std::map<uint64_t, PairRecord>& old, std::map<uint64_t, PairRecord>& now, EventKind enter,
                    EventKind stay, EventKind exit, bool stays) {
        // Both maps are sorted by key, so one walk through the two together finds the differences.
        // With pairs 1 and 2 before and 2 and 3 now, it yields exit 1, stay 2 and enter 3.
        auto io = old.begin(), in = now.begin();
        while (io != old.end() || in != now.end()) {
            if (in == now.end() || (io != old.end() && io->first < in->first)) {
                if (alive(io->second)) events.push_back({exit, {io->second.a, io->second.b, {}}});
                ++io;
            } else if (io == old.end() || in->first < io->first) {
                events.push_back({enter, in->second});
                ++in;
            } else {
                if (stays && !asleep(in->second)) events.push_back({stay, in->second});
                ++io;
                ++in;
            }
        }
    };
    diff(triggers, newT, EventKind::TriggerEnter, EventKind::TriggerStay, EventKind::TriggerExit,
         kHasTriggerStay<Component>);
    diff(contacts, newC, EventKind::Enter, EventKind::Stay, EventKind::Exit, true);
    // Pairs between sleeping bodies keep their contact without reports until something wakes.
    triggers = std::move(newT);
    // Stored before the callbacks run, so that removing a collider from within one also clears its
    // records from the new maps.
    contacts = std::move(newC);

    for (const Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            // Callbacks may remove colliders and bodies: look both up again for every delivery.
            auto is = colliderById.find(side == 0 ? e.rec.a : e.rec.b);
            auto io = colliderById.find(side == 0 ? e.rec.b : e.rec.a);
            if (is == colliderById.end() || io == colliderById.end()) break;
            ColliderEntry* self = is->second;
            ColliderEntry* other = io->second;
            std::vector<Ref<GameObject>> to = receiversOf(self);
            // Tested again before each trigger callback below, because an earlier one may have
            // destroyed the collider.
            Ref<Collider> otherC(other->c);
            switch (e.kind) {
                case EventKind::TriggerEnter:
                    forEachComponent(to, [&](Component& c) { if (otherC) c.onTriggerEnter(*otherC); });
                    continue;
                case EventKind::TriggerStay:
                    forEachComponent(to, [&](Component& c) { if (otherC) callTriggerStay(c, *otherC); });
                    continue;
                case EventKind::TriggerExit:
                    forEachComponent(to, [&](Component& c) { if (otherC) c.onTriggerExit(*otherC); });
                    continue;
                default:
                    break;
            }
            Collision col;
            col.collider = other->c;
            col.thisCollider = self->c;
            if (other->owner) col.rigidbody = other->owner->rb;
            col.gameObject = other->owner ? &other->owner->rb->gameObject() : &other->c->gameObject();
            // These are the velocities from before the solver, so an impact shows its speed of
            // approach. A collider without a body counts as standing still.
            Vector3 vs = self->owner ? self->owner->preVelocity : Vector3{};
            Vector3 vo = other->owner ? other->owner->preVelocity : Vector3{};
            col.relativeVelocity = vo - vs;
            // For side a the stored normal already points toward it; for side b it is turned
            // round. Each side thus gets normals that point from the other collider toward itself,
            // and its impulse adds up in that direction.
            float sign = side == 0 ? 1.0f : -1.0f;  // stored normals point from b toward a
            for (const PairPoint& p : e.rec.points) {
                ContactPoint cp;
                cp.point = p.point;
                cp.normal = p.normal * sign;
                cp.separation = p.separation;
                cp.thisCollider = self->c;
                cp.otherCollider = other->c;
                col.impulse += cp.normal * p.impulse;
                col.contacts.push_back(cp);
            }
            if (e.kind == EventKind::Enter) forEachComponent(to, [&](Component& c) { c.onCollisionEnter(col); });
            else if (e.kind == EventKind::Stay) forEachComponent(to, [&](Component& c) { c.onCollisionStay(col); });
            else forEachComponent(to, [&](Component& c) { c.onCollisionExit(col); });
        }
    }
}

void Impl::step(World&, float dt) {
    if (!(dt > 0)) return;
    // The order is binding. sync brings Bullet up to date with the Transforms, joints add their
    // forces before prepareBody uses them up, and settleDrowsy needs the pairs of both steps,
    // which dispatchEvents then replaces. Callbacks come last, when no loop over the bodies is
    // running.
    sync();
    applyJoints();
    for (auto& be : bodies) prepareBody(be.get(), dt);
    // With 0 sub-steps Bullet advances once by exactly dt instead of splitting the time or saving
    // it up.
    world.stepSimulation(dt, 0, dt);
    for (auto& be : bodies) finishBody(be.get(), dt);
    std::map<uint64_t, PairRecord> newC, newT;
    gatherPairs(newC, newT);
    settleDrowsy(newC, dt);
    dispatchEvents(std::move(newC), std::move(newT));
}

}  // namespace physics_detail

// ------------------------------------------------------------------------------ the module

PhysicsWorld::PhysicsWorld() : PhysicsWorld(PhysicsSettings{}) {}
PhysicsWorld::PhysicsWorld(const PhysicsSettings& s) : impl_(std::make_unique<Impl>(s)) {}
PhysicsWorld::~PhysicsWorld() = default;

// Adds a module with default settings on first use, so a component can register without any
// set-up. A world that needs other settings must get its module before that.
PhysicsWorld& PhysicsWorld::of(World& w) {
    if (PhysicsWorld* p = w.module<PhysicsWorld>()) return *p;
    auto m = std::make_shared<PhysicsWorld>();
    PhysicsWorld* raw = m.get();
    w.addModule(std::move(m));
    return *raw;
}

void PhysicsWorld::fixedStep(World& w, float dt) { impl_->step(w, dt); }
void PhysicsWorld::shutdown(World&) {}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(Vector3 g) { impl_->gravity = g; }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) return;
    // Changes the bit both ways, since layersCollide looks only in the masks of its first
    // argument: for layers 2 and 5, bit 5 of mask 2 and bit 2 of mask 5 change together.
    auto set = [&](int x, int y) {
        uint32_t bit = 1u << y;
        uint32_t& m = impl_->collideMask[size_t(x)];
        m = ignore ? (m & ~bit) : (m | bit);
    };
    uint32_t before = impl_->collideMask[size_t(a)];
    set(a, b);
    set(b, a);
    if (before != impl_->collideMask[size_t(a)]) impl_->layerMatrixChanged = true;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) return false;
    return !(impl_->collideMask[size_t(a)] & (1u << b));
}

bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool on) { impl_->queriesHitTriggers = on; }
const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }

int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size()); }
int PhysicsWorld::contactPairCount() const { return int(impl_->contacts.size()); }

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.entry_) return;
    // A second Rigidbody on the same object gets null here and stays without an entry, so the
    // notifications below pass it over.
    rb.entry_ = impl_->addBody(rb);
    if (rb.entry_) rb.module_ = weak_from_this();
}
void PhysicsWorld::remove(Rigidbody& rb) {
    if (auto* be = static_cast<BodyEntry*>(rb.entry_)) impl_->removeBody(be);
    rb.entry_ = nullptr;
}
void PhysicsWorld::add(Collider& c) {
    if (c.entry_) return;
    c.entry_ = impl_->addCollider(c);
    c.module_ = weak_from_this();
}
void PhysicsWorld::remove(Collider& c) {
    if (auto* ce = static_cast<ColliderEntry*>(c.entry_)) impl_->removeCollider(ce);
    c.entry_ = nullptr;
}
void PhysicsWorld::changed(Collider& c) {
    // Only marks the entry; the shape is built at the next sync, so several changes in a row cost
    // one rebuild.
    if (auto* ce = static_cast<ColliderEntry*>(c.entry_)) ce->shapeDirty = true;
}
void PhysicsWorld::massChanged(Rigidbody& rb) {
    if (auto* be = static_cast<BodyEntry*>(rb.entry_)) be->massDirty = true;
}
void PhysicsWorld::flagsChanged(Rigidbody& rb) {
    auto* be = static_cast<BodyEntry*>(rb.entry_);
    if (!be) return;
    be->flagsDirty = true;
    // Mass, collision flags and the choice between triangles and hull depend on being kinematic,
    // so this switch takes a full rebuild rather than new flags.
    if (rb.isKinematic() != be->kinematicBuilt) be->dirty = true;
}
void PhysicsWorld::sleepChanged(Rigidbody& rb) {
    auto* be = static_cast<BodyEntry*>(rb.entry_);
    if (!be || !be->body || be->kinematicBuilt) return;
    if (rb.isSleeping()) {
        // True only when the sleep rule in finishBody is asking; wakeTouching then lets the body
        // follow what it rests on.
        be->cameToRest = impl_->fallingAsleep == be;
        be->body->forceActivationState(ISLAND_SLEEPING);
        be->body->setLinearVelocity(btVector3(0, 0, 0));
        be->body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        be->body->forceActivationState(DISABLE_DEACTIVATION);
    }
}
void PhysicsWorld::rebuild(Rigidbody& rb) {
    if (auto* be = static_cast<BodyEntry*>(rb.entry_)) be->dirty = true;
}
void PhysicsWorld::add(SpringJoint& j) {
    if (j.registered_) return;
    impl_->joints.emplace_back(&j);
    j.registered_ = true;
    j.module_ = weak_from_this();
}
void PhysicsWorld::remove(SpringJoint& j) {
    std::erase_if(impl_->joints, [&j](const Ref<SpringJoint>& r) { return r.get() == &j || !r; });
    j.registered_ = false;
}

// ------------------------------------------------------------------------------ Physics

PhysicsWorld& Physics::world() { return PhysicsWorld::of(World::current()); }
// These static calls act on whichever world is current at the moment of the call, and add a
// physics module to it if it has none.
Vector3 Physics::gravity() { return world().gravity(); }
void Physics::setGravity(Vector3 g) { world().setGravity(g); }
void Physics::ignoreLayerCollision(int a, int b, bool ignore) { world().ignoreLayerCollision(a, b, ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) { return world().getIgnoreLayerCollision(a, b); }
bool Physics::queriesHitTriggers() { return world().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(bool on) { world().setQueriesHitTriggers(on); }

bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask, QueryTriggerInteraction q) {
    return world().raycast(origin, direction, nullptr, maxDistance, mask, q);
}
bool Physics::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t mask,
                      QueryTriggerInteraction q) {
    return world().raycast(origin, direction, &hit, maxDistance, mask, q);
}
bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t mask, QueryTriggerInteraction q) {
    return world().raycast(ray.origin, ray.direction, &hit, maxDistance, mask, q);
}
std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, uint32_t mask,
                                            QueryTriggerInteraction q) {
    return world().raycastAll(ray.origin, ray.direction, maxDistance, mask, q);
}
std::vector<RaycastHit> Physics::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                            QueryTriggerInteraction q) {
    return world().raycastAll(origin, direction, maxDistance, mask, q);
}
std::vector<Collider*> Physics::overlapSphere(Vector3 centre, float radius, uint32_t mask, QueryTriggerInteraction q) {
    return world().overlapSphere(centre, radius, mask, q);
}
bool Physics::sphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t mask, QueryTriggerInteraction q) {
    return world().sphereCast(origin, radius, direction, &hit, maxDistance, mask, q);
}

}  // namespace engine
