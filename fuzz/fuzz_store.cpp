// A store file written by an earlier version, damaged on disk or replaced by something else
// entirely: opening it must give a usable store (the damaged file kept aside), never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/store/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("korvalin-fuzz-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "store.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        engine::Store s(file);
        for (const auto& e : s.entries()) (void)s.get(e.key);
        s.setInt("Exp", 1);
        s.save();
    }
    engine::Store again(file);
    if (again.persistent() && again.getInt("Exp") != 1) __builtin_trap();  // what was saved is there
    return 0;
}
