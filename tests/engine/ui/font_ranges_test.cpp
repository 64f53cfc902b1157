// The interface atlas holds Greek and Cyrillic for player names, and draws U+FFFD for the rest.
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/ui/detail/fonts.h"

namespace d = engine::ui::detail;

TEST(InterfaceFonts, GreekAndCyrillicHaveGlyphsAndOtherScriptsFallBackToTheReplacement) {
    ASSERT_TRUE(d::dejaVuLoaded());
    for (bool bold : {false, true}) {
        ImFont* f = d::pickFont(engine::gui::GuiFont::Sans, bold, 16);
        ASSERT_TRUE(f);
        for (ImWchar c : {ImWchar(0x3A9), ImWchar(0x3B1), ImWchar(0x416), ImWchar(0x44F), ImWchar(0x141)})
            EXPECT_TRUE(f->FindGlyphNoFallback(c)) << std::hex << c;
        EXPECT_FALSE(f->FindGlyphNoFallback(0x4E2D));
        EXPECT_EQ(f->FallbackChar, ImWchar(0xFFFD));
    }
}
