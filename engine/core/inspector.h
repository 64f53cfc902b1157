/*
 * Stores each reported field in one JSON object, in the order in which names first appear;
 * reporting a name again replaces its value in place. Numbers of each type end up as double, and a
 * vector becomes an array of three.
 */
#pragma once
// Collects the fields that behaviours expose for scenario reports.
#include <string>

#include "engine/core/json.h"
#include "engine/core/math.h"

namespace engine {

class Inspector {
public:
    void field(const std::string& name, double v) { fields_.set(name, json::Value(v)); }
    // Widening shows the float's own rounding: 0.1f is stored as about 0.10000000149.
    void field(const std::string& name, float v) { fields_.set(name, json::Value(double(v))); }
    void field(const std::string& name, int v) { fields_.set(name, json::Value(double(v))); }
    void field(const std::string& name, bool v) { fields_.set(name, json::Value(v)); }
    void field(const std::string& name, const std::string& v) { fields_.set(name, json::Value(v)); }
    // Without this overload a string literal would pick the bool one, since pointer to bool is a
    // built-in conversion and std::string needs a user-defined one.
    void field(const std::string& name, const char* v) { fields_.set(name, json::Value(std::string(v))); }
    void field(const std::string& name, Vector3 v) {
        fields_.set(name, json::Value(json::Array{json::Value(double(v.x)), json::Value(double(v.y)),
                                                  json::Value(double(v.z))}));
    }
    const json::Value& fields() const { return fields_; }
    bool empty() const { return fields_.asObject().empty(); }

private:
    // Starts as an object, not null, because empty() calls asObject(), which throws on any other
    // kind.
    json::Value fields_ = json::Value(json::Object{});
};

}  // namespace engine
