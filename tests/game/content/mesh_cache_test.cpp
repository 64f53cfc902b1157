// Meshes kept in the cache folder come back exactly as built, and a damaged, cut or stale file is
// built again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/content/mesh_cache.h"
#include "game/content/parts.h"
#include "tests/support/cache_folder.h"

namespace fs = std::filesystem;
using game::content::cachedMesh;

namespace {

// GoogleTest makes a new fixture for each test, so the scoped cache folder lives exactly as long
// as one test.
class MeshCache : public ::testing::Test {
protected:
    korvalin_test::ScopedCacheFolder cache_{"mesh-cache"};
};

// Compares bits, not values, so even 0.0 against -0.0 counts as a difference. The sizes are
// compared first, which keeps memcmp inside both arrays.
bool sameBytes(const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

void expectSame(const engine::Mesh& a, const engine::Mesh& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_TRUE(sameBytes(a.positions, b.positions));
    EXPECT_TRUE(sameBytes(a.normals, b.normals));
    EXPECT_TRUE(sameBytes(a.uvs, b.uvs));
    EXPECT_TRUE(sameBytes(a.colors, b.colors));
    EXPECT_EQ(a.indices, b.indices);
}

TEST_F(MeshCache, KeptMeshesAreTheBuiltOnesAndDamagedFilesAreBuiltAgain) {
    // A real part model: normals, UVs and thousands of triangles.
    const engine::MeshPtr part = game::content::partModel(game::content::PartKind::AttackRing, 3).mesh;
    ASSERT_GT(part->triangleCount(), 100u);
    int builds = 0;
    // Counts its calls, which is how the test tells a mesh that was built from one that was read
    // back. It hands out a fresh copy each time, so part stays the untouched reference.
    auto build = [&] {
        ++builds;
        return std::make_shared<engine::Mesh>(*part);
    };
    expectSame(*cachedMesh("test part", 4, build), *part);
    EXPECT_EQ(builds, 1);
    expectSame(*cachedMesh("test part", 4, build), *part);
    EXPECT_EQ(builds, 1) << "read back, not built";
    // The file name carries the mesh name, with the space turned into an underscore, and the
    // version.
    const fs::path file = cache_.folder() / "test_part-v4.mesh";
    ASSERT_TRUE(fs::is_regular_file(file));
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Each entry spoils the good file in one way. The last two keep its length, so comparing sizes
    // alone would not reveal them.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"cut", good.substr(0, good.size() - 5)},
        {"a byte more", good + "x"},
        {"a vertex changed", [&] { std::string b = good; b[b.size() / 2] ^= 0x10; return b; }()},
        {"another version", [&] { std::string b = good; b[8] ^= 0x01; return b; }()},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // The temporary stream closes at the end of this statement, so the spoiled bytes are in
        // the file before cachedMesh opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        const int before = builds;
        expectSame(*cachedMesh("test part", 4, build), *part);
        // One build for the spoiled file, then none for the second call, which shows that the
        // first call also replaced the file.
        EXPECT_EQ(builds, before + 1);
        expectSame(*cachedMesh("test part", 4, build), *part);
        EXPECT_EQ(builds, before + 1) << "written back whole";
    }
    // Another version is another file: built, and the old one is not read.
    expectSame(*cachedMesh("test part", 5, build), *part);
    EXPECT_TRUE(fs::is_regular_file(cache_.folder() / "test_part-v5.mesh"));
}

}  // namespace
