#pragma once
// Composite formatting for label texts set in scenes: "{0}", "{1}", ... are filled with the
// arguments, "{0:00}" pads a number with zeros, "{0,5}" / "{0,-5}" align it in a field, "{{" and
// "}}" stand for literal braces.
//
// Text forms, chosen so labels read naturally:
// - booleans: "True" / "False";
// - floats: the shortest text that reads back as the same 32-bit float ("0.7", "1", "2.25"),
//   written out in full between 1e-5 and 1e15 and in exponent form ("1e+20") outside;
// - number formats after the colon: "D<n>" (ints: at least n digits), "F<n>" (n decimals, default
//   2), "N<n>" (like F with thousands separators), and digit patterns of '0' (a digit always
//   shown), '#' (a digit shown when needed) and one '.' ("00", "0.0", "#.##"). Texts ignore
//   number formats; an unknown format prints the plain form.
// - A placeholder whose index has no argument, or that is not closed, is kept as written so that
//   a mistake in a scene's format shows on screen instead of breaking the label.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace game {

struct FormatArg {
    std::variant<int64_t, float, double, std::string> v;

    FormatArg(bool b) : v(std::string(b ? "True" : "False")) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    FormatArg(I i) : v(static_cast<int64_t>(i)) {}
    FormatArg(float f) : v(f) {}
    FormatArg(double d) : v(d) {}
    FormatArg(std::string s) : v(std::move(s)) {}
    FormatArg(std::string_view s) : v(std::string(s)) {}
    FormatArg(const char* s) : v(std::string(s)) {}
};

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args);

// The plain text form of a value, as formatText writes "{0}".
std::string toText(const FormatArg& a);

}  // namespace game
