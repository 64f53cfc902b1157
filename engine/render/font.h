#pragma once
// Fonts rasterised into atlas textures on the CPU, and text layout. Screen texts, 3D texts and
// hit tests all measure through here, so the headless game lays out text exactly as it is drawn.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };
enum class FontStyle { Normal, Bold };

class Font {
public:
    // One glyph of laid-out text. Pixels, origin at the top-left of the text block, y downward.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    struct Layout {
        std::vector<Quad> quads;
        float width = 0, height = 0;   // the block: widest line, lines times line height
        int pixelSize = 0;             // of the atlas the texture coordinates refer to
    };

    ~Font();
    // Loads a TrueType file; nullptr (and a log line) when it cannot be read.
    static std::shared_ptr<Font> load(const std::string& path);
    // The game's face (DejaVu Sans, found by findFile). When no file is found, text still lays
    // out with approximate metrics but draws nothing.
    static std::shared_ptr<Font> builtin(FontStyle style = FontStyle::Normal);
    // The file of the installed font closest to the family ("DejaVu Sans", "DejaVu Sans Mono"), as
    // fontconfig matches it on any distribution; then the usual DejaVu folders; "" when neither
    // has one.
    static std::string findFile(std::string_view family, FontStyle style = FontStyle::Normal);
    // The character drawn for one the font has no glyph for (U+FFFD, or '?' without one).
    static constexpr uint32_t kReplacement = 0xFFFD;
    // Whether the laid-out text can show the character itself (false: the replacement stands in).
    bool hasGlyph(uint32_t codepoint) const;

    bool valid() const { return !ttf_.empty(); }
    // Text is UTF-8; '\n' breaks lines. Sizes are clamped to 6..160 pixels.
    Layout layout(std::string_view text, int pixelSize, TextAlignment align = TextAlignment::Left,
                  float lineSpacing = 1.0f) const;
    Vector2 measure(std::string_view text, int pixelSize, float lineSpacing = 1.0f) const;
    float lineHeight(int pixelSize) const;
    // The atlas of one size (baked on first use); empty for an invalid font.
    TexturePtr atlas(int pixelSize) const;

    static int clampSize(int pixelSize);

private:
    struct Atlas;
    Font() = default;
    const Atlas& atlasFor(int pixelSize) const;

    std::vector<unsigned char> ttf_;
    struct Info;
    std::unique_ptr<Info> info_;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;  // per pixel of size
    mutable std::mutex mutex_;
    mutable std::map<int, std::unique_ptr<Atlas>> atlases_;
};
using FontPtr = std::shared_ptr<Font>;

// Where a block of the given size sits, given the anchor point: its bottom-left corner, in pixels
// from the bottom-left of the screen.
Vector2 anchoredOrigin(TextAnchor anchor, Vector2 point, Vector2 size);
TextAlignment alignmentOf(TextAnchor anchor);

}  // namespace engine
