// The JSON reader takes scenario files, reports and stored texts from outside: any bytes must end
// in a value or a clean error, and what it reads must write back as JSON it reads again the same.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "engine/core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::json::Value v;
    try {
        v = engine::json::parse(text);
    } catch (const std::exception&) {
        return 0;  // refused with a message: fine
    }
    const std::string once = engine::json::dump(v, -1);
    const std::string twice = engine::json::dump(engine::json::parse(once), -1);
    if (once != twice) __builtin_trap();
    return 0;
}
