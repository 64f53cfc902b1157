#pragma once
// Preconditions that fail loudly in Debug and sanitizer builds and cost nothing in a release:
// a NaN handed to a body or a transform, a negative delay, the store used from another thread.
// Such a value would otherwise travel silently into the physics and show up seconds later as a
// top that vanished. Release builds keep going, as a player's game should.
#include <cmath>

namespace engine::detail {
[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);
}

#ifdef NDEBUG
#define KORVALIN_ASSERT(condition) ((void)0)
#else
#define KORVALIN_ASSERT(condition) \
    ((condition) ? (void)0 : ::engine::detail::assertionFailed(#condition, __FILE__, __LINE__))
#endif

namespace engine {
// True when every component is a finite number (works for anything with x, y, z).
template <class V>
bool finite3(const V& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace engine
