/*
 * Loads pictures from one cache file or paints them and writes that file. The file is a fixed
 * header followed by the raw pixels of each picture in list order. Header, length and checksum
 * must all agree before the pixels count as loaded; otherwise control falls through to painting.
 */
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

// Written and read as raw memory, so its layout is the file format. The reserved field puts
// checksum at offset 24, a multiple of 8, without hidden padding.
struct Header {
    char magic[8];
    uint32_t version, width, height, reserved;
    uint64_t checksum;
};


// Different keys can end up alike, since "a/b" and "a_b" both give "a_b", so callers must pick
// keys that still differ afterwards.
std::string safeName(std::string_view key) {
    std::string s;
    for (char c : key) s += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    return s;
}

}  // namespace

std::string pixelCacheFolder() { return engine::cacheFolder().string(); }

void cachedPictures(const std::vector<engine::Texture*>& pictures, const std::string& key, uint32_t version,
                    const std::function<void()>& paint) {
    namespace fs = std::filesystem;
    if (pictures.empty()) return;
    const int width = pictures[0]->width, height = pictures[0]->height;
    for (const engine::Texture* t : pictures)
        if (t->width != width || t->height != height || t->rgba.size() != size_t(width) * size_t(height) * 4) {
            paint();  // only pictures of one size share a file
            return;
        }
    const size_t bytes = pictures[0]->rgba.size();
    const std::string folder = pixelCacheFolder();
    fs::path file;
    // Without a folder, file stays empty, which skips both the reading here and the writing after
    // paint().
    if (!folder.empty()) {
        file = fs::path(folder) / (safeName(key) + "-v" + std::to_string(version) + ".rgba");
        std::ifstream in(file, std::ios::binary);
        Header h{};
        if (in && in.read(reinterpret_cast<char*>(&h), sizeof h) && std::memcmp(h.magic, kMagic, 8) == 0 &&
            h.version == version && int(h.width) == width && size_t(h.height) == size_t(height) * pictures.size()) {
            uint64_t sum = 0;
            bool whole = true;
            for (size_t i = 0; i < pictures.size() && whole; ++i) {
                whole = bool(in.read(reinterpret_cast<char*>(pictures[i]->rgba.data()), std::streamsize(bytes)));
                if (whole) sum = engine::cacheChecksum(pictures[i]->rgba.data(), bytes, sum);
            }
            // The peek rejects a file with extra bytes after the last picture.
            if (whole && in.peek() == EOF && sum == h.checksum) return;
            // Reading has already overwritten pixels by now, so they are reset before paint()
            // runs.
            for (engine::Texture* t : pictures) std::fill(t->rgba.begin(), t->rgba.end(), uint8_t(255));  // as made
        }
    }
    paint();
    if (file.empty()) return;
    Header h{};
    std::memcpy(h.magic, kMagic, 8);
    h.version = version;
    h.width = uint32_t(width);
    h.height = uint32_t(size_t(height) * pictures.size());
    std::string out(sizeof h, '\0');
    out.reserve(sizeof h + bytes * pictures.size());
    for (const engine::Texture* t : pictures) {
        // Each sum seeds the next, starting from 0 as in the reading loop, so picture order
        // counts.
        h.checksum = engine::cacheChecksum(t->rgba.data(), bytes, h.checksum);
        out.append(reinterpret_cast<const char*>(t->rgba.data()), bytes);
    }
    std::memcpy(out.data(), &h, sizeof h);
    engine::writeCacheFile(file, out);  // a failure only means painting again next time
}

void cachedPixels(engine::Texture& into, const std::string& key, uint32_t version,
                  const std::function<void(engine::Texture&)>& paint) {
    cachedPictures({&into}, key, version, [&] { paint(into); });
}

}  // namespace game::content
