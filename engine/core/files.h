#pragma once
// Writing a whole file so that it is either there complete or not there at all: the bytes go to a
// temporary file beside it, which is flushed and checked, then renamed over the target. A full
// disk, a size limit or a folder in the way is reported as a failure and leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Where things worked out once are kept between runs: $XDG_CACHE_HOME/korvalin, else
// ~/.cache/korvalin; empty when neither is an absolute path. Anything kept there can be made
// again, so a reader checks what it finds and a failed write costs only time.
std::filesystem::path cacheFolder();

// Writes a cache file so that copies of the game started together never see half of one: each
// writes a file of its own and renames it into place. Makes the folder; false when it fails.
bool writeCacheFile(const std::filesystem::path& file, std::string_view bytes);

// The checksum cache files carry (FNV-1a, eight bytes a step): fast enough for megabytes at a start.
// `from` 0 starts afresh; another value goes on from the sum of an earlier part.
uint64_t cacheChecksum(const void* data, size_t bytes, uint64_t from = 0);

}  // namespace engine
