/*
 * Turns tagged text into drawn glyphs in stages: parseRichText cuts the string into runs of one
 * style, layoutText splits the runs into measured pieces on lines, and measureText or drawText
 * uses those lines. Runs are views and pieces are raw pointers into the caller's string, so that
 * string must outlive them. Measuring and drawing choose the font in the same way, which keeps the
 * computed widths in step with what appears.
 */
#include "engine/ui/detail/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/ui/detail/fonts.h"

namespace engine::ui::detail {
namespace {

// Takes hex digits after '#' or a lower-case name, with or without matching quotes around the
// value. On nullopt applyTag does not accept the tag, so it stays visible in the text.
std::optional<ImVec4> parseColor(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        uint32_t x = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x, 16);
        // from_chars stops at the first character that is not a hex digit, so "12zz34" would pass
        // as 12 without the check on the end pointer.
        if (ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
        // Six digits get an opaque alpha: ff8000 becomes ff8000ff, so the shifts below suit both
        // lengths.
        if (v.size() == 6) x = (x << 8) | 0xFF;
        return ImVec4(float((x >> 24) & 0xFF) / 255.f, float((x >> 16) & 0xFF) / 255.f,
                      float((x >> 8) & 0xFF) / 255.f, float(x & 0xFF) / 255.f);
    }
    struct Named { const char* name; ImVec4 c; };
    static const Named names[] = {
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},       {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},     {"orange", {1, 0.65f, 0, 1}},  {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"magenta", {1, 0, 1, 1}},    {"purple", {0.5f, 0, 0.5f, 1}},
    };
    for (auto& n : names)
        if (v == n.name) return n.c;
    return std::nullopt;
}

// Styles open at the current point. Bold is a depth and the others are stacks, so closing an inner
// colour or size brings back the one around it.
struct TagState {
    int bold = 0;
    std::vector<ImVec4> colors;
    std::vector<float> sizes;
};

// Tries to read a tag at the start of s; returns its length or 0 when it is not a tag we know.
size_t applyTag(std::string_view s, TagState& st) {
    size_t close = s.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view tag = s.substr(1, close - 1);
    auto starts = [&](std::string_view p) { return tag.substr(0, p.size()) == p; };
    if (tag == "b") { ++st.bold; return close + 1; }
    // A closing tag with no opening one changes nothing but is still swallowed, not shown.
    if (tag == "/b") { if (st.bold > 0) --st.bold; return close + 1; }
    if (tag == "i" || tag == "/i") return close + 1;  // no italic face: shown upright
    if (tag == "/color") { if (!st.colors.empty()) st.colors.pop_back(); return close + 1; }
    if (tag == "/size") { if (!st.sizes.empty()) st.sizes.pop_back(); return close + 1; }
    if (starts("color=")) {
        auto c = parseColor(tag.substr(6));
        if (!c) return 0;
        st.colors.push_back(*c);
        return close + 1;
    }
    if (starts("size=")) {
        std::string_view n = tag.substr(5);
        int v = 0;
        auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
        // Trailing characters, as in "12px", and sizes outside 1 to 400 are refused.
        if (ec != std::errc() || p != n.data() + n.size() || v <= 0 || v > 400) return 0;
        st.sizes.push_back(float(v));
        return close + 1;
    }
    return 0;
}

ImFont* fontOf(const TextRun& r, const TextFormat& fmt) {
    return pickFont(fmt.font, r.bold, r.size);
}

float widthOf(const TextRun& r, const TextFormat& fmt, const char* b, const char* e) {
    if (b == e) return 0;
    return fontOf(r, fmt)->CalcTextSizeA(r.size, FLT_MAX, 0.0f, b, e).x;
}

// UTF-8 continuation bytes have the form 10xxxxxx. Stepping over them keeps a line break from
// splitting a character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, const TextFormat& fmt) {
    std::vector<TextRun> runs;
    TagState st;
    auto current = [&](std::string_view t) {
        TextRun r;
        r.text = t;
        r.bold = fmt.bold || st.bold > 0;
        r.hasColor = !st.colors.empty();
        if (r.hasColor) r.color = st.colors.back();
        // A size from a tag is in reference pixels, unlike fmt.size: 20 with a tagScale of 1.5
        // gives 30 on screen.
        r.size = st.sizes.empty() ? fmt.size : st.sizes.back() * fmt.tagScale;
        return r;
    };
    if (!fmt.rich) {
        runs.push_back(current(text));
        return runs;
    }
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // applyTag changes st before it is known whether text is waiting in front of the tag.
            // That text belongs to the old style, so the state is put back while its run is cut
            // and then moved on.
            TagState before = st;
            size_t n = applyTag(text.substr(i), st);
            if (n > 0) {
                TagState after = st;
                st = before;
                if (i > start) runs.push_back(current(text.substr(start, i - start)));
                st = after;
                i += n;
                start = i;
                continue;
            }
        }
        ++i;
    }
    if (start < text.size()) runs.push_back(current(text.substr(start)));
    return runs;
}

