#pragma once
// A component is anything attached to a game object: engine parts (bodies, colliders, renderers,
// sources) and the game's behaviours. The engine calls the hooks below; see World::frame for the
// order in which a frame calls them.
#include <cstdint>
#include <string>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Inspector;
struct Collision;  // defined by the physics module
class Collider;    // defined by the physics module

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    // A disabled component keeps its state but gets no update hooks.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T> T* getComponent() const;

    Liveness& liveness() { return liveness_; }
    bool destroyed() const { return !*liveness_.alive; }

    // ---- hooks ----
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The per-frame hooks left as they are note that they were called, so the world passes over
    // the component in those passes from then on.
    virtual void fixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void update() { idleHooks_ |= kIdleUpdate; }
    virtual void lateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}  // every physics step while inside
    virtual void onTriggerExit(Collider&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onSceneLoaded(const std::string& /*sceneName*/) {}
    virtual void onGui() { idleHooks_ |= kIdleOnGui; }
    // Fields shown in scenario reports.
    virtual void inspect(Inspector&) const {}

    // Engine bookkeeping, not for behaviours.
    struct Internal;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Liveness liveness_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableHookRan_ = false;  // onEnable ran without a matching onDisable
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4, kIdleOnGui = 8;
    uint8_t idleHooks_ = 0;  // per-frame hooks found empty (see the hooks above)
};

}  // namespace engine
