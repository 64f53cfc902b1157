/*
 * Owns the objects and takes them from awake through start and the per-frame hooks to destruction.
 * A new component goes through awakeAndEnable, waits in pendingStart_ for flushStarts, and then
 * joins the passes of forEachActiveComponent. destroyNow runs the last hooks and marks things
 * dead, while the memory is freed later by processDestroys or a scene load, so index loops over
 * objects_ survive a hook that destroys something. Invocations and routines work alike: entries
 * are marked during a pass and erased after it. The queues hold Refs, which read empty once their
 * target is dead.
 */
#include "engine/core/world.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <queue>

#include "engine/core/log.h"

namespace engine {

namespace {
// Shared by all worlds and not owning. The constructor, makeCurrent and frame each point it at
// their own world.
World* g_current = nullptr;
}

World::World() { g_current = this; }

World::~World() {
    shutdown();
    // Objects first (their components unregister from modules), then the modules.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform().parent()) roots.push_back(o.get());
    // Hooks run by destroyNow may call World::current(), so this world is current during teardown.
    // Afterwards the former one is put back, or none if it was this world.
    World* previous = g_current;
    g_current = this;
    for (GameObject* r : roots) destroyNow(*r);
    routines_.clear();
    objects_.clear();
    modules_.clear();
    g_current = previous == this ? nullptr : previous;
}

World& World::current() {
    if (!g_current) throw std::logic_error("no world is running");
    return *g_current;
}
bool World::hasCurrent() { return g_current != nullptr; }
void World::makeCurrent() { g_current = this; }

// ---------------------------------------------------------------- objects

GameObject& World::create(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    // The new object keeps its local values, so it starts at the parent's origin instead of the
    // world's.
    if (parent) o.transform().setParent(&parent->transform(), false);
    return o;
}

GameObject* World::find(std::string_view name) const {
    // For "A/B/C" the first active object named A is taken, root or not, and "B/C" is looked up
    // below it. That lookup also sees inactive children, hence the activity check on the result.
    size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        GameObject* root = find(name.substr(0, slash));
        if (!root) return nullptr;
        Transform* t = root->transform().find(name.substr(slash + 1));
        return t && t->gameObject().activeInHierarchy() ? &t->gameObject() : nullptr;
    }
    for (auto& o : objects_)
        if (!o->destroyed() && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::findIncludingInactive(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed()) out.push_back(o.get());
    return out;
}

void World::destroy(GameObject& obj, float delay) {
    KORVALIN_ASSERT(!std::isnan(delay));
    if (obj.destroyed()) return;
    // The due time is in scaled seconds, so a time scale of 0 holds a delayed destroy back. A
    // negative delay counts as 0, which is due at the next processDestroys.
    destroys_.push_back({Ref<GameObject>(&obj), {}, time_.time + double(std::max(0.0f, delay))});
}

void World::destroy(Component& c, float delay) {
    if (c.destroyed()) return;
    destroys_.push_back({{}, Ref<Component>(&c), time_.time + double(std::max(0.0f, delay))});
}

void World::destroyImmediate(GameObject& obj) { destroyNow(obj); }

// The flag goes on the root because performSceneLoad looks only at roots; a whole tree stays or
// goes together.
void World::dontDestroyOnLoad(GameObject& obj) { obj.transform().root().gameObject().persistent_ = true; }

// Works in three rounds over the subtree: onDisable everywhere, then onDestroy and the end of each
// component, then the end of the objects. Thus every onDisable runs before the first component is
// marked dead, and the objects still count as alive during onDestroy. Nothing is freed here.
void World::destroyNow(GameObject& obj) {
    if (obj.destroyed()) return;
    std::vector<GameObject*> all;
    obj.visit([&](GameObject& o) { all.push_back(&o); });
    for (GameObject* o : all)
        for (auto& c : o->components_)
            if (c->enableHookRan_ && !c->destroyed()) {
                // Cleared before the call, so that a hook which leads back here does not run
                // onDisable twice.
                c->enableHookRan_ = false;
                c->onDisable();
            }
    for (GameObject* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed()) continue;
            // A component that never woke, for instance on an object that was never active, gets
            // no onDestroy.
            if (c.awoken_) c.onDestroy();
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                stopRoutinesOf(*b);
                cancelInvocations(*b, std::nullopt);
            }
            c.liveness_.kill();
        }
    for (GameObject* o : all) o->liveness_.kill();
    // The parent holds a plain pointer to this transform, which must be gone before the object is
    // freed. Links inside the subtree can stay, since all of it dies together.
    obj.transform().setParent(nullptr, true);
}

