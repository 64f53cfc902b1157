// Font lookup through fontconfig, and text beyond Latin-1: drawn where the face has it, shown as
// the replacement character where it has not, never silently dropped.
#include "engine/render/font.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::Font;
using engine::FontStyle;

namespace {

bool sameGlyph(const Font::Quad& a, const Font::Quad& b) { return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1; }

Font::Quad only(const Font& f, const char* text, int size) {
    Font::Layout l = f.layout(text, size);
    EXPECT_EQ(l.quads.size(), 1u) << text;
    return l.quads.empty() ? Font::Quad{} : l.quads[0];
}

TEST(FontLookup, DejaVuIsFoundThroughFontconfigInBothWeights) {
    std::string regular = Font::findFile("DejaVu Sans"), bold = Font::findFile("DejaVu Sans", FontStyle::Bold);
    ASSERT_FALSE(regular.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(regular));
    EXPECT_NE(regular.find("DejaVu"), std::string::npos) << regular;
    EXPECT_NE(bold.find("Bold"), std::string::npos) << bold;
    EXPECT_NE(Font::findFile("DejaVu Sans Mono").find("Mono"), std::string::npos);
}

TEST(FontText, GreekAndCyrillicDrawTheirOwnGlyphsAndOtherScriptsTheReplacement) {
    auto f = Font::builtin();
    ASSERT_TRUE(f->valid());
    for (int size : {16, 48}) {
        Font::Quad question = only(*f, "?", size);
        Font::Quad replacement = only(*f, "\xEF\xBF\xBD", size);  // U+FFFD
        EXPECT_FALSE(sameGlyph(question, replacement));
        struct Case {
            const char* text;
            bool own;  // its own glyph (else the replacement)
        };
        const Case cases[] = {
            {"\xCE\xA9", true},       // Greek capital omega
            {"\xD0\x96", true},       // Cyrillic capital zhe
            {"\xC5\x81", true},       // Latin L with stroke
            {"\xE4\xB8\xAD", false},  // a CJK ideograph: not in the atlas
            {"\xF0\x9F\x8E\xAE", false},
        };
        for (const Case& c : cases) {
            Font::Quad q = only(*f, c.text, size);
            EXPECT_EQ(sameGlyph(q, replacement), !c.own) << c.text << " at " << size;
            EXPECT_FALSE(sameGlyph(q, question)) << c.text << " at " << size;
        }
        // A whole name: one quad per letter, none of them blank.
        EXPECT_EQ(f->layout("\xD0\x98\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8C", size).quads.size(), 5u);  // "Игорь"
    }
    EXPECT_TRUE(f->hasGlyph(0x3A9));
    EXPECT_FALSE(f->hasGlyph(0x4E2D));
}

TEST(FontText, TheLargestSizeStillShowsSomethingForEveryLetter) {
    auto f = Font::builtin();
    ASSERT_TRUE(f->valid());
    Font::Layout l = f->layout("A\xCE\xA9\xD0\x96", 160);
    EXPECT_EQ(l.quads.size(), 3u);
}

}  // namespace
