#include "engine/render/font.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fontconfig/fontconfig.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// The characters baked into every atlas: Latin-1 for the game's own texts, Latin Extended-A,
// Greek and Cyrillic for player names and ticker texts, the punctuation and currency texts use,
// and the replacement character that stands in for anything else.
struct Range {
    int first, count;
};
constexpr Range kRanges[] = {{32, 95},      {160, 96},    {0x100, 128}, {0x370, 144}, {0x400, 96},
                             {0x2013, 2},   {0x2018, 7},  {0x2022, 1},  {0x2026, 1},  {0x20AC, 1},
                             {int(Font::kReplacement), 1}};
// The first two ranges are the base: at sizes too large for everything, only they are baked.
constexpr int kBaseRanges = 2;
constexpr int kRangeCount = int(std::size(kRanges));
constexpr int glyphTotal() {
    int n = 0;
    for (const Range& r : kRanges) n += r.count;
    return n;
}
constexpr int kGlyphs = glyphTotal();

// The atlas slot of a character, or -1 when no range holds it.
int slotOf(uint32_t cp) {
    int base = 0;
    for (const Range& r : kRanges) {
        if (cp >= uint32_t(r.first) && cp < uint32_t(r.first + r.count)) return base + int(cp) - r.first;
        base += r.count;
    }
    return -1;
}

uint32_t nextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
    if (extra < 0) return Font::kReplacement;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return Font::kReplacement;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

// stb_truetype keeps a pointer to the font bytes in here, so ttf_ must not be changed once load
// has initialised it.
struct Font::Info {
    stbtt_fontinfo font;
};

struct Font::Atlas {
    TexturePtr texture;
    stbtt_packedchar chars[kGlyphs] = {};
    bool baked = false;
    bool extended = false;  // more than the base ranges were baked
};

Font::~Font() = default;

int Font::clampSize(int pixelSize) { return std::clamp(pixelSize, 6, 160); }

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warn("font not found: " + path);
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->info_ = std::make_unique<Info>();
    if (f->ttf_.size() < 12 ||
        !stbtt_InitFont(&f->info_->font, f->ttf_.data(), stbtt_GetFontOffsetForIndex(f->ttf_.data(), 0))) {
        log::warn("not a usable font: " + path);
        return nullptr;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info_->font, &asc, &desc, &gap);
    // Metrics per pixel of size, where size is the height from descender to ascender.
    float s = stbtt_ScaleForPixelHeight(&f->info_->font, 1.0f);
    // At this scale ascent_ minus descent_ is 1, descent_ being normally negative, so multiplying
    // by a pixel size gives pixels.
    f->ascent_ = float(asc) * s;
    f->descent_ = float(desc) * s;
    f->lineGap_ = float(gap) * s;
    return f;
}

std::string Font::findFile(std::string_view family, FontStyle style) {
    std::string found;
    // One configuration for the run (loading it reads every font folder's cache); fontconfig's
    // calls are not all safe from several threads at once.
    static std::mutex fcMutex;
    std::lock_guard lock(fcMutex);
    static FcConfig* config = FcInitLoadConfigAndFonts();
    if (config) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, style == FontStyle::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // Only outline fonts stb can read; bitmap faces would match a family name too.
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                std::string path(reinterpret_cast<const char*>(file));
                // stb reads TrueType and OpenType outlines, not Type 1 or bitmap files.
                std::string ext = std::filesystem::path(path).extension().string();
                if (ext == ".ttf" || ext == ".otf" || ext == ".TTF" || ext == ".OTF") found = path;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    if (!found.empty()) return found;
    // Without fontconfig's help: where distributions put DejaVu.
    std::string file(family);
    std::erase(file, ' ');
    if (style == FontStyle::Bold) file += "-Bold";
    file += ".ttf";
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/",
                            "/usr/share/fonts/dejavu-sans-fonts/"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::string(dir) + file, ec)) return std::string(dir) + file;
    }
    return {};
}

std::shared_ptr<Font> Font::builtin(FontStyle style) {
    static std::mutex m;
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    std::lock_guard lock(m);
    int i = style == FontStyle::Bold ? 1 : 0;
    if (!tried[i]) {
        tried[i] = true;
        std::string path = findFile("DejaVu Sans", style);
        if (path.empty())
            log::warn("no font found for DejaVu Sans: install fonts-dejavu-core (or any sans-serif font)");
        else
            fonts[i] = load(path);
        if (!fonts[i]) fonts[i] = std::shared_ptr<Font>(new Font());  // metrics only
    }
    return fonts[i];
}

bool Font::hasGlyph(uint32_t cp) const {
    return valid() && slotOf(cp) >= 0 && stbtt_FindGlyphIndex(&info_->font, int(cp)) != 0;
}

float Font::lineHeight(int pixelSize) const {
    return float(clampSize(pixelSize)) * (ascent_ - descent_ + lineGap_);
}