void World::destroyComponentNow(Component& c) {
    if (c.destroyed()) return;
    if (c.enableHookRan_) {
        c.enableHookRan_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        stopRoutinesOf(*b);
        cancelInvocations(*b, std::nullopt);
    }
    c.liveness_.kill();
}

void World::processDestroys() {
    if (destroys_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys_) (d.due <= time_.time + 1e-6 ? due : later).push_back(std::move(d));
    // The waiting list is put back before any hook runs, so a destroy requested from onDisable or
    // onDestroy joins it and is handled in a later call.
    destroys_ = std::move(later);
    for (auto& d : due) {
        // An entry fills one of the two Refs. If its target died earlier, or was queued twice,
        // get() returns null and the entry does nothing.
        if (GameObject* o = d.obj.get()) destroyNow(*o);
        if (Component* c = d.comp.get()) destroyComponentNow(*c);
    }
    // Free what is dead: destroyed objects and destroyed components of living objects.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
    for (auto& o : objects_)
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed(); });
}

// ---------------------------------------------------------------- lifecycle

void World::componentAdded(Component& c) {
    if (building()) pendingAwake_.push_back(Ref<Component>(&c));
    else awakeAndEnable(c);
}

// Can be called repeatedly: awoken_ lets awake run once, and enableHookRan_ keeps onEnable and
// onDisable in pairs. A disabled component on an active object is still awoken, but gets no
// onEnable.
void World::awakeAndEnable(Component& c) {
    if (c.destroyed() || !c.owner_->activeInHierarchy()) return;  // deferred until activated
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // All conditions are tested again because awake may have disabled or destroyed the component
    // or deactivated its object.
    if (c.enabled_ && !c.enableHookRan_ && !c.destroyed() && c.owner_->activeInHierarchy()) {
        c.enableHookRan_ = true;
        c.onEnable();
        if (!c.started_) pendingStart_.push_back(Ref<Component>(&c));
    }
}

// Builds nest, and only the outermost one releases the pending components. If the builder throws,
// those already added are still awoken before the exception goes on, so none stay stuck in the
// list.
void World::build(const std::function<void()>& builder) {
    ++buildDepth_;
    try {
        builder();
    } catch (...) {
        --buildDepth_;
        if (buildDepth_ == 0) finishBuild();
        throw;
    }
    if (--buildDepth_ == 0) finishBuild();
}

void World::finishBuild() {
    // The list is moved out first, because an awake that runs a build of its own fills and empties
    // pendingAwake_ again during this loop.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto& r : pending)
        if (Component* c = r.get()) awakeAndEnable(*c);
}

void World::activityChanged(GameObject& root, bool nowActive) {
    // Walk the subtree; an object whose own flag is off stays inactive and shields its children.
    std::vector<GameObject*> affected;
    struct Walk {
        static void go(GameObject& o, bool isRoot, std::vector<GameObject*>& out) {
            // The root is taken whatever its own flag says, so a deactivation reaches it too. The
            // list is complete before any hook runs, since hooks may change the hierarchy.
            if (!isRoot && !o.activeSelf()) return;
            out.push_back(&o);
            for (Transform* t : o.transform().children()) go(t->gameObject(), false, out);
        }
    };
    Walk::go(root, true, affected);
    if (nowActive) {
        for (GameObject* o : affected)
            for (size_t i = 0; i < o->components_.size(); ++i) awakeAndEnable(*o->components_[i]);
    } else {
        for (GameObject* o : affected)
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.destroyed()) continue;
                if (c.enableHookRan_) {
                    c.enableHookRan_ = false;
                    c.onDisable();
                }
                if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                    // Deactivation ends routines and invocations for good; activating the object
                    // again does not bring them back. Disabling just the component, in
                    // enableChanged, leaves them running.
                    stopRoutinesOf(*b);
                    cancelInvocations(*b, std::nullopt);
                }
            }
    }
}

