#include "engine/ui/detail/fonts.h"

#include <imgui_internal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/font.h"

namespace engine::ui::detail {
namespace {

// Bump whenever the atlas comes out differently (sizes, ranges, settings) or the file's layout
// changes: every kept file then counts as stale.
constexpr uint32_t kAtlasVersion = 2;
constexpr char kMagic[8] = {'K', 'V', 'F', 'O', 'N', 'T', 'S', '1'};
constexpr const char* kCacheName = "interface-fonts.atlas";

// Reference sizes of the atlas: the layout scale goes up to about 1.7 and titles are larger, so the
// steps cover 10 to 48 pixels with little blur when scaling down.
constexpr std::array<float, InterfaceAtlas::kSizeCount> kSizes = {12, 16, 21, 28, 36, 48};
constexpr int kOversampleH = 2, kOversampleV = 1;

// Looked up through fontconfig, so any distribution's files are found; DejaVu is preferred and
// fontconfig's closest match stands in where it is not installed.
struct Family {
    const char* name;
    bool bold;
};
constexpr std::array<Family, InterfaceAtlas::kFamilyCount> kFamilies = {{
    {"DejaVu Sans", false},
    {"DejaVu Sans", true},
    {"DejaVu Sans Mono", false},
}};

// Latin-1 plus the punctuation, currency and arrows that texts of the game use, Latin Extended-A,
// Greek and Cyrillic for player names, and U+FFFD, which ImGui then draws for anything else.
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2010, 0x2044,
                           0x20AC, 0x20AC, 0x2190, 0x2195, 0x25B2, 0x25BC, 0xFFFD, 0xFFFD, 0};

// What a font's configuration points at while no font file is loaded: the cache fills the glyphs,
// and the files are read only for a build from the fonts.
unsigned char kNoData[4] = {};

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t width, height;
    uint32_t keyBytes;     // the description of what the atlas is made from, right after the header
    uint64_t tablesBytes;  // the glyph tables, after the key
    uint64_t tablesSum;    // over the key and the tables
    uint64_t pixelsSum;    // over the pixels, which end the file
};


template <class T>
void put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

struct Reader {
    const char* p;
    const char* end;
    template <class T>
    bool get(T& v) {
        if (size_t(end - p) < sizeof v) return false;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return true;
    }
};

bool isFinite(float v) { return std::isfinite(v); }

// The glyph tables of a whole atlas, as read from a cache file and checked before any of it is used.
struct Tables {
    ImVec2 uvScale, uvWhite;
    std::array<ImVec4, IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1> uvLines;
    struct Rect {
        uint16_t w, h, x, y;
    };
    std::vector<Rect> rects;
    struct Font {
        float size, ascent, descent;
        int surface;
        std::vector<ImFontGlyph> glyphs;
    };
    std::vector<Font> fonts;
};

bool parseTables(const char* data, size_t n, int width, int height, Tables& t) {
    Reader r{data, data + n};
    if (!r.get(t.uvScale) || !r.get(t.uvWhite) || !r.get(t.uvLines)) return false;
    uint32_t rects = 0, fonts = 0;
    if (!r.get(rects) || rects > 16) return false;
    t.rects.resize(rects);
    for (auto& rc : t.rects)
        if (!r.get(rc) || rc.x + rc.w > width || rc.y + rc.h > height) return false;
    if (!r.get(fonts) || fonts != InterfaceAtlas::kFamilyCount * InterfaceAtlas::kSizeCount) return false;
    t.fonts.resize(fonts);
    for (auto& f : t.fonts) {
        uint32_t glyphs = 0;
        if (!r.get(f.size) || !r.get(f.ascent) || !r.get(f.descent) || !r.get(f.surface) || !r.get(glyphs)) return false;
        if (!isFinite(f.ascent) || !isFinite(f.descent) || glyphs > 0x10000 || size_t(r.end - r.p) < glyphs * sizeof(ImFontGlyph))
            return false;
        f.glyphs.resize(glyphs);
        std::memcpy(static_cast<void*>(f.glyphs.data()), r.p, glyphs * sizeof(ImFontGlyph));
        r.p += glyphs * sizeof(ImFontGlyph);
        for (const ImFontGlyph& g : f.glyphs)
            if (g.Codepoint > 0xFFFF || !isFinite(g.AdvanceX) || !isFinite(g.X0) || !isFinite(g.Y0) || !isFinite(g.X1) ||
                !isFinite(g.Y1) || !(g.U0 >= 0 && g.U1 <= 1 && g.V0 >= 0 && g.V1 <= 1))
                return false;
    }
    return r.p == r.end;
}

