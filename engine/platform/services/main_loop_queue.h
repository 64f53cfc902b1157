#pragma once
// Answers of the platform services reach the game on the main loop, never inside the call that
// asked: a service posts the answer here and the owner pumps the queue once per frame. What a
// pump's own deliveries post waits for the next pump, so an answer never arrives in the frame of
// its question. Posting is safe from any thread (a plug-in may answer from its own).
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine::services {

class MainLoopQueue {
public:
    // `notBefore` is a time on the pump's clock (real seconds since start-up).
    void post(std::function<void()> fn, double notBefore = 0);
    // Runs what was posted before this call and is due at `now`; returns how many ran.
    size_t pump(double now);
    size_t pending() const;
    void clear();

private:
    struct Entry {
        std::function<void()> fn;
        double notBefore;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// The pump's clock: the current world's real time since start-up (0 without a world).
double mainLoopNow();

}  // namespace engine::services
