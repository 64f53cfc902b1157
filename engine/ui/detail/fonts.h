#pragma once
// The interface's font atlas: DejaVu Sans (regular and bold) and DejaVu Sans Mono at a few pixel
// sizes, made once per process and shared by every interface context. Text is drawn with the
// smallest loaded size that is not smaller than the size asked for, scaled down, so it stays sharp.
//
// Rasterising every face at every size is most of a start's work, so the result (glyph tables and
// pixels) is kept in the cache folder, keyed by the font files (path, size, time) and by the
// version of the code that makes it. Layout needs only the glyph tables, so those come at once and
// the pixels only when something is to be drawn (GetTexDataAsAlpha8): a headless run never makes
// them. A missing, stale or damaged cache file is made afresh from the fonts.
#include <imgui.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/ui/skin.h"

namespace engine::ui::detail {

// The process's atlas, made on first use (glyph tables only; pixels on demand).
ImFontAtlas& fontAtlas();
ImFont* pickFont(gui::GuiFont family, bool bold, float pixelSize);
// True when the DejaVu files were found (otherwise ImGui's built-in font stands in).
bool dejaVuLoaded();
// Lets go of the atlas's pixels once a texture holds them, when the cache can give them back.
void releaseAtlasPixels();

// One atlas of the interface's faces and sizes, with its cache file in `cacheFolder` (empty: no
// cache). fontAtlas() is one of these; tests make their own to check the cache.
class InterfaceAtlas {
public:
    static constexpr size_t kFamilyCount = 3;  // sans, sans bold, mono
    static constexpr size_t kSizeCount = 6;
    enum class Source { None, Cache, Fonts, BuiltIn };

    using Files = std::array<std::string, kFamilyCount>;
    // The faces fontconfig finds for the interface's families.
    static Files installedFiles();
    explicit InterfaceAtlas(std::filesystem::path cacheFolder, Files files = installedFiles());
    ~InterfaceAtlas();
    InterfaceAtlas(const InterfaceAtlas&) = delete;
    InterfaceAtlas& operator=(const InterfaceAtlas&) = delete;

    ImFontAtlas& atlas() { return atlas_; }
    // The font, its lookup tables made on first use.
    ImFont* font(size_t family, size_t size) {
        ImFont* f = fonts_[family][size];
        if (f && f->DirtyLookupTables) f->BuildLookupTable();
        return f;
    }
    static float sizePixels(size_t size);
    bool dejaVu() const { return dejaVu_; }
    // Where the glyph tables came from, and where the pixels last came from (None: not made).
    Source tablesSource() const { return tables_; }
    Source pixelsSource() const { return pixels_; }
    // The cache file, or empty without a cache folder or without the DejaVu files.
    const std::filesystem::path& cacheFile() const { return cacheFile_; }

    // Called by the atlas when its pixels are asked for and not there.
    bool makePixels();
    // Frees the pixels when the cache file holds them (they come back from there on demand).
    void releasePixels();

private:
    enum class Built { Made, Kept, Unreadable };  // Kept: also written to the cache
    bool readCache(bool withPixels);
    Built buildFromFonts();
    void useBuiltIn();

    ImFontAtlas atlas_;
    std::array<std::array<ImFont*, kSizeCount>, kFamilyCount> fonts_{};
    Files files_;
    std::filesystem::path cacheFile_;
    std::string key_;  // what the atlas is made from; a cache file made from anything else is stale
    bool dejaVu_ = false;
    Source tables_ = Source::None;
    Source pixels_ = Source::None;
    bool kept_ = false;  // the cache file holds this atlas
};

}  // namespace engine::ui::detail