std::string tablesOf(const ImFontAtlas& a) {
    std::string out;
    put(out, a.TexUvScale);
    put(out, a.TexUvWhitePixel);
    put(out, a.TexUvLines);
    put(out, uint32_t(a.CustomRects.Size));
    for (const ImFontAtlasCustomRect& rc : a.CustomRects) put(out, Tables::Rect{rc.Width, rc.Height, rc.X, rc.Y});
    put(out, uint32_t(a.Fonts.Size));
    for (const ImFont* f : a.Fonts) {
        put(out, f->FontSize);
        put(out, f->Ascent);
        put(out, f->Descent);
        put(out, f->MetricsTotalSurface);
        put(out, uint32_t(f->Glyphs.Size));
        out.append(reinterpret_cast<const char*>(f->Glyphs.Data), size_t(f->Glyphs.Size) * sizeof(ImFontGlyph));
    }
    return out;
}

// Whether checked tables fit the atlas's fonts and rectangles; nothing is changed when they do not.
bool tablesFit(ImFontAtlas& a, const Tables& t) {
    ImFontAtlasBuildInit(&a);  // the white-pixel and line rectangles, as a build registers them
    if (size_t(a.CustomRects.Size) != t.rects.size() || size_t(a.Fonts.Size) != t.fonts.size() ||
        a.ConfigData.Size != a.Fonts.Size)
        return false;
    for (size_t i = 0; i < t.rects.size(); ++i) {
        const ImFontAtlasCustomRect& rc = a.CustomRects[int(i)];
        if (rc.Width != t.rects[i].w || rc.Height != t.rects[i].h) return false;
    }
    for (size_t i = 0; i < t.fonts.size(); ++i)
        if (t.fonts[i].size != a.ConfigData[int(i)].SizePixels) return false;
    return true;
}

// The fonts as a build from the files leaves them, from tables that fit.
void applyTables(ImFontAtlas& a, const Tables& t, int width, int height) {
    for (size_t i = 0; i < t.rects.size(); ++i) {
        a.CustomRects[int(i)].X = t.rects[i].x;
        a.CustomRects[int(i)].Y = t.rects[i].y;
    }
    a.TexWidth = width;
    a.TexHeight = height;
    a.TexUvScale = t.uvScale;
    a.TexUvWhitePixel = t.uvWhite;
    std::copy(t.uvLines.begin(), t.uvLines.end(), a.TexUvLines);
    for (size_t i = 0; i < t.fonts.size(); ++i) {
        ImFont* f = a.Fonts[int(i)];
        ImFontAtlasBuildSetupFont(&a, f, &a.ConfigData[int(i)], t.fonts[i].ascent, t.fonts[i].descent);
        f->Glyphs.resize(int(t.fonts[i].glyphs.size()));
        std::memcpy(static_cast<void*>(f->Glyphs.Data), t.fonts[i].glyphs.data(),
                    t.fonts[i].glyphs.size() * sizeof(ImFontGlyph));
        f->MetricsTotalSurface = t.fonts[i].surface;
        // The lookup tables (two entries for every code point up to U+FFFD) are made when the
        // font is first picked: a run uses a few of the eighteen.
        f->DirtyLookupTables = true;
    }
    a.TexReady = true;
}

