/*
 * Turns a TrueType file into glyph atlases and lays text out as textured quads. load reads the
 * file and its metrics; layout decodes UTF-8, fetches the atlas for the clamped size and advances
 * a pen glyph by glyph, with y growing downward. Atlases are baked on first use and cached per
 * size under a mutex. Without a baked atlas, layout still yields approximate sizes but no quads.
 */
#include "engine/render/font.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Printable ASCII and Latin-1: every text the game shows.
constexpr int kFirstA = 32, kCountA = 95;
constexpr int kFirstB = 160, kCountB = 96;

// Expects i to be inside s and always consumes at least one byte, so the loop in layout ends. "é"
// is C3 A9: the lead byte leaves 3, and (3 << 6) | 0x29 gives 233. A malformed sequence becomes
// '?', and the byte that broke it is left for the next call.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// Must match the order in which atlasFor packs its ranges: 'A' (65) is slot 33 and "é" (233) is
// slot 95 + 233 - 160 = 168. Anything outside both ranges shows as '?'.
int glyphSlot(uint32_t cp) {
    if (cp >= uint32_t(kFirstA) && cp < uint32_t(kFirstA + kCountA)) return int(cp) - kFirstA;
    if (cp >= uint32_t(kFirstB) && cp < uint32_t(kFirstB + kCountB)) return kCountA + int(cp) - kFirstB;
    return '?' - kFirstA;
}

}  // namespace

// stb_truetype keeps a pointer to the font bytes in here, so ttf_ must not be changed once load
// has initialised it.
struct Font::Info {
    stbtt_fontinfo font;
};

struct Font::Atlas {
    TexturePtr texture;
    stbtt_packedchar chars[kCountA + kCountB];
    bool baked = false;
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

std::shared_ptr<Font> Font::builtin(FontStyle style) {
    static std::mutex m;
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    std::lock_guard lock(m);
    int i = style == FontStyle::Bold ? 1 : 0;
    if (!tried[i]) {
        // Set before loading, so a missing file is tried and logged once per style, not on each
        // call.
        tried[i] = true;
        fonts[i] = load(i ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                          : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!fonts[i]) fonts[i] = std::shared_ptr<Font>(new Font());  // metrics only
    }
    return fonts[i];
}

float Font::lineHeight(int pixelSize) const {
    return float(clampSize(pixelSize)) * (ascent_ - descent_ + lineGap_);
}

// Expects a size already clamped, as both callers pass it. The lock is held while baking, so a
// second thread asking for the same size waits for the finished atlas. A failed bake is cached too
// and not repeated.
const Font::Atlas& Font::atlasFor(int pixelSize) const {
    std::lock_guard lock(mutex_);
    auto& slot = atlases_[pixelSize];
    if (slot) return *slot;
    slot = std::make_unique<Atlas>();
    Atlas& a = *slot;
    if (!valid()) return a;
    // Square atlas big enough for every glyph at this size with padding.
    int side = 128;
    // Size 20 needs 24 * 24 * 200 = 115200 pixels, so the side doubles from 128 to 512. Size 160
    // would need more than 2048 squared and stops at that limit.
    while (side < 2048 && float(side) * float(side) < float(pixelSize + 4) * float(pixelSize + 4) * 200.0f)
        side *= 2;
    std::vector<unsigned char> alpha(size_t(side) * size_t(side));
    stbtt_pack_context pc;
    if (stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr)) {
        stbtt_PackSetOversampling(&pc, pixelSize < 40 ? 2 : 1, 1);
        stbtt_pack_range ranges[2] = {};
        ranges[0].font_size = float(pixelSize);
        ranges[0].first_unicode_codepoint_in_range = kFirstA;
        ranges[0].num_chars = kCountA;
        ranges[0].chardata_for_range = a.chars;
        ranges[1].font_size = float(pixelSize);
        ranges[1].first_unicode_codepoint_in_range = kFirstB;
        ranges[1].num_chars = kCountB;
        ranges[1].chardata_for_range = a.chars + kCountA;
        // Counts as baked only when every glyph was packed; otherwise layout falls back to
        // approximate advances.
        a.baked = stbtt_PackFontRanges(&pc, ttf_.data(), 0, ranges, 2) != 0;
        stbtt_PackEnd(&pc);
    }
    auto tex = std::make_shared<Texture>(side, side);
    tex->name = "font atlas " + std::to_string(pixelSize);
    tex->repeat = false;
    tex->smooth = true;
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
            const int slot = glyphSlot(cp);
            stbtt_GetPackedQuad(atlas->chars, atlas->texture->width, atlas->texture->height, slot, &x, &qy, &q, 0);
            // Blanks advance without drawing.
            const stbtt_packedchar& pc = atlas->chars[slot];
            if (pc.x1 > pc.x0 && pc.y1 > pc.y0 && cp != ' ' && cp != 0xA0)
                out.quads.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
        } else {
            x += float(size) * 0.55f;  // no font file: approximate advance
        }
    }
    // The last line has no newline to close it. Closing it here gives even empty text one width
    // and one quad range, and the alignment loop relies on both lists having equal length.
    endLine();
    lineQuads.push_back({lineStartQuad, out.quads.size()});
    // lineSpacing stretches only the steps between lines: two lines of natural height 20 at
    // spacing 1.5 take 30 + 20 = 50.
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
