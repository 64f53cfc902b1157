// Two cylinders standing side by side with their axes (nearly) parallel: the rims of two spinning
// tops. Bullet's general convex test finds the shallowest way out of an overlap; for two flat
// discs that is soon up or down (a rim is 16 cm high and half a metre wide), so a hit that carries
// one rim a few centimetres into the other in one step turns the contact normal vertical, the
// floor holds the tops down, and the two discs slide into each other until they stand one inside
// the other, grinding. Here the contact of two side-by-side cylinders is the exact one of two
// circles: the normal always lies across the axes, the depth is how far the circles overlap, so
// an overlap of any depth is pushed back out sideways, also where one top came down on the other
// (tops do not stack: it slides off). Cylinders that lean far apart or belong to the stadium are
// left to Bullet's test.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal.h"

namespace engine::physics_detail {

namespace {

// Axes within this angle of each other count as side by side: a slow top leaning far over
// against an upright one still meets it rim to rim; only a top lying down is left to Bullet.
const btScalar kParallelCos = btCos(btRadians(45));

// Tops pressed together sink into each other by what the solver corrects per step (a fifth of
// the overlap), and a hit in one step carries a rim some centimetres in before it is met; the
// rims meet this far outside their edges, so that settling and those hits stay out of sight.
const btScalar kSkin = btScalar(0.05);

struct CylinderView {
    btVector3 centre, axis;
    btScalar radius = 0, halfHeight = 0;
};

CylinderView view(const btCollisionObjectWrapper* w) {
    const auto* cyl = static_cast<const btCylinderShape*>(w->getCollisionShape());
    const btTransform& t = w->getWorldTransform();
    const int up = cyl->getUpAxis();
    CylinderView v;
    v.centre = t.getOrigin();
    v.axis = t.getBasis().getColumn(up);
    v.radius = cyl->getRadius();
    v.halfHeight = cyl->getHalfExtentsWithMargin()[up];
    return v;
}

class RimContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    RimContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, btCollisionAlgorithmCreateFunc* general)
        : btActivatingCollisionAlgorithm(ci, w0, w1), general_(general), info_(ci) {
        manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    }

    ~RimContactAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
        if (fallback_) {
            fallback_->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(fallback_);
        }
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const CylinderView a = view(w0), b = view(w1);
        const btVector3 d = a.centre - b.centre;
        const btScalar along = b.axis.dot(d);  // A's centre along B's axis
        const btVector3 across = d - b.axis * along;
        const btScalar dist = across.length();
        // Only two moving bodies meet rim to rim; a cylinder that is part of a stadium (a floor, a
        // post) holds a top up or back as Bullet finds it.
        const bool parallel = btFabs(a.axis.dot(b.axis)) >= kParallelCos;
        if (!parallel || !moving(w0) || !moving(w1)) {
            manifold_->clearManifold();
            general(w0, w1, info, out);
            return;
        }
        clearGeneral();
        out->setPersistentManifold(manifold_);
        // From B toward A, across B's axis; two discs on one axis are pushed apart along any line.
        btVector3 normal, unused;
        if (dist > SIMD_EPSILON) normal = across / dist;
        else btPlaneSpace1(b.axis, normal, unused);
        // The push acts level with the two centres of mass, not up at the rims: a hit then drives
        // the tops apart instead of tipping them into each other, as a spinning top's own
        // stiffness would (the rims are 18 cm above the centres, and a top turns about its
        // tipping axes three times as easily as it moves).
        const btScalar mid = (b.axis.dot(massCentre(w0, a.centre) - b.centre) + b.axis.dot(massCentre(w1, b.centre) - b.centre)) *
                             btScalar(0.5);
        btVector3 onB = b.centre + b.axis * mid + normal * b.radius;
        onB = offSpin(onB, normal, a, b);
        btScalar depth = dist - (a.radius + b.radius + kSkin);
        // Rims closing faster than their gap within this step meet during it: they meet now, so
        // the hit bounces them at the speed it came in with instead of carrying one rim deep into
        // the other before the next step finds the overlap.
        if (depth > manifold_->getContactBreakingThreshold()) {
            const btScalar closing = -normal.dot(pointVelocity(w0, onB) - pointVelocity(w1, onB));
            if (closing * info.m_timeStep < depth) {
                out->refreshContactPoints();
                return;
            }
            depth = 0;
        }
        out->addContactPoint(normal, onB, depth);
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
        if (fallback_) fallback_->getAllContactManifolds(manifolds);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* general = nullptr;  // Bullet's own, for the other cases
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RimContactAlgorithm));
            return new (mem) RimContactAlgorithm(ci, w0, w1, general);
        }
    };

private:
    void general(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                 btManifoldResult* out) {
        if (!fallback_) {
            btCollisionAlgorithmConstructionInfo ci = info_;
            ci.m_manifold = nullptr;
            fallback_ = general_->CreateCollisionAlgorithm(ci, w0, w1);
        }
        fallback_->processCollision(w0, w1, info, out);
    }
    // A rim's surface runs at some 140 m/s round its axis. Where the contact point lies a little
    // off the plane through a top's axis and the normal, that speed shows up along the normal (a
    // millimetre off at 300 rad/s is 0.3 m/s), and the solver sees rims that press into each other
    // as flying apart, or the other way round. The point is moved along the rims to where the two
    // planes (each through its top's axis and the normal) meet, so the spin about either axis has
    // no part along the normal.
    static btVector3 offSpin(const btVector3& onB, const btVector3& normal, const CylinderView& a,
                             const CylinderView& b) {
        btVector3 mA = normal.cross(a.axis);
        const btScalar lenA = mA.length();
        if (lenA < btScalar(0.5)) return onB;
        mA /= lenA;
        const btVector3 mB = normal.cross(b.axis);  // onB already lies in B's plane
        const btScalar c = mA.dot(mB), e = mA.dot(onB - a.centre);
        const btScalar den = 1 - c * c;
        btScalar u = 0, v = 0;
        if (den > btScalar(1e-6)) {
            u = -e / den;
            v = -u * c;
        } else {
            u = -e;
        }
        const btScalar limit = btScalar(0.25);
        return onB + mA * btClamped(u, -limit, limit) + mB * btClamped(v, -limit, limit);
    }
    static bool moving(const btCollisionObjectWrapper* w) {
        const btRigidBody* body = btRigidBody::upcast(w->getCollisionObject());
        return body && !body->isStaticOrKinematicObject();
    }
    static btVector3 massCentre(const btCollisionObjectWrapper* w, const btVector3& otherwise) {
        const btRigidBody* body = btRigidBody::upcast(w->getCollisionObject());
        return body && !body->isStaticOrKinematicObject() ? body->getCenterOfMassPosition() : otherwise;
    }
    static btVector3 pointVelocity(const btCollisionObjectWrapper* w, const btVector3& at) {
        const btRigidBody* body = btRigidBody::upcast(w->getCollisionObject());
        return body ? body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
    }
    void clearGeneral() {
        if (!fallback_) return;
        btManifoldArray ms;
        fallback_->getAllContactManifolds(ms);
        for (int i = 0; i < ms.size(); ++i) ms[i]->clearManifold();
    }

    btCollisionAlgorithmCreateFunc* general_;
    btCollisionAlgorithmConstructionInfo info_;
    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithm* fallback_ = nullptr;
};

}  // namespace

std::unique_ptr<btCollisionAlgorithmCreateFunc> rimContactCreateFunc(btCollisionAlgorithmCreateFunc* general) {
    auto f = std::make_unique<RimContactAlgorithm::CreateFunc>();
    f->general = general;
    return f;
}

}  // namespace engine::physics_detail
