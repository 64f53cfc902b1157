/*
 * Turns numbers and texts into label text. formatText walks the format once from left to right,
 * splits each placeholder into index, alignment and number format, and passes the chosen argument
 * to formatOne. That tries the letters D, F and N, then a digit pattern, and falls back on toText.
 * Fixed decimals come from fixedAbs without a sign, so its callers add the minus themselves once
 * they know the rounded digits are not all zero.
 */
#include "game/state/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace game {

namespace {

template <class F>
std::string shortestFloat(F f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    F a = std::fabs(f);
    // Zero needs its own test because it lies below the lower bound and would otherwise be written
    // with an exponent.
    bool full = a == 0 || (a >= F(1e-5) && a < F(1e15));
    auto r = std::to_chars(buf, buf + sizeof buf, f,
                           full ? std::chars_format::fixed : std::chars_format::scientific);
    std::string s(buf, r.ptr);
    if (s == "-0") s = "0";
    return s;
}

// Expects bare digits, without sign or decimals. A comma follows a digit when the count still to
// come is a multiple of three, so "1234567" gets one with six left and one with three left:
// "1,234,567".
std::string groupThousands(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<size_t>(i)];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// |value| with `decimals` decimals, rounded half away from zero; the sign is handled by the caller.
std::string fixedAbs(double value, int decimals) {
    char buf[400];
    // to_chars rounds to nearest-even on the exact binary value; nudge halves away from zero
    // the way people write them (2.5 -> 3, 0.125 -> 0.13 as far as the binary value allows).
    double scale = std::pow(10.0, decimals);
    double a = std::fabs(value);
    // Near 9e15 neighbouring doubles are about one apart, so no half is left to round, and larger
    // values go to to_chars unchanged.
    if (a * scale < 9e15) a = std::round(a * scale) / scale;
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

bool isNumeric(const FormatArg& a) { return !std::holds_alternative<std::string>(a.v); }

// Integers beyond 2^53 can lose their last digits here. That affects F, N and digit patterns but
// not D, which works on the integer itself.
double asDouble(const FormatArg& a) {
    if (auto* i = std::get_if<int64_t>(&a.v)) return static_cast<double>(*i);
    if (auto* f = std::get_if<float>(&a.v)) return *f;
    if (auto* d = std::get_if<double>(&a.v)) return *d;
    return 0;
}

// The digit count after a standard format letter: 0..99, or -1 when it is not a count.
int parseCount(std::string_view s) {
    int n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be consumed, so "2x" is refused as well as "-3" and "100".
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || n < 0 || n > 99) return -1;
    return n;
}

// Digit patterns: '0' and '#' digits with at most one '.'.
std::optional<std::string> customDigits(double value, std::string_view pat) {
    size_t dot = pat.find('.');
    std::string_view ip = pat.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view{} : pat.substr(dot + 1);
    // Any other character, a second '.' included, yields nullopt, and formatOne then prints the
    // plain form.
    for (char c : ip)
        if (c != '0' && c != '#') return std::nullopt;
    for (char c : fp)
        if (c != '0' && c != '#') return std::nullopt;
    if (ip.empty() && fp.empty()) return std::nullopt;
    int minInt = 0;
    for (char c : ip) minInt += c == '0';
    int minFrac = 0, maxFrac = static_cast<int>(fp.size());
    // Only the zeros before the first '#' are compulsory decimals. "0.0#" needs one and allows
    // two, so 2 becomes "2.0" and 2.25 stays "2.25".
    for (char c : fp) {
        if (c != '0') break;
        ++minFrac;
    }
    std::string s = fixedAbs(value, maxFrac);
    std::string intPart = s.substr(0, s.find('.'));
    std::string frac = s.find('.') == std::string::npos ? "" : s.substr(s.find('.') + 1);
    while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
    // A pattern without a '0' before the point drops a lone zero: 0.5 under "#.##" gives ".5". If
    // nothing at all is left, as for 0 under "#", the text becomes "0" below.
    if (intPart == "0" && minInt == 0) intPart.clear();
    while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
    std::string out = intPart;
    if (!frac.empty()) out += "." + frac;
    if (out.empty()) out = "0";
    // Tested after rounding, so -0.04 under "0.0" shows "0.0" and not "-0.0".
    bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

std::string formatOne(const FormatArg& a, std::string_view spec) {
    // Booleans count as texts here because FormatArg stores them as "True" or "False".
    if (spec.empty() || !isNumeric(a)) return toText(a);
    char kind = spec[0];
    int count = spec.size() > 1 ? parseCount(spec.substr(1)) : -2;  // -2: no count given
    bool countOk = count != -1;
    if ((kind == 'D' || kind == 'd') && countOk) {
        auto* i = std::get_if<int64_t>(&a.v);
        if (!i) return toText(a);
        // Negating the smallest int64_t directly would overflow, so one is added before the
        // negation and given back in unsigned arithmetic: -5 becomes 4, then 5. The sign goes on
        // after padding, so -5 under "D3" gives "-005".
        std::string digits = std::to_string(*i < 0 ? -(*i + 1) + uint64_t{1} : uint64_t(*i));
        while (static_cast<int>(digits.size()) < count) digits.insert(digits.begin(), '0');
        return (*i < 0 ? "-" : "") + digits;
    }
    double v = asDouble(a);
    if ((kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n') && countOk) {
        if (!std::isfinite(v)) return toText(a);
        std::string s = fixedAbs(v, count >= 0 ? count : 2);
        if (kind == 'N' || kind == 'n') {
            // Only the part before the point is grouped: 1234.5 under "N" becomes "1234.50" and
            // then "1,234.50".
            size_t dot = s.find('.');
            s = groupThousands(s.substr(0, dot)) + (dot == std::string::npos ? "" : s.substr(dot));
        }
        bool zero = s.find_first_not_of("0.,") == std::string::npos;
        return (v < 0 && !zero ? "-" : "") + s;
    }
    if (std::isfinite(v))
        if (auto c = customDigits(v, spec)) return *c;
    return toText(a);
}

}  // namespace

std::string toText(const FormatArg& a) {
    if (auto* i = std::get_if<int64_t>(&a.v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a.v)) return shortestFloat(*f);
    if (auto* d = std::get_if<double>(&a.v)) return shortestFloat(*d);
    return std::get<std::string>(a.v);
}

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args) {
    std::vector<const FormatArg*> list;
    for (auto& a : args) list.push_back(&a);
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            out += '}';
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        std::string_view inner = format.substr(i + 1, close - i - 1);
        std::string_view spec;
        // The number format is split off before the comma is looked for, so a comma after the
        // colon is not taken for an alignment.
        if (size_t colon = inner.find(':'); colon != std::string_view::npos) {
            spec = inner.substr(colon + 1);
            inner = inner.substr(0, colon);
        }
        int align = 0;
        bool ok = true;
        if (size_t comma = inner.find(','); comma != std::string_view::npos) {
            std::string_view a = inner.substr(comma + 1);
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            auto r = std::from_chars(a.data(), a.data() + a.size(), align);
            // The limit bounds how much padding a format can ask for; "{0,5000}" is copied out as
            // written.
            ok = r.ec == std::errc() && r.ptr == a.data() + a.size() && std::abs(align) <= 1000;
            inner = inner.substr(0, comma);
        }
        while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
        size_t index = 0;
        auto r = std::from_chars(inner.data(), inner.data() + inner.size(), index);
        ok = ok && !inner.empty() && r.ec == std::errc() && r.ptr == inner.data() + inner.size() &&
             index < list.size();
        if (!ok) {
            out.append(format.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        std::string text = formatOne(*list[index], spec);
        size_t width = static_cast<size_t>(std::abs(align));
        if (text.size() < width) {
            std::string pad(width - text.size(), ' ');
            // A positive width pads on the left: 42 under "{0,5}" gets three spaces before it,
            // under "{0,-5}" three after. Width counts bytes, so a multi-byte character uses up
            // more than one.
            text = align > 0 ? pad + text : text + pad;
        }
        out += text;
        i = close + 1;
    }
    return out;
}

}  // namespace game