void World::enableChanged(Component& c, bool nowEnabled) {
    if (c.destroyed() || !c.owner_->activeInHierarchy()) return;
    if (nowEnabled) {
        awakeAndEnable(c);
    } else if (c.enableHookRan_) {
        c.enableHookRan_ = false;
        c.onDisable();
    }
}

void World::flushStarts() {
    // start() may create objects whose behaviours must start too: index loop over a growing list.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        // A component that is inactive now drops out of the list without a start. As started_ is
        // still false, awakeAndEnable queues it again when it is next enabled.
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
    pendingStart_.clear();
}

template <uint8_t Idle, class F>
void World::forEachActiveComponent(F&& f) {
    // Objects and components created during the pass are visited only from the next pass.
    // Components whose hook for this pass is the empty default are passed over, and so are
    // objects that have nothing else.
    size_t n = objects_.size();
    // The counts are fixed up front, but the vectors are indexed afresh each time because a hook
    // may make them grow. Nothing may erase from objects_ or components_ during a pass.
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyed()) continue;
        size_t m = o->components_.size();
        bool wanted = false;
        for (size_t k = 0; k < m && !wanted; ++k) wanted = !(o->components_[k]->idleHooks_ & Idle);
        if (!wanted || !o->activeInHierarchy()) continue;
        for (size_t k = 0; k < m; ++k) {
            Component* c = o->components_[k].get();
            if (c->idleHooks_ & Idle) continue;
            if (c->enabled_ && c->started_ && !c->destroyed()) {
                f(*c);
                // A hook that destroys or deactivates its own object ends the turn for the
                // object's remaining components.
                if (o->destroyed() || !o->activeSelf_) break;
            }
        }
    }
}

// ---------------------------------------------------------------- invocations

void World::schedule(InvocationEntry e) {
    e.order = ++invocationOrder_;
    invocations_.push_back(std::move(e));
}

void World::cancelInvocations(const Behaviour& b, std::optional<std::string_view> name) {
    for (auto& e : invocations_)
        if (!e.cancelled && e.owner.get() == &b && (!name || e.name == *name)) e.cancelled = true;
}

bool World::isInvoking(const Behaviour& b, std::string_view name) const {
    for (auto& e : invocations_)
        if (!e.cancelled && e.owner.get() == &b && e.name == name) return true;
    return false;
}

void World::runInvocations() {
    if (invocations_.empty()) return;
    const double now = time_.time + 1e-6;
    using Key = std::tuple<double, uint64_t, size_t>;
    // Earliest due time first; on a tie, the one scheduled first. The index is safe to store
    // because entries are only appended until the erase at the end.
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> due;
    const size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i)
        if (!invocations_[i].cancelled && invocations_[i].due <= now)
            due.emplace(invocations_[i].due, invocations_[i].order, i);
    int guard = 0;
    while (!due.empty() && guard++ < 100000) {
        size_t i = std::get<2>(due.top());
        due.pop();
        InvocationEntry& e = invocations_[i];
        Behaviour* b = e.owner.get();
        if (e.cancelled) continue;
        if (!b || !b->gameObject().activeInHierarchy()) {
            e.cancelled = true;
            continue;
        }
        // The next time counts from the due time, not from now, so a slow frame is caught up. With
        // due 0.5, interval 0.25 and time 1.0 the call runs for 0.5, 0.75 and 1.0, and 1.25 stays
        // for later. The minimum interval makes sure that due moves forward.
        if (e.interval < 0) e.cancelled = true;  // one-shot: done once called
        else e.due += std::max(e.interval, 1e-6);
        auto call = e.call;  // the entry may move when the call schedules more
        double nextDue = e.due;
        uint64_t order = e.order;
        bool repeat = !e.cancelled;
        call(*b);
        if (repeat && !invocations_[i].cancelled && nextDue <= now) due.emplace(nextDue, order, i);
    }
    std::erase_if(invocations_, [](const InvocationEntry& e) { return e.cancelled; });
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Behaviour& owner, Routine r) {
    if (!r.valid() || owner.destroyed()) return {};
    Routine::handle h = r.release();
    // The chain lives on the heap because the coroutine's promise keeps its address, which must
    // hold when routines_ grows.
    auto chain = std::make_unique<RoutineChain>();
    RoutineChain* ch = chain.get();
    h.promise().chain = ch;
    ch->leaf = h;
    uint64_t id = nextRoutineId_++;
    routines_.push_back({id, Ref<Behaviour>(&owner), h, std::move(chain)});
    // Runs at once up to its first wait, like any started routine.
    runningRoutine_ = id;
    ch->leaf.resume();
    runningRoutine_ = 0;
    // Looked up again by id, since the first run may have started other routines and moved the
    // entries.
    for (auto& e : routines_)
        if (e.id == id && (ch->done || ch->failed || e.killPending)) killRoutine(e);
    return {id};
}

