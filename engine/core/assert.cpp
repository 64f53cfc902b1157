/*
 * Prints the failed condition with its file and line to stderr, then aborts the process.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void assertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
