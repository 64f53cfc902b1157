#pragma once
// Text of the interface: rich-text tags (<b>, <i>, <color=#rrggbb[aa]> or a colour name,
// <size=n>), line breaks, word wrapping and alignment in a box. Unknown tags are shown as written.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/skin.h"

namespace engine::ui::detail {

struct TextFormat {
    gui::GuiFont font = gui::GuiFont::Sans;
    float size = 14;  // pixels on screen
    bool bold = false;
    ImVec4 color{1, 1, 1, 1};
    gui::TextAnchor alignment = gui::TextAnchor::UpperLeft;
    bool wrap = false;
    bool rich = true;
    float tagScale = 1;  // screen pixels per reference pixel, for <size=n>
};

struct TextRun {
    std::string_view text;
    bool bold = false;
    bool hasColor = false;
    ImVec4 color;
    float size = 0;  // pixels
};

struct TextPiece {
    size_t run;
    const char* begin;
    const char* end;
    float x, width;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;   // without trailing spaces
    float height = 0;
};

std::vector<TextRun> parseRichText(std::string_view text, const TextFormat& fmt);
// maxWidth <= 0 or fmt.wrap false: lines break only at '\n'.
std::vector<TextLine> layoutText(const std::vector<TextRun>& runs, const TextFormat& fmt, float maxWidth);
ImVec2 measureText(std::string_view text, const TextFormat& fmt, float maxWidth);
// Draws the text aligned in box (wrapped to its width when fmt.wrap).
void drawText(ImDrawList* dl, const ImRect& box, std::string_view text, const TextFormat& fmt);
// Text without its tags (for labels of controls, where a press names the visible text).
std::string plainText(std::string_view text);

}  // namespace engine::ui::detail
