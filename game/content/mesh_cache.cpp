#include "game/content/mesh_cache.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "engine/core/files.h"

namespace game::content {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'M', 'E', 'S', 'H', '0', '1'};

struct Header {
    char magic[8];
    uint32_t version, nameBytes;
    uint64_t positions, normals, uvs, colors, indices;
    uint64_t checksum;  // over everything after the header
};

static_assert(std::is_trivially_copyable_v<engine::Vector3> && sizeof(engine::Vector3) == 12);
static_assert(std::is_trivially_copyable_v<engine::Vector2> && sizeof(engine::Vector2) == 8);
static_assert(std::is_trivially_copyable_v<engine::Color> && sizeof(engine::Color) == 16);


std::string safeName(const std::string& key) {
    std::string s;
    for (char c : key) s += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    return s;
}

template <class T>
void append(std::string& out, const std::vector<T>& v) {
    out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

template <class T>
bool take(const char*& p, const char* end, std::vector<T>& v, uint64_t n) {
    if (uint64_t(end - p) / sizeof(T) < n) return false;
    v.resize(size_t(n));
    std::memcpy(static_cast<void*>(v.data()), p, size_t(n) * sizeof(T));
    p += size_t(n) * sizeof(T);
    return true;
}

engine::MeshPtr read(const std::filesystem::path& file, uint32_t version) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    if (size < std::streamoff(sizeof(Header)) || size > (std::streamoff(256) << 20)) return nullptr;
    std::string bytes(size_t(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return nullptr;
    Header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    const char* p = bytes.data() + sizeof h;
    const char* end = bytes.data() + bytes.size();
    if (std::memcmp(h.magic, kMagic, 8) != 0 || h.version != version ||
        engine::cacheChecksum(p, size_t(end - p)) != h.checksum)
        return nullptr;
    auto mesh = std::make_shared<engine::Mesh>();
    if (h.nameBytes > size_t(end - p)) return nullptr;
    mesh->name.assign(p, h.nameBytes);
    p += h.nameBytes;
    if (!take(p, end, mesh->positions, h.positions) || !take(p, end, mesh->normals, h.normals) ||
        !take(p, end, mesh->uvs, h.uvs) || !take(p, end, mesh->colors, h.colors) ||
        !take(p, end, mesh->indices, h.indices) || p != end)
        return nullptr;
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
    std::string out(sizeof h, '\0');
    out += m.name;
    append(out, m.positions);
    append(out, m.normals);
    append(out, m.uvs);
    append(out, m.colors);
    append(out, m.indices);
    h.checksum = engine::cacheChecksum(out.data() + sizeof h, out.size() - sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    engine::writeCacheFile(file, out);  // a failure only means building again next time
}

}  // namespace

engine::MeshPtr cachedMesh(const std::string& key, uint32_t version, const std::function<engine::MeshPtr()>& build) {
    const std::filesystem::path folder = engine::cacheFolder();
    std::filesystem::path file;
    if (!folder.empty()) {
        file = folder / (safeName(key) + "-v" + std::to_string(version) + ".mesh");
        if (engine::MeshPtr kept = read(file, version)) return kept;
    }
    engine::MeshPtr made = build();
    if (made && !file.empty()) write(file, version, *made);
    return made;
}

}  // namespace game::content
