#pragma once
// The physics module of a World: one simulation, stepped exactly once per fixed step with the
// step's dt (no sub-steps, so a changed fixedDeltaTime or time scale takes effect at once).
//
// Each fixed step:
//   1. colliders and bodies added, removed, reshaped or reparented since the last step are
//      rebuilt; objects that game code moved (teleports, kinematic moves) are pushed in;
//   2. spring joints add their forces; every awake dynamic body gets gravity, its accumulated
//      forces, then drag, then the angular velocity clamp;
//   3. the simulation steps once (contacts, friction, gyroscopic terms);
//   4. poses are written back to the Transforms, |w| is clamped again, sleeping is decided;
//   5. contact begin / stay / end and trigger enter / exit go to every component of the objects
//      involved (the collider's object and, when different, its body's object), in a fixed
//      order, so the same inputs always give the same run.
//
// Reports are per pair of colliders (a body touching the floor with two parts gets two). They
// reach disabled components too, so a report can switch a behaviour on. Contacts need a dynamic
// body on one side, triggers any body. A pair whose collider is disabled or destroyed ends without
// an exit report; a pair of sleeping bodies keeps its contact but reports no stay until it wakes.
//
// Everything is single-threaded. The library (Bullet) stays behind this header.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/types.h"

namespace engine {

class Collider;
class Rigidbody;
class SpringJoint;

struct PhysicsSettings {
    int solverIterations = 10;
    float erp = 0.2f;                // share of penetration corrected per step
    float globalCfm = 0.0f;          // constraint softness; 0 = hard contacts
    bool splitImpulse = true;        // correct penetration without adding energy
    float bounceThreshold = 2.0f;    // relative speeds below this never bounce
    float contactOffset = 0.01f;     // gap up to which two shapes count as touching
    float sleepTime = 0.4f;          // seconds below the sleep threshold before a body sleeps
};

class PhysicsWorld : public Module, public std::enable_shared_from_this<PhysicsWorld> {
public:
    PhysicsWorld();
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld() override;

    // The world's module; added on first use when the world has none.
    static PhysicsWorld& of(World& w);

    void fixedStep(World& w, float dt) override;
    void shutdown(World& w) override;

    // ---- world settings ----
    Vector3 gravity() const;
    void setGravity(Vector3 g);
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool on);
    const PhysicsSettings& settings() const;

    // ---- queries ----
    bool raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction q);
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggerInteraction q);
    std::vector<Collider*> overlapSphere(Vector3 centre, float radius, uint32_t layerMask,
                                         QueryTriggerInteraction q);
    bool sphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                    uint32_t layerMask, QueryTriggerInteraction q);

    // ---- counts, for tools and tests ----
    int bodyCount() const;
    int colliderCount() const;
    int contactPairCount() const;

    // ---- used by the components ----
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void add(Collider& c);
    void remove(Collider& c);
    void changed(Collider& c);
    void massChanged(Rigidbody& rb);
    void flagsChanged(Rigidbody& rb);
    void sleepChanged(Rigidbody& rb);
    void rebuild(Rigidbody& rb);
    void add(SpringJoint& j);
    void remove(SpringJoint& j);
    Bounds bounds(const Collider& c);
    bool raycastOne(const Collider& c, const Ray& ray, RaycastHit& hit, float maxDistance);
    std::vector<RaycastHit> sweep(Rigidbody& rb, Vector3 direction, float maxDistance,
                                  QueryTriggerInteraction q, bool all);

private:
    std::unique_ptr<physics_detail::Impl> impl_;
};

// Static-style access for behaviours: everything acts on the current World's physics module.
struct Physics {
    static Vector3 gravity();
    static void setGravity(Vector3 g);
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);

    static bool raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                        uint32_t layerMask = layers::kDefaultRaycast,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        uint32_t layerMask = layers::kDefaultRaycast,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                        uint32_t layerMask = layers::kDefaultRaycast,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = INFINITY,
                                              uint32_t layerMask = layers::kDefaultRaycast,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                                              uint32_t layerMask = layers::kDefaultRaycast,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in the order they were added.
    static std::vector<Collider*> overlapSphere(Vector3 centre, float radius, uint32_t layerMask = layers::kAll,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool sphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = INFINITY, uint32_t layerMask = layers::kDefaultRaycast,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    static PhysicsWorld& world();
};

}  // namespace engine