// What the atlas is made from: this code's version, ImGui's, the settings, and each font file
// with its size and time, so that an update of any of them makes the kept atlas stale.
std::string describe(const std::array<std::string, InterfaceAtlas::kFamilyCount>& files, const ImFontAtlas& a) {
    std::string key = "interface atlas " + std::to_string(kAtlasVersion) + "; imgui " IMGUI_VERSION "; glyph " +
                      std::to_string(sizeof(ImFontGlyph)) + "; flags " + std::to_string(a.Flags) + "; padding " +
                      std::to_string(a.TexGlyphPadding) + "; oversample " + std::to_string(kOversampleH) + "x" +
                      std::to_string(kOversampleV) + "; sizes";
    for (float s : kSizes) key += " " + std::to_string(s);
    key += "; ranges";
    for (const ImWchar* r = kRanges; *r; ++r) key += " " + std::to_string(*r);
    for (const std::string& f : files) {
        struct stat st{};
        if (::stat(f.c_str(), &st) != 0) return {};
        key += "; " + f + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
    }
    return key;
}

// Atlases whose builds go through the cache, so that ImGui's request for pixels finds its owner.
std::mutex registryMutex;
std::vector<InterfaceAtlas*> registry;

bool buildThroughCache(ImFontAtlas* atlas) {
    InterfaceAtlas* owner = nullptr;
    {
        std::lock_guard lock(registryMutex);
        for (InterfaceAtlas* a : registry)
            if (&a->atlas() == atlas) owner = a;
    }
    if (!owner) return ImFontAtlasGetBuilderForStbTruetype()->FontBuilder_Build(atlas);
    return owner->makePixels();
}
const ImFontBuilderIO kBuilder = {buildThroughCache};

std::vector<char> readWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff n = in.tellg();
    if (n <= 0) return {};
    std::vector<char> bytes((size_t(n)));
    in.seekg(0);
    if (!in.read(bytes.data(), n)) return {};
    return bytes;
}

}  // namespace

float InterfaceAtlas::sizePixels(size_t size) { return kSizes[size]; }

InterfaceAtlas::Files InterfaceAtlas::installedFiles() {
    Files files;
    for (size_t f = 0; f < kFamilies.size(); ++f)
        files[f] = Font::findFile(kFamilies[f].name, kFamilies[f].bold ? FontStyle::Bold : FontStyle::Normal);
    return files;
}

InterfaceAtlas::InterfaceAtlas(std::filesystem::path cacheFolder, Files files) : files_(std::move(files)) {
    // The glyphs fill a little over half of a 4096-pixel-high atlas: no rounding up of the height
    // to a power of two halves its memory.
    atlas_.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
    bool all = true;
    for (size_t f = 0; f < kFamilies.size(); ++f) {
        std::error_code ec;
        const bool exists = !files_[f].empty() && std::filesystem::is_regular_file(files_[f], ec);
        if (exists) log::info("interface font: " + files_[f]);
        all = all && exists;
    }
    if (all) key_ = describe(files_, atlas_);
    if (!all || key_.empty()) {
        useBuiltIn();
        return;
    }
    dejaVu_ = true;
    for (size_t f = 0; f < kFamilies.size(); ++f)
        for (size_t s = 0; s < kSizes.size(); ++s) {
            ImFontConfig cfg;
            cfg.FontData = kNoData;
            cfg.FontDataSize = int(sizeof kNoData);
            cfg.FontDataOwnedByAtlas = false;
            cfg.SizePixels = kSizes[s];
            cfg.OversampleH = kOversampleH;
            cfg.OversampleV = kOversampleV;
            cfg.PixelSnapH = false;
            cfg.GlyphRanges = kRanges;
            const std::string file = std::filesystem::path(files_[f]).filename().string();
            std::snprintf(cfg.Name, sizeof cfg.Name, "%s, %.0fpx", file.c_str(), double(kSizes[s]));
            fonts_[f][s] = atlas_.AddFont(&cfg);
        }
    // AddFont keeps a copy of data it does not own; the stand-in needs none.
    for (ImFontConfig& cfg : atlas_.ConfigData) {
        if (cfg.FontDataOwnedByAtlas && cfg.FontData != kNoData) IM_FREE(cfg.FontData);
        cfg.FontData = kNoData;
        cfg.FontDataOwnedByAtlas = false;
    }
    if (!cacheFolder.empty()) cacheFile_ = cacheFolder / kCacheName;
    {
        std::lock_guard lock(registryMutex);
        registry.push_back(this);
    }
    atlas_.FontBuilderIO = &kBuilder;
    if (readCache(false)) {
        tables_ = Source::Cache;
        return;
    }
    const Built built = buildFromFonts();
    if (built == Built::Unreadable) {
        useBuiltIn();
        return;
    }
    tables_ = Source::Fonts;
    // Kept on disk, the pixels come back from there when a window wants them; headless never.
    if (built == Built::Kept) {
        atlas_.ClearTexData();
        pixels_ = Source::None;
    }
}

