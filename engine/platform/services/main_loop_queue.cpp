/*
 * Keeps posted callbacks with their earliest run times behind a mutex and, when pumped, runs the
 * due ones in posting order on the pumping thread.
 */
#include "engine/platform/services/main_loop_queue.h"

#include <utility>

#include "engine/core/world.h"

namespace engine::services {

void MainLoopQueue::post(std::function<void()> fn, double notBefore) {
    std::lock_guard lock(mutex_);
    entries_.push_back({std::move(fn), notBefore});
}

size_t MainLoopQueue::pump(double now) {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        std::vector<Entry> later;
        // With now at 5.0, an entry set for 5.0 is due and one set for 5.1 stays; both lists keep
        // posting order.
        for (auto& e : entries_) (e.notBefore <= now ? due : later).push_back(std::move(e));
        entries_ = std::move(later);
    }
    // Run outside the lock: a delivery may post again (to the next pump).
    for (auto& e : due) e.fn();
    return due.size();
}

size_t MainLoopQueue::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void MainLoopQueue::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

double mainLoopNow() {
    return World::hasCurrent() ? World::current().time().realtimeSinceStartup : 0.0;
}

}  // namespace engine::services
