/*
 * Creates the waits a routine can co_await, stores them in its chain for the world to poll, and
 * logs exceptions that escape a routine.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends its whole chain; the error goes to the log.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        log::error("routine failed");
    }
    // FinalAwaiter reads this flag and then ends the chain instead of resuming the awaiting
    // parent.
    if (chain) chain->failed = true;
}

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    RoutineWait w = wait;
    const Time& t = World::current().time();
    w.suspendFrame = t.frameCount;
    // The relative duration becomes a deadline at suspension: waitSeconds(0.5) awaited at time 10
    // stores 10.5.
    if (w.kind == RoutineWait::Kind::Scaled) w.until += t.time;
    if (w.kind == RoutineWait::Kind::Realtime) w.until += t.realtimeSinceStartup;
    h.promise().chain->wait = w;
}
}  // namespace detail

detail::WaitAwaiter waitSeconds(double t) { return {{RoutineWait::Kind::Scaled, t, 0}}; }
detail::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::Frame, 0, 0}}; }
detail::WaitAwaiter waitRealtime(double t) { return {{RoutineWait::Kind::Realtime, t, 0}}; }

}  // namespace engine
