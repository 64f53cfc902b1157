/*
 * Turns operation names into immediate or scheduled calls on a behaviour, and hands routines,
 * object lookups and destruction to its world. A name is looked up in the table from invocables()
 * when the request is made, and the scheduled entry carries the callable itself. Pending calls are
 * held by the world, so cancelling and querying go there too.
 */
#include "engine/core/behaviour.h"

#include "engine/core/assert.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

const Invocables& Behaviour::invocables() const {
    // Static because callers keep a reference, and lookup returns pointers into the table.
    static const Invocables none;
    return none;
}

namespace {
const Invocable* lookup(const Behaviour& b, std::string_view name) {
    for (auto& op : b.invocables())
        if (op.name == name) return &op;
    return nullptr;
}
}  // namespace

void Behaviour::invoke(std::string_view name, float delay) {
    // The negative interval marks a call that does not repeat.
    invokeRepeating(name, delay, -1.0f);
}

void Behaviour::invokeRepeating(std::string_view name, float firstDelay, float interval) {
    KORVALIN_ASSERT(std::isfinite(firstDelay) && std::isfinite(interval));
    const Invocable* op = lookup(*this, name);
    if (!op) {
        log::warn("no operation named '" + std::string(name) + "' to invoke on " + gameObject().name);
        return;
    }
    World::InvocationEntry e;
    e.owner = Ref<Behaviour>(this);
    e.name = op->name;
    e.call = op->call;
    // A negative delay counts as zero: at time 10, -2 is due at 10 and 0.5 at 10.5. With
    // assertions compiled out, a NaN delay also becomes zero, because std::max keeps its first
    // argument when the comparison fails.
    e.due = world().time().time + double(std::max(0.0f, firstDelay));
    e.interval = interval;
    world().schedule(std::move(e));
}

void Behaviour::cancelInvoke(std::string_view name) { world().cancelInvocations(*this, name); }
void Behaviour::cancelInvoke() { world().cancelInvocations(*this, std::nullopt); }
bool Behaviour::isInvoking(std::string_view name) const { return world().isInvoking(*this, name); }

bool Behaviour::callByName(std::string_view name) {
    const Invocable* op = lookup(*this, name);
    if (!op) return false;
    op->call(*this);
    return true;
}

RoutineId Behaviour::startRoutine(Routine r) { return world().startRoutine(*this, std::move(r)); }
void Behaviour::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Behaviour::stopAllRoutines() { world().stopRoutinesOf(*this); }

GameObject* Behaviour::find(std::string_view name) const { return world().find(name); }
GameObject* Behaviour::findWithTag(std::string_view tag) const { return world().findWithTag(tag); }
void Behaviour::destroy(GameObject* obj, float delay) const {
    if (obj) world().destroy(*obj, delay);
}
void Behaviour::destroy(Component* c, float delay) const {
    if (c) world().destroy(*c, delay);
}

}  // namespace engine