// Wraps greedily: a run is read as alternating stretches of blanks and non-blanks, and a word that
// does not fit opens a new line. The result holds at least one line, even without runs.
std::vector<TextLine> layoutText(const std::vector<TextRun>& runs, const TextFormat& fmt, float maxWidth) {
    bool wrap = fmt.wrap && maxWidth > 0;
    std::vector<TextLine> lines(1);
    float trailing = 0;  // width of spaces at the end of the current line
    auto newLine = [&] {
        lines.push_back({});
        trailing = 0;
    };
    auto add = [&](size_t run, const char* b, const char* e, float w, bool space) {
        TextLine& l = lines.back();
        // Blanks count towards the width once a word follows them. After a line of width 40 with 5
        // of trailing space the next word starts at 45; if none follows, the width stays 40 and
        // alignment ignores the blanks.
        float x = l.width + trailing;
        // Text that directly continues the last piece of the same run is merged into it, so it is
        // drawn with one call.
        if (!l.pieces.empty() && l.pieces.back().run == run && l.pieces.back().end == b) {
            l.pieces.back().end = e;
            l.pieces.back().width += w;
        } else {
            l.pieces.push_back({run, b, e, x, w});
        }
        l.height = std::max(l.height, runs[run].size);
        if (space) trailing += w;
        else {
            l.width = x + w;
            trailing = 0;
        }
    };
    for (size_t ri = 0; ri < runs.size(); ++ri) {
        const TextRun& r = runs[ri];
        const char* p = r.text.data();
        const char* end = p + r.text.size();
        while (p < end) {
            if (*p == '\n') {
                // The newline counts for the height of the line it ends, so a blank line is as
                // high as its run.
                lines.back().height = std::max(lines.back().height, r.size);
                newLine();
                ++p;
                continue;
            }
            bool space = *p == ' ' || *p == '\t';
            const char* q = p;
            while (q < end && *q != '\n' && ((*q == ' ' || *q == '\t') == space)) ++q;
            float w = widthOf(r, fmt, p, q);
            if (space) {
                // Spaces that would start a wrapped line are dropped.
                if (!(wrap && lines.size() > 1 && lines.back().pieces.empty())) add(ri, p, q, w, true);
                p = q;
                continue;
            }
            TextLine& l = lines.back();
            if (wrap && l.width + trailing + w > maxWidth && !l.pieces.empty()) {
                newLine();
            }
            if (wrap && w > maxWidth) {
                // A word wider than the box is broken between characters.
                const char* s = p;
                while (s < q) {
                    const char* c = s;
                    float used = lines.back().width;
                    const char* last = s;
                    while (c < q) {
                        const char* n = c + 1;
                        while (n < q && isContinuation(*n)) ++n;
                        // The test on last lets at least one character through, or a box narrower
                        // than a character would loop forever. With a width of 50 and characters
                        // of 20, two fit per line.
                        if (used + widthOf(r, fmt, s, n) > maxWidth && last > s) break;
                        last = n;
                        c = n;
                    }
                    add(ri, s, last, widthOf(r, fmt, s, last), false);
                    s = last;
                    if (s < q) newLine();
                }
            } else {
                add(ri, p, q, w, false);
            }
            p = q;
        }
    }
    // A line that nothing touched, from empty text or after a final newline, gets the base size.
    // An empty string therefore measures one line high.
    for (auto& l : lines)
        if (l.height <= 0) l.height = fmt.size;
    return lines;
}

ImVec2 measureText(std::string_view text, const TextFormat& fmt, float maxWidth) {
    auto runs = parseRichText(text, fmt);
    auto lines = layoutText(runs, fmt, maxWidth);
    ImVec2 s(0, 0);
    for (auto& l : lines) {
        s.x = std::max(s.x, l.width);
        s.y += l.height;
    }
    return s;
}

void drawText(ImDrawList* dl, const ImRect& box, std::string_view text, const TextFormat& fmt) {
    if (text.empty() || fmt.color.w <= 0) return;
    auto runs = parseRichText(text, fmt);
    auto lines = layoutText(runs, fmt, box.GetWidth());
    float total = 0;
    for (auto& l : lines) total += l.height;
    // The anchor is read as a 3 by 3 grid, row by row: value 5 gives column 2 and row 1, so right
    // and middle. The order of the enum has to match.
    int col = int(fmt.alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = int(fmt.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    float y = box.Min.y;
    if (row == 1) y = box.Min.y + (box.GetHeight() - total) * 0.5f;
    if (row == 2) y = box.Max.y - total;
    for (auto& l : lines) {
        float x = box.Min.x;
        if (col == 1) x = box.Min.x + (box.GetWidth() - l.width) * 0.5f;
        if (col == 2) x = box.Max.x - l.width;
        for (auto& p : l.pieces) {
            const TextRun& r = runs[p.run];
            // A tag's colour replaces the text colour but is multiplied by its alpha, so coloured
            // words fade together with a disabled control.
            ImVec4 c = r.hasColor ? ImVec4(r.color.x, r.color.y, r.color.z, r.color.w * fmt.color.w) : fmt.color;
            ImVec2 at(std::floor(x + p.x), std::floor(y + l.height - r.size));
            dl->AddText(fontOf(r, fmt), r.size, at, ImGui::ColorConvertFloat4ToU32(c), p.begin, p.end);
        }
        y += l.height;
    }
}

// Uses a default TextFormat, which has rich text on, and joins what is left once the tags are cut
// out.
std::string plainText(std::string_view text) {
    TextFormat fmt;
    std::string out;
    for (auto& r : parseRichText(text, fmt)) out += r.text;
    return out;
}

}  // namespace engine::ui::detail
