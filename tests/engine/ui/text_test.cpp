#include <gtest/gtest.h>

#include <string>

#include "engine/ui/detail/fonts.h"
#include "engine/ui/detail/text.h"

namespace d = engine::ui::detail;

namespace {

TEST(RichText, TagsChangeWeightColourAndSizeAndUnknownTagsStayVisible) {
    d::TextFormat f;
    f.size = 16;
    auto runs = d::parseRichText("<b>Hello</b>, <color=#00B0FFFF>blue</color> <size=30>big</size> <u>x</u>", f);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "Hello");
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].text, ", ");
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(runs[2].text, "blue");
    ASSERT_TRUE(runs[2].hasColor);
    EXPECT_NEAR(runs[2].color.y, 0xB0 / 255.0f, 1e-6);
    EXPECT_EQ(runs[4].text, "big");
    EXPECT_FLOAT_EQ(runs[4].size, 30);
    EXPECT_EQ(runs[5].text, " <u>x</u>");  // not a tag of ours

    EXPECT_EQ(d::plainText("<b>Hello, and welcome to Korvalin!</b>"), "Hello, and welcome to Korvalin!");
    EXPECT_EQ(d::plainText("<color=nonsense>a</color>"), "<color=nonsense>a");
    EXPECT_EQ(d::plainText("a < b > c"), "a < b > c");
    f.rich = false;
    EXPECT_EQ(d::parseRichText("<b>raw</b>", f).front().text, "<b>raw</b>");
}

TEST(RichText, WrapsAtSpacesBreaksOverlongWordsAndKeepsLineBreaks) {
    ASSERT_TRUE(d::dejaVuLoaded());
    d::TextFormat f;
    f.size = 16;
    f.wrap = true;
    float one = d::measureText("word", f, 0).x;
    ASSERT_GT(one, 10);

    // Three words in a box just wider than two: two lines, the first as wide as two words.
    float space = d::measureText("word word", f, 0).x - 2 * one;
    auto lines = d::layoutText(d::parseRichText("word word word", f), f, 2 * one + space + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].width, 2 * one + space, 0.01);
    EXPECT_NEAR(lines[1].width, one, 0.01);
    EXPECT_EQ(lines[1].pieces.front().x, 0);  // the space before the wrap is dropped

    // A word wider than the box is cut between characters, never past the box.
    lines = d::layoutText(d::parseRichText("wordwordwordword", f), f, 1.5f * one);
    EXPECT_GE(lines.size(), 3u);
    for (auto& l : lines) EXPECT_LE(l.width, 1.5f * one + 0.01f);

    // Line breaks, with an empty line counted at full height.
    f.wrap = false;
    ImVec2 s = d::measureText("a\n\nb", f, 0);
    EXPECT_FLOAT_EQ(s.y, 3 * 16);
    // Bold is wider than regular.
    d::TextFormat b = f;
    b.bold = true;
    EXPECT_GT(d::measureText("Restart", b, 0).x, d::measureText("Restart", f, 0).x);
}

}  // namespace
