#pragma once
// Weak references to objects and components. Scenes wire behaviours together with references, and
// objects are destroyed while others still point at them; a Ref reads as empty once its target is
// gone, so "if (target)" is always safe.
#include <memory>

namespace engine {

// Every object and component owns one of these; destruction flips it.
struct Liveness {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void kill() { *alive = false; }
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), alive_(o.alive_) {}

    void reset(T* p = nullptr) {
        ptr_ = p;
        alive_ = p ? livenessOf(p) : nullptr;
    }
    T* get() const { return (ptr_ && alive_ && *alive_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    template <class U> friend class Ref;
    template <class U>
    static std::shared_ptr<bool> livenessOf(U* p) { return p->liveness().alive; }
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
