/*
 * Pins down the texts formatText makes from a pattern and a list of arguments. A placeholder's
 * index picks the argument, a width after a comma pads it, and the part after a colon sets the
 * number format.
 */
#include "game/state/format.h"

#include <gtest/gtest.h>

#include <limits>

using game::formatText;

TEST(FormatText, FillsPlaceholdersLikeLabelsExpect) {
    struct Case { std::string got, expected; };
    // Halves round away from zero: 2.25 with one decimal gives 2.3, and 2.5 with none gives 3. A
    // negative number that rounds to zero loses its sign, as -0.04 does. A placeholder without a
    // matching argument or closing brace stays as written, while an unknown format such as Q9
    // falls back to the plain value.
    const Case cases[] = {
        {formatText("{0}", {5}), "5"},
        {formatText("Exp: {0}", {-12}), "Exp: -12"},
        {formatText("{0:00}", {5}), "05"},
        {formatText("{0:00}", {123}), "123"},
        {formatText("{0:D3}", {-7}), "-007"},
        {formatText("{0}:{1:00}:{2:00}", {1, 2, 5}), "1:02:05"},
        {formatText("{2}{1}{0}", {"a", "b", "c"}), "cba"},
        {formatText("{0}", {0.7f}), "0.7"},
        {formatText("{0}", {1.0f}), "1"},
        {formatText("{0}", {-2.25f}), "-2.25"},
        {formatText("{0}", {100000.0f}), "100000"},
        {formatText("{0}", {1e20f}), "1e+20"},
        {formatText("{0}", {std::numeric_limits<float>::quiet_NaN()}), "NaN"},
        {formatText("{0:0.0}", {2.25f}), "2.3"},
        {formatText("{0:0.00}", {3}), "3.00"},
        {formatText("{0:#.##}", {0.5}), ".5"},
        {formatText("{0:0.#}", {-0.04}), "0"},
        {formatText("{0:F2}", {3.14159}), "3.14"},
        {formatText("{0:F0}", {2.5}), "3"},
        {formatText("{0:N0}", {1234567}), "1,234,567"},
        {formatText("{0:N1}", {-1234.56}), "-1,234.6"},
        {formatText("{0}", {true}), "True"},
        {formatText("Music {0}", {false}), "Music False"},
        {formatText("{0:00}", {"text"}), "text"},  // texts ignore number formats
        {formatText("[{0,5}]", {42}), "[   42]"},
        {formatText("[{0,-4}]", {"ab"}), "[ab  ]"},
        {formatText("{{{0}}}", {1}), "{1}"},
        {formatText("{1} missing", {1}), "{1} missing"},
        {formatText("{x} and {0", {1}), "{x} and {0"},
        {formatText("{0:Q9}", {7}), "7"},
        {formatText("no placeholders", {}), "no placeholders"},
    };
    // Cases count from 0, so case 4 is the D3 row.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}