void InterfaceAtlas::useBuiltIn() {
    // No outline fonts: ImGui's built-in bitmap font at every size, made here (it is small).
    log::warn("interface: no DejaVu (or other outline) font found through fontconfig, or none readable, using the built-in font");
    {
        std::lock_guard lock(registryMutex);
        std::erase(registry, this);
    }
    atlas_.Clear();
    atlas_.FontBuilderIO = nullptr;
    for (size_t f = 0; f < kFamilies.size(); ++f)
        for (size_t s = 0; s < kSizes.size(); ++s) {
            ImFontConfig def;
            def.SizePixels = kSizes[s];
            fonts_[f][s] = atlas_.AddFontDefault(&def);
        }
    atlas_.Build();
    cacheFile_.clear();
    dejaVu_ = false;
    tables_ = pixels_ = Source::BuiltIn;
}

InterfaceAtlas::~InterfaceAtlas() {
    std::lock_guard lock(registryMutex);
    std::erase(registry, this);
}

void InterfaceAtlas::releasePixels() {
    if (kept_ && atlas_.TexPixelsAlpha8 && !atlas_.Locked) {
        atlas_.ClearTexData();
        pixels_ = Source::None;
    }
}

bool InterfaceAtlas::makePixels() {
    if (!readCache(true)) buildFromFonts();
    return true;
}

bool InterfaceAtlas::readCache(bool withPixels) {
    if (cacheFile_.empty()) return false;
    std::ifstream in(cacheFile_, std::ios::binary);
    Header h{};
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kAtlasVersion || h.keyBytes != key_.size() ||
        h.width == 0 || h.height == 0 || h.width > 16384 || h.height > 16384 || h.tablesBytes > (64u << 20))
        return false;
    const size_t pixelBytes = size_t(h.width) * size_t(h.height);
    std::string body(h.keyBytes + h.tablesBytes, '\0');
    if (!in.read(body.data(), std::streamsize(body.size())) || cacheChecksum(body.data(), body.size()) != h.tablesSum ||
        body.compare(0, key_.size(), key_) != 0)
        return false;
    Tables t;
    if (!parseTables(body.data() + key_.size(), h.tablesBytes, int(h.width), int(h.height), t)) return false;
    unsigned char* pixels = nullptr;
    if (withPixels) {
        pixels = static_cast<unsigned char*>(IM_ALLOC(pixelBytes));
        if (!in.read(reinterpret_cast<char*>(pixels), std::streamsize(pixelBytes)) || in.peek() != EOF ||
            cacheChecksum(pixels, pixelBytes) != h.pixelsSum) {
            IM_FREE(pixels);
            return false;
        }
    } else {
        // The pixels are read later, if at all; a file cut short is found now.
        const std::streamoff at = in.tellg();
        in.seekg(0, std::ios::end);
        if (in.tellg() - at != std::streamoff(pixelBytes)) return false;
    }
    if (!tablesFit(atlas_, t)) {
        if (pixels) IM_FREE(pixels);
        return false;
    }
    // Fonts already in use (the default one, those picked so far) keep working lookup tables.
    std::vector<ImFont*> inUse;
    for (ImFont* f : atlas_.Fonts)
        if (!f->DirtyLookupTables && !f->IndexAdvanceX.empty()) inUse.push_back(f);
    atlas_.ClearTexData();
    applyTables(atlas_, t, int(h.width), int(h.height));
    for (ImFont* f : inUse) f->BuildLookupTable();
    kept_ = true;
    if (pixels) {
        atlas_.TexPixelsAlpha8 = pixels;
        pixels_ = Source::Cache;
    }
    return true;
}

