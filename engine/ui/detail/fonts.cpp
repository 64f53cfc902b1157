#include "engine/ui/detail/fonts.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/core/log.h"
#include "engine/render/font.h"

namespace engine::ui::detail {
namespace {

// Reference sizes of the atlas: the layout scale goes up to about 1.7 and titles are larger, so the
// steps cover 10 to 48 pixels with little blur when scaling down.
constexpr std::array<float, 6> kSizes = {12, 16, 21, 28, 36, 48};

// Looked up through fontconfig, so any distribution's files are found; DejaVu is preferred and
// fontconfig's closest match stands in where it is not installed.
struct Family {
    const char* name;
    gui::GuiFont family;
    bool bold;
};
constexpr std::array<Family, 3> kFamilies = {{
    {"DejaVu Sans", gui::GuiFont::Sans, false},
    {"DejaVu Sans", gui::GuiFont::Sans, true},
    {"DejaVu Sans Mono", gui::GuiFont::Mono, false},
}};

struct Atlas {
    ImFontAtlas atlas;
    std::array<std::array<ImFont*, kSizes.size()>, kFamilies.size()> fonts{};
    bool dejaVu = false;
};

// Latin-1 plus the punctuation, currency and arrows that texts of the game use, Latin Extended-A,
// Greek and Cyrillic for player names, and U+FFFD, which ImGui then draws for anything else.
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2010, 0x2044,
                           0x20AC, 0x20AC, 0x2190, 0x2195, 0x25B2, 0x25BC, 0xFFFD, 0xFFFD, 0};

Atlas& build() {
    static Atlas a;
    static std::once_flag once;
    std::call_once(once, [] {
        a.atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
        bool all = true;
        for (size_t f = 0; f < kFamilies.size(); ++f) {
            std::string path = Font::findFile(kFamilies[f].name, kFamilies[f].bold ? FontStyle::Bold : FontStyle::Normal);
            std::error_code ec;
            bool exists = !path.empty() && std::filesystem::is_regular_file(path, ec);
            if (exists) log::info(std::string("interface font: ") + path);
            all = all && exists;
            for (size_t s = 0; s < kSizes.size(); ++s) {
                ImFontConfig cfg;
                cfg.OversampleH = 2;
                cfg.OversampleV = 1;
                cfg.PixelSnapH = false;
                ImFont* font = nullptr;
                if (exists) font = a.atlas.AddFontFromFileTTF(path.c_str(), kSizes[s], &cfg, kRanges);
                if (!font) {
                    ImFontConfig def;
                    def.SizePixels = kSizes[s];
                    font = a.atlas.AddFontDefault(&def);
                }
                a.fonts[f][s] = font;
            }
        }
        a.dejaVu = all;
        if (!all) log::warn("interface: no DejaVu (or other outline) font found through fontconfig, using the built-in font");
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        a.atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    });
    return a;
}

}  // namespace

ImFontAtlas& fontAtlas() { return build().atlas; }

bool dejaVuLoaded() { return build().dejaVu; }

ImFont* pickFont(gui::GuiFont family, bool bold, float pixelSize) {
    Atlas& a = build();
    size_t f = 0;
    if (family == gui::GuiFont::Mono) f = 2;
    else if (bold) f = 1;
    for (size_t s = 0; s < kSizes.size(); ++s)
        if (kSizes[s] >= pixelSize - 0.01f) return a.fonts[f][s];
    return a.fonts[f].back();
}

}  // namespace engine::ui::detail
