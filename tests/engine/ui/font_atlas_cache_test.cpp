// The interface atlas kept in the cache folder: what comes back from the file is exactly what a
// build from the fonts makes (so text lays out and draws the same), and a damaged, cut or stale
// file is made afresh, never used.
#include <gtest/gtest.h>

#include <imgui.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/ui/detail/fonts.h"

namespace fs = std::filesystem;
using engine::ui::detail::InterfaceAtlas;
using Source = InterfaceAtlas::Source;

namespace {

// A file that cannot be opened gives an empty string, so a missing cache file shows up as a failed
// comparison and not as an exception.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The stream creates no folders, so the parent must exist already:
// makeCache() sees to that for the cache file.
void writeBytes(const fs::path& p, const std::string& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(b.data(), std::streamsize(b.size()));
}

// Works on its own copy, so the caller's bytes stay whole. An offset past the end returns them
// unchanged.
std::string flipped(std::string b, size_t at, char mask) {
    if (at < b.size()) b[at] = char(b[at] ^ mask);
    return b;
}

// Asking ImGui for the alpha texture is what makes the pixels arrive when the atlas holds none, so
// calling this changes the atlas. The result is a copy of width times height bytes and outlives
// releasePixels().
std::vector<unsigned char> pixelsOf(ImFontAtlas& a) {
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    a.GetTexDataAsAlpha8(&px, &w, &h);
    return px ? std::vector<unsigned char>(px, px + size_t(w) * size_t(h)) : std::vector<unsigned char>{};
}

// Everything layout and drawing read from the fonts and the atlas.
void expectSameTables(InterfaceAtlas& want, InterfaceAtlas& got) {
    ImFontAtlas& a = want.atlas();
    ImFontAtlas& b = got.atlas();
    // An ASSERT here leaves this helper but not the calling test, which goes on to its own checks.
    ASSERT_EQ(a.TexWidth, b.TexWidth);
    ASSERT_EQ(a.TexHeight, b.TexHeight);
    // Compared bit by bit: a texture coordinate that is off by rounding counts as a difference.
    EXPECT_EQ(std::memcmp(&a.TexUvWhitePixel, &b.TexUvWhitePixel, sizeof a.TexUvWhitePixel), 0);
    EXPECT_EQ(std::memcmp(a.TexUvLines, b.TexUvLines, sizeof a.TexUvLines), 0);
    EXPECT_TRUE(b.IsBuilt());
    ASSERT_EQ(a.Fonts.Size, b.Fonts.Size);
    for (size_t f = 0; f < InterfaceAtlas::kFamilyCount; ++f)
        for (size_t s = 0; s < InterfaceAtlas::kSizeCount; ++s) {
            SCOPED_TRACE("family " + std::to_string(f) + ", size " + std::to_string(s));
            const ImFont* x = want.font(f, s);
            const ImFont* y = got.font(f, s);
            EXPECT_EQ(x->FontSize, y->FontSize);
            EXPECT_EQ(x->Ascent, y->Ascent);
            EXPECT_EQ(x->Descent, y->Descent);
            EXPECT_EQ(x->FallbackChar, y->FallbackChar);
            EXPECT_EQ(x->EllipsisChar, y->EllipsisChar);
            EXPECT_EQ(x->FallbackAdvanceX, y->FallbackAdvanceX);
            // The sizes must agree before the memcmp below, which reads as many glyphs from both
            // fonts as the first one holds. The same goes for the two lookup tables.
            ASSERT_EQ(x->Glyphs.Size, y->Glyphs.Size);
            EXPECT_EQ(std::memcmp(x->Glyphs.Data, y->Glyphs.Data, sizeof(ImFontGlyph) * size_t(x->Glyphs.Size)), 0);
            ASSERT_EQ(x->IndexAdvanceX.Size, y->IndexAdvanceX.Size);
            EXPECT_EQ(std::memcmp(x->IndexAdvanceX.Data, y->IndexAdvanceX.Data, sizeof(float) * size_t(x->IndexAdvanceX.Size)), 0);
            ASSERT_EQ(x->IndexLookup.Size, y->IndexLookup.Size);
            EXPECT_EQ(std::memcmp(x->IndexLookup.Data, y->IndexLookup.Data, sizeof(ImWchar) * size_t(x->IndexLookup.Size)), 0);
            // Plain letters, multi-byte characters and a tab in one line, so the measured size
            // depends on glyphs from several ranges and on the tab's advance. The huge width limit
            // and the zero wrap width keep it from being cut or wrapped.
            const char* text = "Matches Played: 12 \xE2\x80\x94 \xCE\xA9\xD0\x96 \xE2\x86\x92 \tx";
            const ImVec2 sx = x->CalcTextSizeA(x->FontSize, 1e9f, 0, text);
            const ImVec2 sy = y->CalcTextSizeA(y->FontSize, 1e9f, 0, text);
            EXPECT_EQ(sx.x, sy.x);
            EXPECT_EQ(sx.y, sy.y);
        }
}

// Gives each test its own folder with copies of the font files, which it may overwrite or delete,
// and a reference atlas built without a cache to compare with.
class FontAtlasCache : public ::testing::Test {
protected:
    void SetUp() override {
        const InterfaceAtlas::Files installed = InterfaceAtlas::installedFiles();
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("korvalin-atlas-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "fonts");
        for (size_t i = 0; i < files_.size(); ++i) {
            std::error_code ec;
            // Skipping in SetUp also skips the test's body, but TearDown still runs, and then
            // reference_ is null.
            if (installed[i].empty() || !fs::is_regular_file(installed[i], ec)) GTEST_SKIP() << "no DejaVu fonts";
            files_[i] = (root_ / "fonts" / ("face" + std::to_string(i) + ".ttf")).string();
            fs::copy_file(installed[i], files_[i]);
        }
        cache_ = root_ / "cache";
        // The empty path means no cache folder, so the reference is sure to come from the fonts,
        // as the next line checks.
        reference_ = std::make_unique<InterfaceAtlas>(fs::path(), files_);
        ASSERT_EQ(reference_->tablesSource(), Source::Fonts);
        referencePixels_ = pixelsOf(reference_->atlas());
        ASSERT_FALSE(referencePixels_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full access again so that the folder can be removed. Errors go to ec,
        // because a failed clean-up should not throw out of TearDown.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    // Makes the cache file with a first atlas and returns its bytes.
    std::string makeCache() {
        // The fixture does not create the cache folder: constructing the atlas has to make both
        // folder and file, before anyone asks for pixels. The checks are EXPECTs because gtest's
        // ASSERTs need a function returning void.
        InterfaceAtlas first(cache_, files_);
        EXPECT_EQ(first.tablesSource(), Source::Fonts);
        EXPECT_TRUE(fs::is_regular_file(first.cacheFile()));
        return bytesOf(first.cacheFile());
    }
    // Spelled out here and not taken from cacheFile(), so the tests that damage or look for the
    // file need no atlas. The two names must stay the same.
    fs::path file() const { return cache_ / "interface-fonts.atlas"; }

    fs::path root_, cache_;
    InterfaceAtlas::Files files_;
    std::unique_ptr<InterfaceAtlas> reference_;
    std::vector<unsigned char> referencePixels_;
};

TEST_F(FontAtlasCache, TheKeptAtlasIsTheBuiltOneAndItsPixelsComeOnlyWhenAskedFor) {
    makeCache();
    InterfaceAtlas again(cache_, files_);
    EXPECT_EQ(again.tablesSource(), Source::Cache);
    // A font in use before the pixels come (as the interface's default font is) stays whole: the
    // pixels' arrival does not leave it without lookup tables.
    ImFont* inUse = again.font(0, 1);
    // Measured before the pixels exist, and again through the same ImFont pointer after they
    // arrive: the font object must stay in place and keep its tables.
    const float width = inUse->CalcTextSizeA(inUse->FontSize, 1e9f, 0, "Matches Played").x;
    ASSERT_GT(width, 0);
    pixelsOf(again.atlas());
    EXPECT_EQ(inUse->CalcTextSizeA(inUse->FontSize, 1e9f, 0, "Matches Played").x, width);
    again.releasePixels();
    // Layout needs no pixels: none are made until something draws.
    EXPECT_EQ(again.pixelsSource(), Source::None);
    // Reads the field directly, since going through pixelsOf() would itself bring the pixels back.
    EXPECT_EQ(again.atlas().TexPixelsAlpha8, nullptr);
    expectSameTables(*reference_, again);
    EXPECT_EQ(pixelsOf(again.atlas()), referencePixels_);
    EXPECT_EQ(again.pixelsSource(), Source::Cache);
    EXPECT_EQ(again.atlas().TexPixelsRGBA32, nullptr);  // one byte a pixel, no RGBA copy
    // Let go of after an upload, the pixels come back the same.
    again.releasePixels();
    EXPECT_EQ(again.atlas().TexPixelsAlpha8, nullptr);
    EXPECT_EQ(pixelsOf(again.atlas()), referencePixels_);
    expectSameTables(*reference_, again);
}

TEST_F(FontAtlasCache, ADamagedOrCutFileIsMadeAfreshAndWrittenBackSound) {
    const std::string good = makeCache();
    ASSERT_GT(good.size(), 1000u);
    // The pixels are the last part of the file at one byte each, so they start at the file's size
    // less their count.
    const size_t pixelsAt = good.size() - referencePixels_.size();
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        bool tablesSound;  // the damage lies in the pixels only, found when they are read
    };
    // The offsets aim at different parts: 0, 8 and 60 near the front, pixelsAt - 17 just before
    // the pixels, and half the pixel count past pixelsAt in their middle.
    const std::vector<Case> cases = {
        {"empty", [](std::string) { return std::string(); }, false},
        {"header only", [](std::string b) { return b.substr(0, 40); }, false},
        {"cut in the tables", [&](std::string b) { return b.substr(0, pixelsAt / 2); }, false},
        {"last pixel missing", [](std::string b) { return b.substr(0, b.size() - 1); }, false},
        {"a byte more", [](std::string b) { return b + 'x'; }, false},
        {"wrong magic", [](std::string b) { return flipped(b, 0, 0x10); }, false},
        {"another version", [](std::string b) { return flipped(b, 8, 0x02); }, false},
        {"a key byte changed", [](std::string b) { return flipped(b, 60, 0x20); }, false},
        {"a glyph byte changed", [&](std::string b) { return flipped(b, pixelsAt - 17, 0x01); }, false},
        {"a pixel changed", [&](std::string b) { return flipped(b, pixelsAt + referencePixels_.size() / 2, 0x40); }, true},
        {"garbage", [](std::string b) {
             // Overwrites every seventh byte, 0, 7 and 14 with 0, 217 and 178, and keeps the
             // length, so the size alone does not give it away.
             for (size_t i = 0; i < b.size(); i += 7) b[i] = char(i * 31);
             return b;
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good bytes, not from what the case before left behind.
        writeBytes(file(), c.damage(good));
        InterfaceAtlas a(cache_, files_);
        // Damage to the pixels goes unnoticed at this point: the tables are still taken from the
        // file.
        EXPECT_EQ(a.tablesSource(), c.tablesSound ? Source::Cache : Source::Fonts);
        expectSameTables(*reference_, a);
        EXPECT_EQ(pixelsOf(a.atlas()), referencePixels_);
        // The reverse of the tables' source. Bad tables had the file rewritten during
        // construction, so the pixels can then be read from it; bad pixels are found on reading
        // and made from the fonts.
        EXPECT_EQ(a.pixelsSource(), c.tablesSound ? Source::Fonts : Source::Cache);
        // Equal to the last byte, so the file may hold nothing that changes from one build to the
        // next, such as a time of writing.
        EXPECT_EQ(bytesOf(file()), good) << "the file is made again whole";
    }
}

TEST_F(FontAtlasCache, AChangedFontFileMakesTheKeptAtlasStale) {
    makeCache();
    // The regular face replaced by the bold one: other glyphs, the same path.
    fs::copy_file(files_[1], files_[0], fs::copy_options::overwrite_existing);
    InterfaceAtlas changed(cache_, files_);
    EXPECT_EQ(changed.tablesSource(), Source::Fonts);
    // The expected result has to come from the swapped fonts; reference_ was built from the old
    // ones.
    InterfaceAtlas fresh(fs::path(), files_);
    expectSameTables(fresh, changed);
    // Shows that the swap really changed the metrics, so the comparison above was not between two
    // equal faces.
    EXPECT_NE(changed.font(0, 1)->Glyphs[40].AdvanceX, reference_->font(0, 1)->Glyphs[40].AdvanceX);
    // The changed atlas must have replaced the stale file, or this one would have to build again.
    InterfaceAtlas after(cache_, files_);
    EXPECT_EQ(after.tablesSource(), Source::Cache);
    expectSameTables(fresh, after);
}

TEST_F(FontAtlasCache, ACacheThatCannotBeWrittenOnlyCostsTheBuild) {
    // A file where the folder should be: nothing can be kept, every atlas is built and whole.
    writeBytes(cache_, "not a folder");
    // The second round shows that the first left nothing behind that could be loaded.
    for (int i = 0; i < 2; ++i) {
        InterfaceAtlas a(cache_, files_);
        EXPECT_EQ(a.tablesSource(), Source::Fonts);
        a.releasePixels();  // nothing to come back from: the pixels stay
        EXPECT_NE(a.atlas().TexPixelsAlpha8, nullptr);
        expectSameTables(*reference_, a);
        EXPECT_EQ(pixelsOf(a.atlas()), referencePixels_);
    }
}

TEST_F(FontAtlasCache, FontsGoneBeforeThePixelsAreMadeDrawNothingButKeepTheLayout) {
    makeCache();
    InterfaceAtlas a(cache_, files_);
    ASSERT_EQ(a.tablesSource(), Source::Cache);
    // With the tables loaded, both places the pixels could come from are taken away.
    fs::remove(file());
    for (const std::string& f : files_) fs::remove(f);
    const std::vector<unsigned char> px = pixelsOf(a.atlas());
    // The size must hold because the glyphs' texture coordinates refer to it. The contents are not
    // compared.
    ASSERT_EQ(px.size(), referencePixels_.size());
    expectSameTables(*reference_, a);
    EXPECT_TRUE(a.atlas().IsBuilt());
}

TEST_F(FontAtlasCache, MissingFontFilesFallBackToTheBuiltInFont) {
    InterfaceAtlas::Files missing = files_;
    // One missing face is enough to turn the whole atlas over to the built-in font.
    missing[2] = (root_ / "fonts" / "none.ttf").string();
    InterfaceAtlas a(cache_, missing);
    EXPECT_FALSE(a.dejaVu());
    EXPECT_EQ(a.tablesSource(), Source::BuiltIn);
    EXPECT_TRUE(a.atlas().IsBuilt());
    // Every family and size still has a font, so callers that pick one by index get no null.
    for (size_t f = 0; f < InterfaceAtlas::kFamilyCount; ++f)
        for (size_t s = 0; s < InterfaceAtlas::kSizeCount; ++s) ASSERT_NE(a.font(f, s), nullptr);
    // The fallback is not kept, so it cannot be loaded later in place of the real fonts.
    EXPECT_FALSE(fs::exists(file()));
}

}  // namespace
