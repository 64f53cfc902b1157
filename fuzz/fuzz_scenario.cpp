// Scenario files come from users and bug reports: any text must be read or refused with a
// message, never crash or hang the reader.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        app::parseScenario(text, "fuzz.json");
    } catch (const std::exception&) {
    }
    return 0;
}