void World::killRoutine(RoutineEntry& e) {
    if (!e.root) return;
    if (e.id == runningRoutine_) {  // cannot free a frame that is executing; free after it yields
        e.killPending = true;
        return;
    }
    e.root.destroy();
    e.root = {};
}

void World::stopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id.value) killRoutine(e);
}

void World::stopRoutinesOf(const Behaviour& b) {
    // Entries whose owner is already gone are ended as well. A routine that stops its own
    // behaviour is only marked here and is freed once it yields.
    for (auto& e : routines_)
        if (e.root && (e.owner.get() == &b || !e.owner)) killRoutine(e);
}

void World::runRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = &routines_[i];
        if (!e->root) continue;
        Behaviour* owner = e->owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            killRoutine(*e);
            continue;
        }
        RoutineChain* ch = e->chain.get();
        const RoutineWait& w = ch->wait;
        // A wait with suspendFrame 10 is not looked at before frame 11, even if its time has
        // already come.
        if (time_.frameCount <= w.suspendFrame && w.kind != RoutineWait::Kind::None) continue;
        bool ready = w.kind == RoutineWait::Kind::None || w.kind == RoutineWait::Kind::Frame ||
                     (w.kind == RoutineWait::Kind::Scaled && time_.time + 1e-6 >= w.until) ||
                     (w.kind == RoutineWait::Kind::Realtime && time_.realtimeSinceStartup + 1e-6 >= w.until);
        if (!ready) continue;
        uint64_t id = e->id;
        // Cleared before resuming, because the routine writes its next wait here while it runs.
        ch->wait = {};
        runningRoutine_ = id;
        ch->leaf.resume();
        runningRoutine_ = 0;
        e = &routines_[i];  // the vector may have grown
        if (ch->done || ch->failed || e->killPending) {
            e->killPending = false;
            killRoutine(*e);
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.root; });
}

// ---------------------------------------------------------------- templates and scenes

void World::addTemplate(std::string name, TemplateBuilder build) { templates_[std::move(name)] = std::move(build); }

bool World::hasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

GameObject* World::instantiate(std::string_view name) { return instantiateWith(name, nullptr); }

GameObject* World::instantiate(std::string_view name, Vector3 position, Quaternion rotation, Transform* parent) {
    return instantiateWith(name, [&](GameObject& root) {
        // The parent is set first, so that the position and rotation that follow are taken as
        // world values under it.
        if (parent) root.transform().setParent(parent, false);
        root.transform().setPosition(position);
        root.transform().setRotation(rotation);
    });
}

GameObject* World::instantiateWith(std::string_view name, const std::function<void(GameObject&)>& place) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        log::warn("no template named '" + std::string(name) + "'");
        return nullptr;
    }
    GameObject* root = nullptr;
    // Placed inside the build, so that awake already sees the instance where it belongs.
    build([&] {
        root = &it->second(*this);
        root->name = std::string(name) + "(Clone)";
        if (place) place(*root);
    });
    // Outside another build, awake has already run by now and may have destroyed the instance.
    return root && !root->destroyed() ? root : nullptr;
}

void World::addScene(std::string name, Builder build) {
    for (auto& s : scenes_)
        if (s.first == name) { s.second = std::move(build); return; }
    scenes_.emplace_back(std::move(name), std::move(build));
}

bool World::hasScene(std::string_view name) const { return sceneIndex(name) >= 0; }

std::string World::sceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
    return scenes_[size_t(buildIndex)].first;
}

int World::sceneIndex(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].first == name) return int(i);
    return -1;
}

void World::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log::warn("no scene named '" + std::string(name) + "'");
        return;
    }
    // Only the name is kept, so the last request in a frame wins.
    pendingScene_ = std::string(name);
}

void World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::warn("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = scenes_[size_t(buildIndex)].first;
}

