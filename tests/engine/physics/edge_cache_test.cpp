/*
 * Checks that a triangle mesh shape carries the same internal-edge angles whether its cache file
 * is absent, intact, altered or cut short. The fixture points XDG_CACHE_HOME at a directory of its
 * own before any shape is built, so the builds of one test share that directory, and puts the
 * environment back afterwards. Each map is compared entry by entry with one that Bullet makes
 * directly from the same triangles.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "bowl_scene.h"
#include "engine/physics/internal.h"

namespace {

namespace fs = std::filesystem;
using engine::physics_detail::buildShape;
using engine::physics_detail::BuiltShape;

// A bowl's internal-edge angles read back from the cache must be the very map Bullet makes.
class EdgeCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may not survive the
        // setenv below. The flag tells a variable that was unset from one that was set but empty.
        if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old, hadOld_ = true;
        // The process id keeps test processes running side by side out of each other's files. A
        // directory left behind under the same id is removed first, as stale files would upset the
        // file count.
        root_ = fs::temp_directory_path() / ("korvalin-edge-cache-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        setenv("XDG_CACHE_HOME", root_.c_str(), 1);
        spec_.kind = engine::Collider::Spec::Kind::TriangleMesh;
        spec_.mesh = physics_test::evenBowl(3, 1, 24);
    }
    void TearDown() override {
        if (hadOld_) setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        fs::remove_all(root_);
    }

    BuiltShape build() { return buildShape(spec_, engine::Vector3::one(), true, true); }

    // Bullet's own map for the same triangles, made without the cache.
    static void expectBulletsMap(BuiltShape& built) {
        // An ASSERT here leaves only this helper, so the calling test carries on after a failure.
        ASSERT_TRUE(built.triangleInfo);
        auto* tri = static_cast<btBvhTriangleMeshShape*>(built.shape.get());
        EXPECT_EQ(tri->getTriangleInfoMap(), built.triangleInfo.get());
        // The second shape uses the same mesh interface, so both maps are keyed by the same
        // triangle numbers. It has to be a new shape, since btGenerateInternalEdgeInfo does
        // nothing for one that already has a map.
        btBvhTriangleMeshShape fresh(built.meshInterface.get(), true, true);
        btTriangleInfoMap want;
        btGenerateInternalEdgeInfo(&fresh, &want);
        const btTriangleInfoMap& got = *built.triangleInfo;
        ASSERT_EQ(got.size(), want.size());
        // Equal sizes, with every wanted key found below, rule out extra entries; a size above
        // zero keeps the loop from passing with nothing compared.
        ASSERT_GT(want.size(), 0);
        for (int i = 0; i < want.size(); ++i) {
            // Looked up by key, so the two maps may hold their entries in a different order. The
            // angles must then match exactly, with no tolerance.
            const btTriangleInfo* g = got.find(want.getKeyAtIndex(i));
            const btTriangleInfo& w = *want.getAtIndex(i);
            ASSERT_TRUE(g);
            EXPECT_EQ(g->m_flags, w.m_flags);
            EXPECT_EQ(g->m_edgeV0V1Angle, w.m_edgeV0V1Angle);
            EXPECT_EQ(g->m_edgeV1V2Angle, w.m_edgeV1V2Angle);
            EXPECT_EQ(g->m_edgeV2V0Angle, w.m_edgeV2V0Angle);
        }
    }

    // Gives the path of a file whose name starts with "edges-", or an empty path if there is none.
    // With several it would return whichever came last, so it is meant for a directory holding
    // one. Iterating throws if the directory does not exist.
    fs::path onlyFile() const {
        fs::path found;
        for (const auto& e : fs::directory_iterator(root_ / "korvalin"))
            if (e.path().filename().string().rfind("edges-", 0) == 0) found = e.path();
        return found;
    }

    engine::Collider::Spec spec_;
    fs::path root_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(EdgeCache, ReadBackAnglesAreBulletsOwnAndDamageIsWorkedOutAgain) {
    BuiltShape first = build();  // works the angles out and writes them
    expectBulletsMap(first);
    const fs::path file = onlyFile();
    ASSERT_FALSE(file.empty());

    BuiltShape second = build();  // reads them
    expectBulletsMap(second);

    {  // one angle flipped on disk
        // Opening for both reading and writing keeps the contents, where writing alone would empty
        // the file. One byte changes and the length stays the same; the block closes the file
        // before the next build looks at it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.put('\x7f');
    }
    BuiltShape damaged = build();
    expectBulletsMap(damaged);

    // Shorter than the offset patched above, so this covers a file that ends early rather than one
    // with a wrong value.
    fs::resize_file(file, 30);
    BuiltShape cut = build();
    expectBulletsMap(cut);
}

TEST_F(EdgeCache, ADifferentMeshGetsAFileOfItsOwn) {
    build();
    // Only the depth changes, from 1 to 1.5. The rings, vertex count and triangle indices stay the
    // same, so the two files can be told apart only by the vertex heights.
    spec_.mesh = physics_test::evenBowl(3, 1.5f, 24);
    BuiltShape other = build();
    expectBulletsMap(other);
    int files = 0;
    for (const auto& e : fs::directory_iterator(root_ / "korvalin")) files += e.path().filename().string().rfind("edges-", 0) == 0;
    EXPECT_EQ(files, 2);
}

}  // namespace
