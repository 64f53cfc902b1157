#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>
#include <unistd.h>

#include "game/content/pixel_cache.h"

using engine::Texture;
using game::content::cachedPictures;
using game::content::cachedPixels;
namespace fs = std::filesystem;

namespace {

// Points the cache at a fresh folder for the test and puts the old setting back afterwards.
class PixelCache : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old, hadOld_ = true;
        root_ = fs::temp_directory_path() / ("korvalin-pixel-cache-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        setenv("XDG_CACHE_HOME", root_.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }

    // Paints a picture through the cache, counting the paints.
    Texture draw(uint32_t version, int& paints, uint8_t tone = 7) {
        Texture t(8, 4);
        cachedPixels(t, "test pic", version, [&](Texture& p) {
            ++paints;
            for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = uint8_t(i * tone);
        });
        return t;
    }

    fs::path file(uint32_t version) const { return root_ / "korvalin" / ("test_pic-v" + std::to_string(version) + ".rgba"); }

    fs::path root_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(PixelCache, PaintsOnceThenReadsTheSamePixels) {
    int paints = 0;
    Texture first = draw(1, paints);
    Texture second = draw(1, paints, 99);  // a different painter would show if it ran
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(first.rgba, second.rgba);
    EXPECT_TRUE(fs::exists(file(1)));
}

TEST_F(PixelCache, NewVersionOrDamagedFileIsPaintedAgain) {
    int paints = 0;
    Texture good = draw(1, paints);
    draw(2, paints);  // another generator version never reads the old file
    EXPECT_EQ(paints, 2);

    {  // one byte of the pixels flipped
        std::fstream f(file(1), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-3, std::ios::end);
        f.put('\x5a');
    }
    EXPECT_EQ(draw(1, paints).rgba, good.rgba);
    EXPECT_EQ(paints, 3);

    fs::resize_file(file(1), 40);  // cut short
    EXPECT_EQ(draw(1, paints).rgba, good.rgba);
    EXPECT_EQ(paints, 4);
    EXPECT_EQ(draw(1, paints).rgba, good.rgba);  // and mended on disk
    EXPECT_EQ(paints, 4);
}

TEST_F(PixelCache, SeveralPicturesShareOneFileAndComeBackInOrder) {
    int paints = 0;
    auto draw = [&](std::vector<Texture>& pics) {
        std::vector<Texture*> ptrs;
        for (auto& t : pics) ptrs.push_back(&t);
        cachedPictures(ptrs, "strip", 1, [&] {
            ++paints;
            for (size_t k = 0; k < pics.size(); ++k) std::fill(pics[k].rgba.begin(), pics[k].rgba.end(), uint8_t(10 + k));
        });
    };
    std::vector<Texture> first(3, Texture(4, 4)), second(3, Texture(4, 4));
    draw(first);
    draw(second);
    EXPECT_EQ(paints, 1);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(second[k].rgba, first[k].rgba);
        EXPECT_EQ(second[k].rgba[0], uint8_t(10 + k));
    }
    std::vector<Texture> fewer(2, Texture(4, 4));  // another count does not fit the file
    draw(fewer);
    EXPECT_EQ(paints, 2);
}

TEST_F(PixelCache, UnwritableFolderStillPaints) {
    if (::geteuid() == 0) {
        // Permissions do not stop root: a file in the folder's place does.
        std::ofstream(root_.string() + "-file") << "x";
        setenv("XDG_CACHE_HOME", (root_.string() + "-file").c_str(), 1);
    } else {
        fs::create_directories(root_);
        fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    int paints = 0;
    Texture a = draw(1, paints);
    Texture b = draw(1, paints);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_EQ(a.rgba[5], uint8_t(35));
    fs::remove(root_.string() + "-file");
}

}  // namespace
