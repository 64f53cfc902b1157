#pragma once
// A named object in a scene: tag, layer, active flag, transform and components.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

namespace detail {

// The dynamic types already known not to be some T, per T and thread: a hash set of type_info
// addresses. It remembers up to half its slots, so a probe always ends at an empty one.
struct CastMisses {
    static constexpr size_t kSlots = 64;
    const std::type_info* slot[kSlots];
    size_t count;
};

// dynamic_cast<T*> from a component, with the types already known not to be a T remembered, so
// a search through many components does not walk each one's class hierarchy again. Whether a cast
// succeeds depends only on the dynamic type, so a remembered miss is exact; hits still go through
// dynamic_cast (there is one per successful search).
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        static thread_local CastMisses misses;  // zero-initialised: empty
        const std::type_info* type = &typeid(*c);
        size_t i = size_t((reinterpret_cast<uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 58);
        for (const std::type_info* s; (s = misses.slot[i]) != nullptr; i = (i + 1) % CastMisses::kSlots)
            if (s == type) return nullptr;
        T* t = dynamic_cast<T*>(c);
        if (!t && misses.count < CastMisses::kSlots / 2) {
            misses.slot[i] = type;
            ++misses.count;
        }
        return t;
    }
}

}  // namespace detail

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs onEnable/onDisable (and a deferred awake) down the hierarchy as activity changes.
    void setActive(bool on);
    bool compareTag(const std::string& t) const { return tag == t; }

    // Adds a component. Outside a scene or template build its awake (and onEnable, when active)
    // run at once; inside one they run when the build is complete, after the builder set fields.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // Shorthand used by scene builders.
    template <class T, class... Args>
    T& add(Args&&... args) { return addComponent<T>(std::forward<Args>(args)...); }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::componentCast<T>(c.get()); t && !c->destroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::componentCast<T>(c.get()); t && !c->destroyed()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        visit([&](GameObject& o) {
            if (!found && (includeInactive || o.activeInHierarchy())) found = o.getComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        visit([&](GameObject& o) {
            if (includeInactive || o.activeInHierarchy())
                for (T* t : o.getComponents<T>()) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls f on this object and every descendant, depth-first, parents first.
    template <class F>
    void visit(F&& f) {
        f(*this);
        for (size_t i = 0; i < transform_.children().size(); ++i)
            transform_.children()[i]->gameObject().visit(f);
    }

    Liveness& liveness() { return liveness_; }
    bool destroyed() const { return !*liveness_.alive; }
    bool persistent() const { return persistent_; }

private:
    friend class World;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    void propagateActivity(bool wasActive);

    World& world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Liveness liveness_;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
};

template <class T>
T* Component::getComponent() const { return owner_->getComponent<T>(); }

}  // namespace engine
