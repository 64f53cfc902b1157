/*
 * Turns JSON text into Value trees and trees back into text. parse() makes one forward pass with a
 * recursive-descent Parser: document() reads a single value, and object() and array() call value()
 * again for what they hold. The parser's methods share one position and one line count, and any
 * break in the grammar throws ParseError with the line reached. dump() goes the other way, with
 * write() walking the tree and appending to one string. Both directions check text with
 * utf8SequenceLength().
 */
#include "engine/core/json.h"

#include <unordered_set>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine::json {

// Searches from the front, so the first of two equal keys wins. The pointer leads into the
// object's own vector, so adding a key later may leave it dangling.
const Value* Value::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : asObject())
        if (k == key) return &v;
    return nullptr;
}

// A value of another kind is dropped and becomes an empty object first. Replacing a key keeps its
// place in the order; a new key goes last.
void Value::set(const std::string& key, Value v) {
    if (!isObject()) v_ = Object{};
    for (auto& [k, old] : asObject())
        if (k == key) { old = std::move(v); return; }
    asObject().emplace_back(key, std::move(v));
}

// A key added twice stays twice, and parse() would refuse the dumped text as a duplicate key.
void Value::add(std::string key, Value v) {
    if (!isObject()) v_ = Object{};
    asObject().emplace_back(std::move(key), std::move(v));
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view t) : s_(t) {}

    // Space is skipped again after the value so that a trailing newline is accepted while a second
    // value is not.
    Value document() {
        skipSpace();
        Value v = value(0);
        skipSpace();
        if (i_ != s_.size()) fail("unexpected text after the end of the document");
        return v;
    }

private:
    // Bounds the recursion, and with it the stack that hostile or broken text can use up. The
    // outermost value has depth 0, so a value at depth 64 is read and one at depth 65 throws.
    static constexpr int kMaxDepth = 64;

    [[noreturn]] void fail(const std::string& what) { throw ParseError(line_, "line " + std::to_string(line_) + ": " + what); }

    // The one place that counts lines. That is enough because string() refuses raw control
    // characters, so a newline can only be passed here.
    void skipSpace() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') ++line_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++i_;
            else break;
        }
    }
    bool eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) { ++i_; return true; }
        return false;
    }
    void expect(char c, const char* what) {
        skipSpace();
        if (!eat(c)) fail(std::string("expected ") + what);
    }

    Value value(int depth) {
        if (depth > kMaxDepth) fail("nesting too deep");
        skipSpace();
        if (i_ >= s_.size()) fail("unexpected end of the document");
        // Taken before the value is read, since an object or array moves line_ on to its closing
        // bracket.
        int line = line_;
        Value v;
        char c = s_[i_];
        if (c == '{') v = object(depth);
        else if (c == '[') v = array(depth);
        else if (c == '"') v = Value(string());
        else if (c == 't' || c == 'f' || c == 'n') v = literal();
        else if (c == '-' || (c >= '0' && c <= '9')) v = number();
        else fail(std::string("unexpected character '") + c + "'");
        // Set last, because the assignments above replace the whole Value, its line included.
        v.line = line;
        return v;
    }

    Value object(int depth) {
        ++i_;
        Object o;
        skipSpace();
        if (eat('}')) return Value(std::move(o));
        // Keys seen so far, so that a large object is checked in linear time, not quadratic.
        std::unordered_set<std::string> keys;
        for (;;) {
            skipSpace();
            // Also reached after a comma, so a trailing comma as in {"a":1,} fails here.
            if (i_ >= s_.size() || s_[i_] != '"') fail("expected a quoted key");
            std::string k = string();
            if (!keys.insert(k).second) fail("duplicate key \"" + k + "\"");
            expect(':', "':' after a key");
            o.emplace_back(std::move(k), value(depth + 1));
            skipSpace();
            if (eat('}')) break;
            if (!eat(',')) fail("expected ',' or '}' in an object");
        }
        return Value(std::move(o));
    }

    Value array(int depth) {
        ++i_;
        Array a;
        skipSpace();
        if (eat(']')) return Value(std::move(a));
        for (;;) {
            // After a comma a value must follow: in [1,] value() meets the ']' and fails.
            a.push_back(value(depth + 1));
            skipSpace();
            if (eat(']')) break;
            if (!eat(',')) fail("expected ',' or ']' in an array");
        }
        return Value(std::move(a));
    }

    Value literal() {
        auto word = [&](std::string_view w) {
            // Compares only as many characters as the word has. In "truex" the word is taken and
            // the x is left for the caller, which refuses it.
            if (s_.substr(i_, w.size()) == w) { i_ += w.size(); return true; }
            return false;
        };
        if (word("true")) return Value(true);
        if (word("false")) return Value(false);
        if (word("null")) return Value();
        fail("unknown literal");
    }

    // Walks the JSON number grammar first and converts afterwards, so forms the grammar lacks
    // never reach from_chars.
    Value number() {
        size_t start = i_;
        eat('-');
        // A leading zero stands alone: in "01" the number ends after the 0, and the caller then
        // fails on the 1.
        if (eat('0')) {
        } else if (i_ < s_.size() && s_[i_] >= '1' && s_[i_] <= '9') {
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        } else fail("malformed number");
        if (eat('.')) {
            if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) fail("malformed number");
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (!eat('+')) eat('-');
            if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) fail("malformed number");
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        }
        double d = 0;
        auto r = std::from_chars(s_.data() + start, s_.data() + i_, d);
        // A number too large for a double, such as 1e999, is an error here and does not become
        // infinity.
        if (r.ec != std::errc() || !std::isfinite(d)) fail("number out of range");
        return Value(d);
    }

    // Appends one code point as one to four bytes: U+20AC falls in the three-byte range and gives
    // E2 82 AC. string() passes no surrogates and nothing above U+10FFFF.
    static void utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        }
    }
    uint32_t hex4() {
        // Checked once for all four digits, so the loop can index without a test of its own.
        if (i_ + 4 > s_.size()) fail("short \\u escape");
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= uint32_t(c - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }

    std::string string() {
        ++i_;  // opening quote
        std::string out;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated string");
            char c = s_[i_++];
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Bytes that are not UTF-8 read as U+FFFD, as they are written: otherwise two
                // keys that differ only there would be written as one key twice.
                const size_t n = utf8SequenceLength(s_, i_ - 1);
                // Only the one bad byte is consumed, so each invalid byte gives its own U+FFFD.
                if (n == 0) out += "\xEF\xBF\xBD";
                else out.append(s_.substr(i_ - 1, n));
                // i_ already stands past the first byte, so just the remaining n - 1 are skipped.
                if (n > 1) i_ += n - 1;
                continue;
            }
            if (c != '\\') { out += c; continue; }
            if (i_ >= s_.size()) fail("unterminated string");
            char e = s_[i_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = hex4();
                    // Code points past U+FFFF are written as two escapes, a high surrogate and
                    // then a low one; either without the other is refused.
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        if (!(eat('\\') && eat('u'))) fail("lone surrogate");
                        uint32_t lo = hex4();
                        if (lo < 0xDC00 || lo > 0xDFFF) fail("lone surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone surrogate");
                    utf8(out, cp);
                    break;
                }
                default: fail("unknown escape");
            }
        }
        return out;
    }

    std::string_view s_;
    size_t i_ = 0;
    int line_ = 1;
};

}  // namespace