const Font::Atlas& Font::atlasFor(int pixelSize) const {
    std::lock_guard lock(mutex_);
    auto& slot = atlases_[pixelSize];
    if (slot) return *slot;
    slot = std::make_unique<Atlas>();
    Atlas& a = *slot;
    if (!valid()) return a;
    // Square atlas big enough for every glyph at this size with padding; at sizes where all of
    // them would not fit, the base ranges alone (the rest then shows the replacement).
    auto sideFor = [&](int glyphs) {
        int side = 128;
        while (side < 2048 && float(side) * float(side) < float(pixelSize + 4) * float(pixelSize + 4) * float(glyphs))
            side *= 2;
        return side;
    };
    const int baseGlyphs = kRanges[0].count + kRanges[1].count;
    // Most glyphs fill about half of their square.
    int side = sideFor(int(float(kGlyphs) * 0.6f) + 20);
    std::vector<unsigned char> alpha;
    auto pack = [&](int ranges) {
        alpha.assign(size_t(side) * size_t(side), 0);
        std::fill(std::begin(a.chars), std::end(a.chars), stbtt_packedchar{});
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr)) return false;
        stbtt_PackSetOversampling(&pc, pixelSize < 40 ? 2 : 1, 1);
        stbtt_pack_range pr[kRangeCount] = {};
        int base = 0;
        for (int r = 0; r < ranges; ++r) {
            pr[r].font_size = float(pixelSize);
            pr[r].first_unicode_codepoint_in_range = kRanges[r].first;
            pr[r].num_chars = kRanges[r].count;
            pr[r].chardata_for_range = a.chars + base;
            base += kRanges[r].count;
        }
        bool ok = stbtt_PackFontRanges(&pc, ttf_.data(), 0, pr, ranges) != 0;
        stbtt_PackEnd(&pc);
        return ok;
    };
    a.extended = pack(kRangeCount);
    if (!a.extended) {
        side = sideFor(baseGlyphs + 10);
        a.baked = pack(kBaseRanges);
    } else {
        a.baked = true;
    }
    auto tex = std::make_shared<Texture>(side, side);
    tex->name = "font atlas " + std::to_string(pixelSize);
    tex->repeat = false;
    tex->smooth = true;
    tex->alphaOnly = true;
    for (size_t i = 0; i < alpha.size(); ++i) tex->rgba[i * 4 + 3] = alpha[i];
    a.texture = std::move(tex);
    return a;
}

TexturePtr Font::atlas(int pixelSize) const { return atlasFor(clampSize(pixelSize)).texture; }

Font::Layout Font::layout(std::string_view text, int pixelSize, TextAlignment align, float lineSpacing) const {
    Layout out;
    const int size = clampSize(pixelSize);
    out.pixelSize = size;
    const Atlas* atlas = valid() ? &atlasFor(size) : nullptr;
    const float lh = lineHeight(size) * lineSpacing;
    const float baseline0 = float(size) * ascent_;

    int lines = 1;
    size_t lineStartQuad = 0;
    float x = 0, y = baseline0;
    std::vector<float> lineWidths;
    auto endLine = [&] {
        lineWidths.push_back(x);
        out.width = std::max(out.width, x);
    };
    std::vector<std::pair<size_t, size_t>> lineQuads;  // [begin, end) per line
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            endLine();
            lineQuads.push_back({lineStartQuad, out.quads.size()});
            lineStartQuad = out.quads.size();
            x = 0;
            y += lh;
            ++lines;
            continue;
        }
        if (cp == '\r') continue;
        if (atlas && atlas->baked) {
            stbtt_aligned_quad q;
            float qy = y;
            int slot = slotOf(cp);
            // Characters the atlas or the font lacks show the replacement, so that a name in an
            // unsupported script is visibly there rather than silently gone.
            if (slot >= kRanges[0].count + kRanges[1].count && !atlas->extended) slot = -1;
            if (slot >= 0 && cp > 0xFF && stbtt_FindGlyphIndex(&info_->font, int(cp)) == 0) slot = -1;
            if (slot < 0 && atlas->extended && stbtt_FindGlyphIndex(&info_->font, int(kReplacement)) != 0)
                slot = slotOf(kReplacement);
            if (slot < 0) slot = '?' - kRanges[0].first;
            stbtt_GetPackedQuad(atlas->chars, atlas->texture->width, atlas->texture->height, slot, &x, &qy, &q, 0);
            // Blanks advance without drawing.
            const stbtt_packedchar& pc = atlas->chars[slot];
            if (pc.x1 > pc.x0 && pc.y1 > pc.y0 && cp != ' ' && cp != 0xA0)
                out.quads.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
        } else {
            x += float(size) * 0.55f;  // no font file: approximate advance
        }
    }
    endLine();
    lineQuads.push_back({lineStartQuad, out.quads.size()});
    out.height = lh * float(lines - 1) + lineHeight(size);

    if (align != TextAlignment::Left)
        for (size_t l = 0; l < lineQuads.size(); ++l) {
            float shift = out.width - lineWidths[l];
            if (align == TextAlignment::Center) shift *= 0.5f;
            for (size_t q = lineQuads[l].first; q < lineQuads[l].second; ++q) {
                out.quads[q].x0 += shift;
                out.quads[q].x1 += shift;
            }
        }
    return out;
}

Vector2 Font::measure(std::string_view text, int pixelSize, float lineSpacing) const {
    Layout l = layout(text, pixelSize, TextAlignment::Left, lineSpacing);
    return {l.width, l.height};
}

// Returns the box's lower-left corner, with y growing upward. Anchor 4 is column 1, row 1, so a
// 100x40 box at (200, 100) starts at (150, 80).
Vector2 anchoredOrigin(TextAnchor anchor, Vector2 point, Vector2 size) {
    int a = static_cast<int>(anchor);
    int col = a % 3, row = a / 3;  // row 0 upper, 2 lower
    float x = point.x - size.x * 0.5f * float(col);
    float y = point.y - size.y * (1.0f - 0.5f * float(row));
    return {x, y};
}

// Relies on TextAlignment listing left, center and right in the same order as the anchor's
// columns.
TextAlignment alignmentOf(TextAnchor anchor) {
    return static_cast<TextAlignment>(static_cast<int>(anchor) % 3);
}

}  // namespace engine
