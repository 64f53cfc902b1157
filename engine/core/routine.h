#pragma once
// Timed routines as C++20 coroutines. A behaviour writes
//
//     engine::Routine blink() {
//         for (int i = 0; i < 3; ++i) { show(); co_await engine::waitSeconds(0.5f); hide(); }
//     }
//
// and starts it with startRoutine(blink()). The body runs at once up to its first wait; the world
// resumes it once per frame, after due invocations, when its wait is over. A routine can co_await
// another routine, which then runs to its end first.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

// What the innermost running routine of a chain is waiting for.
struct RoutineWait {
    enum class Kind { None, Frame, Scaled, Realtime } kind = Kind::None;
    double until = 0;           // scaled or real seconds
    uint64_t suspendFrame = 0;  // every wait lasts into a later frame than this one
};

// Shared by all routines of one chain (a started routine and what it awaits).
struct RoutineChain {
    std::coroutine_handle<> leaf;  // the routine to resume next
    RoutineWait wait;
    bool done = false;
    bool failed = false;  // an exception escaped; the chain ends
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineChain* chain = nullptr;
        std::coroutine_handle<> parent;

        Routine get_return_object() { return Routine(handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.parent && !p.chain->failed) {
                    p.chain->leaf = p.parent;
                    return p.parent;  // continue the routine that awaited this one
                }
                p.chain->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(h_); }
    handle release() { return std::exchange(h_, {}); }

    // co_await on a routine: run it inside the current chain, continue here when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        auto& p = h_.promise();
        p.chain = awaiting.promise().chain;
        p.parent = awaiting;
        p.chain->leaf = h_;
        p.chain->wait = {};
        return h_;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    handle h_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume after t seconds of scaled game time.
detail::WaitAwaiter waitSeconds(double t);
// Resume in the next frame.
detail::WaitAwaiter nextFrame();
// Resume after t seconds of real time, whatever the time scale.
detail::WaitAwaiter waitRealtime(double t);

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
