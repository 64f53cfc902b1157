/*
 * Keeps built meshes as binary files in the cache folder, so that a later run can load one instead
 * of building it. cachedMesh() tries read() first, and otherwise builds and hands the result to
 * write(). Both sides must go through the name and arrays in the same order, because one running
 * checksum links them.
 */
#include "game/content/mesh_cache.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "engine/core/files.h"

namespace game::content {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'M', 'E', 'S', 'H', '0', '2'};

// The five counts are elements, not bytes.
struct Header {
    char magic[8];
    uint32_t version, nameBytes;
    uint64_t positions, normals, uvs, colors, indices;
    uint64_t checksum;  // over the name and each array, one after the other
};

// The arrays are stored as raw memory, which works only while these types are plain floats without
// padding.
static_assert(std::is_trivially_copyable_v<engine::Vector3> && sizeof(engine::Vector3) == 12);
static_assert(std::is_trivially_copyable_v<engine::Vector2> && sizeof(engine::Vector2) == 8);
static_assert(std::is_trivially_copyable_v<engine::Color> && sizeof(engine::Color) == 16);


// Turns "top/red 2" into "top_red_2"; keys must still differ after this, or they share a file.
std::string safeName(const std::string& key) {
    std::string s;
    for (char c : key) s += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    return s;
}

template <class T>
void append(std::string& out, const std::vector<T>& v, uint64_t& sum) {
    out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    sum = engine::cacheChecksum(v.data(), v.size() * sizeof(T), sum);
}

// Reads n values straight into v, adding them to the running checksum.
template <class T>
bool take(std::ifstream& in, std::vector<T>& v, uint64_t n, uint64_t& left, uint64_t& sum) {
    // Dividing avoids the overflow that n * sizeof(T) could have, and testing before the resize
    // keeps a damaged count from allocating more than the file holds. With 24 bytes left, 3
    // Vector3 values are refused and 2 fit.
    if (n > left / sizeof(T)) return false;
    v.resize(size_t(n));
    const size_t bytes = size_t(n) * sizeof(T);
    if (!in.read(reinterpret_cast<char*>(v.data()), std::streamsize(bytes))) return false;
    sum = engine::cacheChecksum(v.data(), bytes, sum);
    left -= bytes;
    return true;
}

engine::MeshPtr read(const std::filesystem::path& file, uint32_t version) {
    // Opened at the end so that tellg() gives the file size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    if (size < std::streamoff(sizeof(Header)) || size > (std::streamoff(256) << 20)) return nullptr;
    in.seekg(0);
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return nullptr;
    uint64_t left = uint64_t(size) - sizeof h;
    if (std::memcmp(h.magic, kMagic, 8) != 0 || h.version != version || h.nameBytes > left) return nullptr;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name.resize(h.nameBytes);
    if (!in.read(mesh->name.data(), std::streamsize(h.nameBytes))) return nullptr;
    left -= h.nameBytes;
    // The checksum runs over the parts as they were written: name, then each array.
    uint64_t sum = engine::cacheChecksum(mesh->name.data(), mesh->name.size());
    // left must reach exactly zero, so a file with extra bytes is refused like one cut short.
    if (!take(in, mesh->positions, h.positions, left, sum) || !take(in, mesh->normals, h.normals, left, sum) ||
        !take(in, mesh->uvs, h.uvs, left, sum) || !take(in, mesh->colors, h.colors, left, sum) ||
        !take(in, mesh->indices, h.indices, left, sum) || left != 0 || sum != h.checksum)
        return nullptr;
    // Drawing code can then index positions without going out of range.
    for (uint32_t i : mesh->indices)
        if (i >= mesh->positions.size()) return nullptr;
    return mesh;
}

void write(const std::filesystem::path& file, uint32_t version, const engine::Mesh& m) {
    Header h{};
    std::memcpy(h.magic, kMagic, 8);
    h.version = version;
    h.nameBytes = uint32_t(m.name.size());
    h.positions = m.positions.size();
    h.normals = m.normals.size();
    h.uvs = m.uvs.size();
    h.colors = m.colors.size();
    h.indices = m.indices.size();
    // Reserves room for the header, which is copied in last because its checksum is known only
    // after the arrays.
    std::string out(sizeof h, '\0');
    out += m.name;
    h.checksum = engine::cacheChecksum(m.name.data(), m.name.size());
    append(out, m.positions, h.checksum);
    append(out, m.normals, h.checksum);
    append(out, m.uvs, h.checksum);
    append(out, m.colors, h.checksum);
    append(out, m.indices, h.checksum);
    std::memcpy(out.data(), &h, sizeof h);
    engine::writeCacheFile(file, out);  // a failure only means building again next time
}

}  // namespace

engine::MeshPtr cachedMesh(const std::string& key, uint32_t version, const std::function<engine::MeshPtr()>& build) {
    const std::filesystem::path folder = engine::cacheFolder();
    std::filesystem::path file;
    if (!folder.empty()) {
        file = folder / (safeName(key) + "-v" + std::to_string(version) + ".mesh");
        // A missing, stale or damaged file gives nullptr and falls through to the build, whose
        // result replaces it.
        if (engine::MeshPtr kept = read(file, version)) return kept;
    }
    engine::MeshPtr made = build();
    if (made && !file.empty()) write(file, version, *made);
    return made;
}

}  // namespace game::content
