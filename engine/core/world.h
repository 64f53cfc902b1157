#pragma once
// The running game: every object, the frame loop, time, invocations, routines, scenes, templates,
// the random generator and the event record. Engine modules (physics, input, rendering, sound,
// interface) plug in as Modules and are called at fixed points of the frame.
//
// One frame runs, in this order:
//   modules' frameBegin (input)
//   zero or more fixed steps, each: fixedUpdate of all behaviours, modules' fixedStep (physics
//     step, then contact and trigger callbacks)
//   start for new behaviours (also before a fixed step, so start always comes first)
//   update, due invocations, routines resumed, lateUpdate
//   scene load if one was requested, destruction of what was destroyed
//   modules' render, interface pass (onGui)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class World;

class Module {
public:
    virtual ~Module() = default;
    virtual void frameBegin(World&) {}
    virtual void fixedStep(World&, float /*dt*/) {}
    virtual void beforeSceneUnload(World&) {}
    virtual void afterSceneLoad(World&) {}
    virtual void render(World&) {}
    // Wraps the interface pass: the interface module begins and ends its frame here.
    virtual void guiBegin(World&) {}
    virtual void guiEnd(World&) {}
    virtual void shutdown(World&) {}
};

using Builder = std::function<void(World&)>;
using TemplateBuilder = std::function<GameObject&(World&)>;

// A reference to an object template by name, as a field of a behaviour.
struct Template {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world behaviours talk to. The newest world is current until another is made current.
    static World& current();
    static bool hasCurrent();
    void makeCurrent();

    // ---- objects ----
    GameObject& create(std::string name, GameObject* parent = nullptr);
    GameObject* find(std::string_view name) const;          // active objects only
    GameObject* findWithTag(std::string_view tag) const;    // active objects only
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Also sees inactive objects (for tools and tests).
    GameObject* findIncludingInactive(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const {
        for (auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                if (T* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                for (T* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    // Every live object in creation order (roots and children).
    std::vector<GameObject*> allObjects() const;

    // Takes effect at the end of the frame in which the delay has passed; children go too.
    void destroy(GameObject& obj, float delay = 0);
    void destroy(Component& c, float delay = 0);
    // Removes at once (tests, scene unload); prefer destroy().
    void destroyImmediate(GameObject& obj);
    void dontDestroyOnLoad(GameObject& obj);

    // ---- templates ----
    void addTemplate(std::string name, TemplateBuilder build);
    bool hasTemplate(std::string_view name) const;
    // Builds the template; the instance is named after it plus "(Clone)". nullptr if unknown.
    GameObject* instantiate(std::string_view name);
    GameObject* instantiate(std::string_view name, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(const Template& t) { return instantiate(t.name); }
    GameObject* instantiate(const Template& t, Vector3 p, Quaternion q, Transform* parent = nullptr) {
        return instantiate(t.name, p, q, parent);
    }

    // ---- scenes ----
    // Build indices follow the order of registration unless given.
    void addScene(std::string name, Builder build);
    bool hasScene(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    std::string sceneName(int buildIndex) const;
    int sceneIndex(std::string_view name) const;  // -1 if unknown
    // Requests a load at the end of this frame; an unknown scene is logged and ignored.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // Loads now (start-up, tests).
    void loadSceneNow(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }
    int activeSceneIndex() const { return sceneIndex(activeScene_); }

    // Runs a builder with awake/onEnable deferred until it returns, as a scene or template load
    // does, so that the fields it sets are in place before awake.
    void build(const std::function<void()>& builder);

    // ---- frame ----
    void frame(double realDeltaSeconds);
    // Advances game time by frames of the given size until at least `seconds` of scaled time passed.
    void advance(double seconds, double frameSeconds = 1.0 / 60.0);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Device& device() { return device_; }
    EventLog& events() { return events_; }
    void record(std::string kind, json::Value fields = json::Value(json::Object{})) {
        events_.record(time_.time, std::move(kind), std::move(fields));
    }

    // ---- modules ----
    void addModule(std::shared_ptr<Module> m);
    template <class M>
    M* module() const {
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return p;
        return nullptr;
    }
    void shutdown();

    // ---- engine internals used by behaviours and components ----
    struct InvocationEntry {
        Ref<Behaviour> owner;
        std::string name;
        std::function<void(Behaviour&)> call;
        double due = 0;
        double interval = -1;  // < 0: once
        uint64_t order = 0;
        bool cancelled = false;
    };
    void schedule(InvocationEntry e);
    void cancelInvocations(const Behaviour& b, std::optional<std::string_view> name);
    bool isInvoking(const Behaviour& b, std::string_view name) const;
    RoutineId startRoutine(Behaviour& owner, Routine r);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Behaviour& b);
    bool building() const { return buildDepth_ > 0; }
    void componentAdded(Component& c);
    void activityChanged(GameObject& root, bool nowActive);
    void enableChanged(Component& c, bool nowEnabled);
    size_t routineCount() const { return routines_.size(); }
    size_t invocationCount() const { return invocations_.size(); }

private:
    struct RoutineEntry {
        uint64_t id;
        Ref<Behaviour> owner;
        Routine::handle root;
        std::unique_ptr<RoutineChain> chain;
        bool killPending = false;
    };
    struct PendingDestroy {
        Ref<GameObject> obj;
        Ref<Component> comp;
        double due;
    };

    void flushStarts();
    void runInvocations();
    void runRoutines();
    void processDestroys();
    void performSceneLoad(const std::string& name);
    GameObject* instantiateWith(std::string_view name, const std::function<void(GameObject&)>& place);
    void finishBuild();
    void awakeAndEnable(Component& c);
    void destroyNow(GameObject& obj);
    void destroyComponentNow(Component& c);
    void killRoutine(RoutineEntry& e);
    template <uint8_t Idle, class F> void forEachActiveComponent(F&& f);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> pendingAwake_;  // components added during a build
    int buildDepth_ = 0;

    std::vector<InvocationEntry> invocations_;
    uint64_t invocationOrder_ = 0;
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    uint64_t runningRoutine_ = 0;
    std::vector<PendingDestroy> destroys_;

    std::vector<std::pair<std::string, Builder>> scenes_;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::string activeScene_;
    std::optional<std::string> pendingScene_;

    std::vector<std::shared_ptr<Module>> modules_;
    Time time_;
    Random random_;
    Device device_;
    EventLog events_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

// Shorthands for behaviours and builders.
inline World& world() { return World::current(); }
inline Time& gameTime() { return World::current().time(); }

}  // namespace engine