void World::loadSceneNow(std::string_view name) {
    if (!hasScene(name)) throw std::invalid_argument("no scene named '" + std::string(name) + "'");
    performSceneLoad(std::string(name));
}

void World::performSceneLoad(const std::string& name) {
    for (auto& m : modules_) m->beforeSceneUnload(*this);
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform().parent() && !o->persistent_) roots.push_back(o.get());
    // Hooks may destroy other roots in the list; those are skipped by destroyNow, and their memory
    // stays valid until the erase below.
    for (GameObject* r : roots) destroyNow(*r);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });

    activeScene_ = name;
    time_.levelLoadTime = time_.time;
    time_.timeSinceLevelLoad = 0;
    json::Value f(json::Object{});
    f.set("name", json::Value(name));
    record("scene", std::move(f));

    // A copy, because the builder may register scenes and so move or replace the stored function
    // while it runs.
    Builder builder = scenes_[size_t(sceneIndex(name))].second;
    build([&] { builder(*this); });
    for (auto& m : modules_) m->afterSceneLoad(*this);
    // Persistent objects from before the load are told too; objects created by these hooks are
    // not.
    size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->enabled_ && c->awoken_ && !c->destroyed()) c->onSceneLoaded(name);
        }
    }
}

// ---------------------------------------------------------------- frame

void World::frame(double realDt) {
    g_current = this;
    realDt = std::max(0.0, realDt);
    time_.unscaledDeltaTime = float(realDt);
    time_.realDeltaTime = realDt;
    time_.realtimeSinceStartup += realDt;
    // With time scale 1, a frame of 1 second moves game time by only 0.333, which also bounds the
    // number of fixed steps: about ten at a step of 0.033.
    double dt = std::min(realDt * double(time_.timeScale), double(Time::maximumDeltaTime));
    dt = std::max(0.0, dt);
    time_.deltaTime = float(dt);
    time_.time += dt;
    time_.timeSinceLevelLoad = time_.time - time_.levelLoadTime;

    for (auto& m : modules_) m->frameBegin(*this);

    flushStarts();
    while (time_.fixedDeltaTime > 0 && time_.fixedTime + double(time_.fixedDeltaTime) <= time_.time + 1e-6) {
        // Copied, so that a change made in fixedUpdate does not alter the step the modules get.
        // Time left over stays as the gap between fixedTime and time and counts towards the next
        // frame.
        float step = time_.fixedDeltaTime;
        time_.fixedTime += double(step);
        time_.inFixedStep = true;
        flushStarts();
        forEachActiveComponent<Component::kIdleFixedUpdate>([](Component& c) { c.fixedUpdate(); });
        for (auto& m : modules_) m->fixedStep(*this, step);
        time_.inFixedStep = false;
    }

    flushStarts();
    forEachActiveComponent<Component::kIdleUpdate>([](Component& c) { c.update(); });
    runInvocations();
    runRoutines();
    forEachActiveComponent<Component::kIdleLateUpdate>([](Component& c) { c.lateUpdate(); });

    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        // Emptied before the load, so that a loadScene called from a hook or builder is kept for
        // the next frame.
        pendingScene_.reset();
        performSceneLoad(name);
    }
    processDestroys();

    for (auto& m : modules_) m->render(*this);
    for (auto& m : modules_) m->guiBegin(*this);
    forEachActiveComponent<Component::kIdleOnGui>([](Component& c) { c.onGui(); });
    for (auto& m : modules_) m->guiEnd(*this);

    ++time_.frameCount;
}

void World::advance(double seconds, double frameSeconds) {
    // The small margin absorbs rounding: advance(1.0, 0.25) at scale 1 stops after four frames.
    double target = time_.time + seconds - 1e-6;
    int guard = 0;
    while (time_.time < target && guard++ < 100000000) {
        // With time stopped the target would never be reached. The scale is read each round, as a
        // frame may change it.
        if (time_.timeScale <= 0) break;
        frame(frameSeconds);
    }
}

// ---------------------------------------------------------------- modules

void World::addModule(std::shared_ptr<Module> m) { modules_.push_back(std::move(m)); }

void World::shutdown() {
    // The destructor calls this too, so modules are shut down once even after an explicit call.
    if (shutDown_) return;
    shutDown_ = true;
    for (auto& m : modules_) m->shutdown(*this);
}

}  // namespace engine