size_t utf8SequenceLength(std::string_view s, size_t at) {
    // Past the end this reads as 0, which is no continuation byte, so a sequence cut off by the
    // end of the text yields 0 without a separate length check.
    auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return byte(i) >= lo && byte(i) <= hi; };
    const unsigned c = byte(at);
    // Must come before the ASCII test, which would take the 0 read past the end for a one-byte
    // character.
    if (at >= s.size()) return 0;
    if (c < 0x80) return 1;
    // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return cont(at + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // No overlong forms (E0 needs A0..), no surrogates (ED stops at 9F).
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return cont(at + 1, lo, hi) && cont(at + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // Nothing past U+10FFFF (F4 stops at 8F), no overlong forms (F0 needs 90..).
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(at + 1, lo, hi) && cont(at + 2) && cont(at + 3) ? 4 : 0;
    }
    // What remains is 80 to C1 and F5 to FF, none of which can start a sequence.
    return 0;
}

namespace {

void quote(std::string& out, const std::string& s) {
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Text from outside may hold bytes that are not UTF-8: they become U+FFFD, so that
            // what is written is always valid JSON.
            const size_t n = utf8SequenceLength(s, i);
            if (n == 0) out += "\xEF\xBF\xBD";
            else out.append(s, i, n);
            if (n > 1) i += n - 1;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else out += char(c);
        }
    }
    out += '"';
}

// A negative indent makes newline() do nothing, which gives the compact form. `level` is the depth
// of v, so its contents are indented one level further and its closing bracket lines up with
// level.
void write(std::string& out, const Value& v, int indent, int level) {
    auto newline = [&](int lv) {
        if (indent < 0) return;
        out += '\n';
        out.append(size_t(indent * lv), ' ');
    };
    if (v.isNull()) out += "null";
    else if (v.isBool()) out += v.asBool() ? "true" : "false";
    else if (v.isNumber()) {
        double d = v.asNumber();
        // JSON has no infinity or NaN, so these become null and are read back as null, not as a
        // number.
        if (!std::isfinite(d)) { out += "null"; return; }
        char buf[32];
        // Gives the shortest text that reads back as the same double, so 0.1 stays 0.1 and 1.0 is
        // written as 1.
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
    } else if (v.isString()) quote(out, v.asString());
    else if (v.isArray()) {
        const Array& a = v.asArray();
        out += '[';
        bool flat = true;  // short arrays of scalars stay on one line
        // The kind of the elements decides, not their number: a single nested array or object puts
        // every element on its own line.
        for (auto& e : a) flat = flat && !e.isArray() && !e.isObject();
        for (size_t k = 0; k < a.size(); ++k) {
            if (k) out += flat && indent >= 0 ? ", " : ",";
            if (!flat) newline(level + 1);
            write(out, a[k], indent, level + 1);
        }
        if (!flat && !a.empty()) newline(level);
        out += ']';
    } else {
        const Object& o = v.asObject();
        out += '{';
        for (size_t k = 0; k < o.size(); ++k) {
            if (k) out += ',';
            newline(level + 1);
            quote(out, o[k].first);
            out += indent >= 0 ? ": " : ":";
            write(out, o[k].second, indent, level + 1);
        }
        // Skipped for an empty object, which stays {} even when indenting.
        if (!o.empty()) newline(level);
        out += '}';
    }
}

}  // namespace

Value parse(std::string_view text) { return Parser(text).document(); }

std::string dump(const Value& v, int indent) {
    std::string out;
    write(out, v, indent, 0);
    return out;
}

}  // namespace engine::json
