#pragma once
// Private to engine/physics: the Bullet side of the module. Nothing outside this folder includes
// it, so behaviours never see a Bullet type.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"

namespace engine::physics_detail {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion fromBt(const btQuaternion& q) { return Quaternion::raw(q.x(), q.y(), q.z(), q.w()); }

// Bit-exact comparison: "did game code change this since we wrote it".
inline bool same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

struct Pose {
    Vector3 p;
    Quaternion q;
    Vector3 s = Vector3::one();
    bool operator==(const Pose& o) const { return same(p, o.p) && same(q, o.q) && same(s, o.s); }
};

// Tags kept in btCollisionObject::m_userIndex.
enum ObjectTag : int { kTagNone = 0, kTagBody = 1, kTagCollider = 2, kTagQuery = 3 };

// A surface of revolution prepared for contacts: its profile as segments and convex corners.
struct RevolvedShape {
    struct Segment {
        btScalar r0, r1, y0, y1, slope;
        btScalar nr, ny;  // unit normal in the (radius, height) picture, pointing out of the solid
        bool cornerAtStart = false, cornerAtEnd = false;  // the surface turns down past that end
    };
    // A corner where the profile turns down (a step's nose, a rim's edge, the ends): shapes meet
    // it along normals between those of the two sides, from a to b.
    struct Corner {
        btScalar r, y;
        btScalar ar, ay, br, by;
        int sideA, sideB;  // the segments on either side (-1: none, at an end)
    };
    std::vector<Segment> segments;
    std::vector<Corner> corners;
    int sides = 0;
    btScalar start = 0, sector = 0, apothem = 1;  // flat sides: first corner angle, angle per side, cos(sector / 2)
    btScalar scaleX = 1, scaleZ = 1, bottom = 0, top = 0;

    // Built from a description; empty (no segments) when the profile is not usable.
    static std::shared_ptr<const RevolvedShape> make(const RevolvedSurface& s);
    // Contacts of a convex shape placed at `convexInShape` (the surface's frame) closer than
    // `reach`: the normal out of the surface, the point on it and the signed distance of each.
    struct Hit {
        btVector3 normal, point;
        btScalar distance;
    };
    static constexpr int kMaxHits = 16;
    int contacts(const btConvexShape& convex, const btTransform& convexInShape, btScalar reach, Hit* out) const;
};

// A Bullet shape made from a collider's description, with its mass properties per unit density.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btTriangleInfoMap> triangleInfo;
    std::vector<int> indices;
    std::vector<btScalar> vertices;
    btTransform offset = btTransform::getIdentity();  // shape frame in the collider object's frame
    double volume = 0;
    btVector3 com{0, 0, 0};                              // in the shape frame
    btMatrix3x3 inertia = btMatrix3x3::getIdentity();    // about com, per unit density, shape frame
    Vector3 scale = Vector3::one();
    bool concave = false;        // built as triangles
    bool triangleMesh = false;   // asked for triangles (a non-convex mesh collider)
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    std::shared_ptr<const RevolvedShape> revolved;  // a static triangle mesh's closed form, if given
    float minHalfExtent = 0;  // for continuous detection
};
// Builds the shape; an empty result (no shape) for a collider that cannot collide (no mesh...).
BuiltShape buildShape(const Collider::Spec& spec, Vector3 scale, bool concave, bool internalEdges);

struct BodyEntry;
struct Impl;

struct ColliderEntry {
    Impl* impl = nullptr;
    Collider* c = nullptr;
    uint32_t id = 0;
    enum class Role { None, Static, Child, Trigger } role = Role::None;
    BodyEntry* owner = nullptr;  // Child and body-attached Trigger
    BuiltShape built;
    bool shapeDirty = true;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger
    Pose cached;                                // world pose (Static/Trigger) or pose in the body (Child)
    int layer = 0;
    int childIndex = -1;
};

struct BodyEntry {
    Impl* impl = nullptr;
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    std::vector<ColliderEntry*> children;  // in id order
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;     // none while the body has no collider
    std::vector<BuiltShape> retired;       // shapes of departed children, until the rebuild
    bool dirty = true, massDirty = true, flagsDirty = true, layersDirty = false;
    bool kinematicBuilt = false;
    Pose cached;                           // object pose as read back after our last write
    btTransform comFrame = btTransform::getIdentity();  // centre-of-mass frame in the object frame
    uint32_t layerBits = 0;
    Vector3 preVelocity;                   // what the solver started from this step
    btQuaternion q0;
    btVector3 p0{0, 0, 0};                 // centre of mass before the step
    float ccdRadius = 0;                   // continuous detection: swept sphere inside the body
    bool simulatedThisStep = false;
    bool kinematicMoved = false;           // a kinematic body with a move target this step
    bool pushed = false;                   // forces were applied this step
    bool cameToRest = false;               // asleep by the sleep rule, not put to sleep by game code
    bool drowsy = false;                   // asleep, solved with its island, barely moved: asleep unless touched afresh
};

