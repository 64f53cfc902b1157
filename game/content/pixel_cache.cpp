#include "game/content/pixel_cache.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string_view>

#include "engine/core/files.h"

namespace game::content {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'P', 'I', 'X', 'E', 'L', '1'};

struct Header {
    char magic[8];
    uint32_t version, width, height, reserved;
    uint64_t checksum;
};

uint64_t checksum(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a, eight bytes a step
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string safeName(std::string_view key) {
    std::string s;
    for (char c : key) s += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    return s;
}

}  // namespace

std::string pixelCacheFolder() { return engine::cacheFolder().string(); }

void cachedPixels(engine::Texture& into, const std::string& key, uint32_t version,
                  const std::function<void(engine::Texture&)>& paint) {
    namespace fs = std::filesystem;
    const std::string folder = pixelCacheFolder();
    const size_t bytes = into.rgba.size();
    fs::path file;
    if (!folder.empty()) {
        file = fs::path(folder) / (safeName(key) + "-v" + std::to_string(version) + ".rgba");
        std::ifstream in(file, std::ios::binary);
        Header h{};
        if (in && in.read(reinterpret_cast<char*>(&h), sizeof h) && std::memcmp(h.magic, kMagic, 8) == 0 &&
            h.version == version && int(h.width) == into.width && int(h.height) == into.height) {
            if (in.read(reinterpret_cast<char*>(into.rgba.data()), std::streamsize(bytes)) && in.peek() == EOF &&
                checksum(into.rgba.data(), bytes) == h.checksum)
                return;
            std::fill(into.rgba.begin(), into.rgba.end(), uint8_t(255));  // as made, for the painter
        }
    }
    paint(into);
    if (file.empty()) return;
    Header h{};
    std::memcpy(h.magic, kMagic, 8);
    h.version = version;
    h.width = uint32_t(into.width);
    h.height = uint32_t(into.height);
    h.checksum = checksum(into.rgba.data(), bytes);
    std::string out(sizeof h + bytes, '\0');
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + sizeof h, into.rgba.data(), bytes);
    engine::writeCacheFile(file, out);  // a failure only means painting again next time
}

}  // namespace game::content