InterfaceAtlas::Built InterfaceAtlas::buildFromFonts() {
    // One copy of each file for the build, shared by its sizes and let go of afterwards.
    std::array<std::vector<char>, kFamilies.size()> data;
    bool readable = true;
    for (size_t f = 0; f < kFamilies.size(); ++f) {
        data[f] = readWhole(files_[f]);
        readable = readable && !data[f].empty();
    }
    if (!readable) {
        if (tables_ == Source::None) return Built::Unreadable;
        // The files went away since the start: keep the tables there are, draw no letters.
        log::warn("interface: the font files cannot be read any more; text is not drawn");
        atlas_.ClearTexData();
        const size_t n = size_t(atlas_.TexWidth) * size_t(atlas_.TexHeight);
        atlas_.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(n));
        std::memset(atlas_.TexPixelsAlpha8, 0, n);
        ImFontAtlasBuildFinish(&atlas_);
        pixels_ = Source::None;
        return Built::Unreadable;
    }
    for (int i = 0; i < atlas_.ConfigData.Size; ++i) {
        ImFontConfig& cfg = atlas_.ConfigData[i];
        const auto& bytes = data[size_t(i) / kSizes.size()];
        cfg.FontData = const_cast<char*>(bytes.data());
        cfg.FontDataSize = int(bytes.size());
    }
    ImFontAtlasGetBuilderForStbTruetype()->FontBuilder_Build(&atlas_);
    for (ImFontConfig& cfg : atlas_.ConfigData) {
        cfg.FontData = kNoData;
        cfg.FontDataSize = int(sizeof kNoData);
    }
    pixels_ = Source::Fonts;
    if (cacheFile_.empty() || !atlas_.TexPixelsAlpha8) return Built::Made;
    const std::string tables = tablesOf(atlas_);
    const size_t pixelBytes = size_t(atlas_.TexWidth) * size_t(atlas_.TexHeight);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kAtlasVersion;
    h.width = uint32_t(atlas_.TexWidth);
    h.height = uint32_t(atlas_.TexHeight);
    h.keyBytes = uint32_t(key_.size());
    h.tablesBytes = tables.size();
    std::string out;
    out.reserve(sizeof h + key_.size() + tables.size() + pixelBytes);
    out.append(sizeof h, '\0');
    out += key_;
    out += tables;
    h.tablesSum = cacheChecksum(out.data() + sizeof h, key_.size() + tables.size());
    h.pixelsSum = cacheChecksum(atlas_.TexPixelsAlpha8, pixelBytes);
    std::memcpy(out.data(), &h, sizeof h);
    out.append(reinterpret_cast<const char*>(atlas_.TexPixelsAlpha8), pixelBytes);
    // A failure only means building again next time.
    kept_ = writeCacheFile(cacheFile_, out);
    return kept_ ? Built::Kept : Built::Made;
}

namespace {
InterfaceAtlas& shared() {
    static InterfaceAtlas a(cacheFolder());
    return a;
}
}  // namespace

ImFontAtlas& fontAtlas() { return shared().atlas(); }

bool dejaVuLoaded() { return shared().dejaVu(); }

void releaseAtlasPixels() { shared().releasePixels(); }

ImFont* pickFont(gui::GuiFont family, bool bold, float pixelSize) {
    InterfaceAtlas& a = shared();
    size_t f = 0;
    if (family == gui::GuiFont::Mono) f = 2;
    else if (bold) f = 1;
    for (size_t s = 0; s < kSizes.size(); ++s)
        if (kSizes[s] >= pixelSize - 0.01f) return a.font(f, s);
    return a.font(f, kSizes.size() - 1);
}

}  // namespace engine::ui::detail