struct PairPoint {
    Vector3 point, normal;  // normal points from b toward a
    float separation = 0;
    float impulse = 0;
};
struct PairRecord {
    uint32_t a = 0, b = 0;  // collider ids, a < b
    std::vector<PairPoint> points;
};

struct OverlapFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Cylinders side by side meet as two circles (rim_contact.cpp); `general` serves the other cases.
std::unique_ptr<btCollisionAlgorithmCreateFunc> rimContactCreateFunc(btCollisionAlgorithmCreateFunc* general);

struct Impl {
    explicit Impl(const PhysicsSettings& s);
    ~Impl();

    PhysicsSettings settings;
    Vector3 gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> collideMask;
    bool layerMatrixChanged = false;
    bool queriesHitTriggers = true;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    OverlapFilter filter;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> convexConcave;  // registered with the dispatcher
    std::unique_ptr<btCollisionAlgorithmCreateFunc> rimContact;     // cylinder against cylinder

    uint32_t nextId = 1;
    BodyEntry* fallingAsleep = nullptr;  // the body the sleep rule is putting to sleep
    std::vector<std::unique_ptr<BodyEntry>> bodies;       // id order
    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // id order
    std::unordered_map<uint32_t, ColliderEntry*> colliderById;
    std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;
    std::vector<Ref<SpringJoint>> joints;
    std::map<uint64_t, PairRecord> contacts, triggers;

    // registration
    BodyEntry* addBody(Rigidbody& rb);
    void removeBody(BodyEntry* be);
    ColliderEntry* addCollider(Collider& c);
    void removeCollider(ColliderEntry* ce);

    // structure and pose sync
    void sync();
    BodyEntry* resolveOwner(const Collider& c) const;
    void detach(ColliderEntry* ce);
    void attach(ColliderEntry* ce, ColliderEntry::Role role, BodyEntry* owner);
    void makeObject(ColliderEntry* ce);
    void rebuildBody(BodyEntry* be);
    void applyMass(BodyEntry* be);
    void applyFlags(BodyEntry* be);
    void recomputeLayers(BodyEntry* be);
    btTransform bodyTransform(const BodyEntry* be, const Pose& objectPose) const;
    Pose worldPose(const Transform& t) const;
    Pose relativePose(const Collider& c, const BodyEntry* be) const;
    void wakeTouching(ColliderEntry* ce);
    void wakeTouching(BodyEntry* be);
    static bool movedNoticeably(const Pose& from, const Pose& to);

    // stepping
    void step(World& w, float dt);
    void applyJoints();
    void prepareBody(BodyEntry* be, float dt);
    void finishBody(BodyEntry* be, float dt, bool woken = false);
    void settleDrowsy(const std::map<uint64_t, PairRecord>& newContacts, float dt);
    btVector3 sweptEnd(BodyEntry* be, const btVector3& from, const btVector3& to);
    void gatherPairs(std::map<uint64_t, PairRecord>& outContacts, std::map<uint64_t, PairRecord>& outTriggers);
    void dispatchEvents(std::map<uint64_t, PairRecord>&& newContacts, std::map<uint64_t, PairRecord>&& newTriggers);

    // filtering
    bool layersCollide(uint32_t bitsA, uint32_t bitsB) const {
        for (uint32_t m = bitsA; m; m &= m - 1) {
            int la = __builtin_ctz(m);
            if (collideMask[size_t(la)] & bitsB) return true;
        }
        return false;
    }
    bool shouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    // Which collider a wrapper (possibly a child or a triangle of a shape) belongs to.
    static ColliderEntry* resolve(const btCollisionObjectWrapper* w);
    // Which collider of an object a query result names (child index from the query's shape info).
    static ColliderEntry* resolveQuery(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info);
    bool queryAccepts(const ColliderEntry* ce, uint32_t mask, QueryTriggerInteraction q) const;
    bool hitTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    // Principal moments (absolute), and torque to angular velocity with the principal axes at
    // the given world rotation.
    static Vector3 principalMoments(const Rigidbody& rb);
    // Mass-normalised kinetic energy, which decides sleep (the object at the given rotation).
    static float energyOf(const Rigidbody& rb, Vector3 v, Vector3 w, Quaternion rotation);
    static Vector3 applyInverseInertia(const Rigidbody& rb, Quaternion principalWorld, Vector3 torque);
    static BodyEntry* bodyOf(const btCollisionObject* o) {
        return o->getUserIndex() == kTagBody ? static_cast<BodyEntry*>(o->getUserPointer()) : nullptr;
    }
    static ColliderEntry* colliderOf(const btCollisionObject* o) {
        return o->getUserIndex() == kTagCollider ? static_cast<ColliderEntry*>(o->getUserPointer()) : nullptr;
    }
};


}  // namespace engine::physics_detail
