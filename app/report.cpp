/*
 * Turns a running world and its store into one JSON tree and writes that to disk. buildReport
 * gathers the parts and hands each active object to objectJson and each store entry to
 * storeValueJson. Both pass their floats through shortest, so equal floats print alike everywhere.
 * Nothing is written until writeReport gets the finished tree.
 */
#include "app/report.h"

#include "engine/core/files.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/inspector.h"

namespace app {

using engine::json::Array;
using engine::json::Object;
using engine::json::Value;

double shortest(float f) {
    // NaN and infinity have no JSON form.
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    // Without a precision, to_chars gives the fewest digits that identify the float; parsing them
    // as a double turns 0.1f into 0.1, where a plain cast gives 0.10000000149.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

namespace {
Value vec(engine::Vector3 v) {
    return Value(Array{Value(shortest(v.x)), Value(shortest(v.y)), Value(shortest(v.z))});
}
}  // namespace

Value objectJson(engine::GameObject& o) {
    Value ob(Object{});
    ob.set("name", Value(o.name));
    ob.set("tag", Value(o.tag));
    ob.set("active", Value(o.activeInHierarchy()));
    ob.set("position", vec(o.transform().position()));
    // One inspector collects from every live component, so their fields share a single object;
    // "fields" is left out when none exposes anything.
    engine::Inspector in;
    for (auto& c : o.components())
        if (!c->destroyed()) c->inspect(in);
    if (!in.empty()) ob.set("fields", in.fields());
    return ob;
}

Value storeValueJson(const engine::StoreValue& v) {
    Value out(Object{});
    // The key carries the type, which keeps int 3 and float 3 apart.
    switch (v.type()) {
        case engine::StoreType::Int: out.set("int", Value(double(std::get<int32_t>(v.v)))); break;
        case engine::StoreType::Float: out.set("float", Value(shortest(std::get<float>(v.v)))); break;
        case engine::StoreType::String: out.set("string", Value(std::get<std::string>(v.v))); break;
    }
    return out;
}

Value buildReport(engine::World& world, const engine::Store& store) {
    Value report(Object{});
    report.set("scene", Value(world.activeScene()));
    // Rounded to milliseconds: 12.34567 becomes 12346 / 1000 = 12.346.
    report.set("time", Value(std::round(world.time().time * 1000.0) / 1000.0));

    Value st(Object{});
    for (auto& e : store.entries()) st.add(e.key, storeValueJson(e.value));  // sorted, unique
    report.set("store", std::move(st));

    Value events(Array{});
    for (auto& e : world.events().events()) {
        Value ev(Object{});
        ev.set("t", Value(std::round(e.t * 1000.0) / 1000.0));
        ev.set("kind", Value(e.kind));
        if (e.fields.isObject())
            for (auto& [k, v] : e.fields.asObject()) ev.set(k, v);
        events.push(std::move(ev));
    }
    report.set("events", std::move(events));

    Value objects(Array{});
    // Objects under an inactive parent are dropped too, so "active" is true throughout this list.
    for (engine::GameObject* o : world.allObjects())
        if (o->activeInHierarchy()) objects.push(objectJson(*o));
    report.set("objects", std::move(objects));
    return report;
}

void writeReport(const Value& report, const std::filesystem::path& file) {
    std::string error;
    // A failed write surfaces as an exception carrying the writer's message.
    if (!engine::writeFileAtomically(file, engine::json::dump(report, 2) + "\n", &error))
        throw std::runtime_error("the report: " + error);
}

}  // namespace app
