#pragma once
// Writing a whole file so that it is either there complete or not there at all: the bytes go to a
// temporary file beside it, which is flushed and checked, then renamed over the target. A full
// disk, a size limit or a folder in the way is reported as a failure and leaves nothing behind.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

}  // namespace engine
