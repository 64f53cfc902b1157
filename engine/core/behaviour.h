#pragma once
// The base of every game behaviour: a component with named invocations and timed routines.
//
// Invocable operations are listed once per class:
//
//     struct spin : engine::Behaviour {
//         void check();
//         const engine::Invocables& invocables() const override {
//             return engine::invocablesOf<spin>({{"check", &spin::check}});
//         }
//     };
//
// then invoke("check", 0.15f), invokeRepeating("check", 0, 0.15f) and cancelInvoke("check").
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour;

struct Invocable {
    std::string name;
    std::function<void(Behaviour&)> call;
};
using Invocables = std::vector<Invocable>;

// Builds (once per class) the invocation table from member-function pointers.
template <class T>
const Invocables& invocablesOf(std::initializer_list<std::pair<const char*, void (T::*)()>> ops) {
    static const Invocables table = [&] {
        Invocables t;
        // A plain pair, not a structured binding: clang 14 cannot capture a binding in a lambda.
        for (const auto& op : ops) {
            void (T::*fn)() = op.second;
            t.push_back({op.first, [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); }});
        }
        return t;
    }();
    return table;
}

class Behaviour : public Component {
public:
    // ---- named invocations ----
    virtual const Invocables& invocables() const;
    // Calls the named operation after delay seconds of scaled time. An unknown name is logged.
    void invoke(std::string_view name, float delay);
    void invokeRepeating(std::string_view name, float firstDelay, float interval);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    // Calls the named operation at once; false when this class has no such operation.
    bool callByName(std::string_view name);

    // ---- timed routines ----
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // ---- scene access, as behaviours use it ----
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    void destroy(GameObject* obj, float delay = 0) const;
    void destroy(Component* c, float delay = 0) const;
};

}  // namespace engine
