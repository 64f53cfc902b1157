#pragma once
// A small JSON value with the line each value was read from, so that errors in scenario files can
// name their line. Objects keep their key order.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::json {

class Value;
using Array = std::vector<Value>;
using Object = std::vector<std::pair<std::string, Value>>;

// The length of the valid UTF-8 sequence that starts at `at` (1 to 4), or 0 when the bytes there
// are not UTF-8 (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
size_t utf8SequenceLength(std::string_view s, size_t at);

class Value {
public:
    Value() = default;
    explicit Value(bool b) : v_(b) {}
    explicit Value(double d) : v_(d) {}
    explicit Value(int i) : v_(double(i)) {}
    explicit Value(std::string s) : v_(std::move(s)) {}
    explicit Value(const char* s) : v_(std::string(s)) {}
    explicit Value(Array a) : v_(std::move(a)) {}
    explicit Value(Object o) : v_(std::move(o)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isObject() const { return std::holds_alternative<Object>(v_); }

    bool asBool() const { return std::get<bool>(v_); }
    double asNumber() const { return std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const Array& asArray() const { return std::get<Array>(v_); }
    Array& asArray() { return std::get<Array>(v_); }
    const Object& asObject() const { return std::get<Object>(v_); }
    Object& asObject() { return std::get<Object>(v_); }

    // Object access: nullptr when absent (or when this is not an object).
    const Value* find(std::string_view key) const;
    // Sets or replaces a key of an object.
    void set(const std::string& key, Value v);
    // Appends a key the caller knows is not there yet (building from a map): no search.
    void add(std::string key, Value v);
    void push(Value v) { asArray().push_back(std::move(v)); }

    int line = 0;  // 1-based source line; 0 for values built in code

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
};

struct ParseError : std::runtime_error {
    ParseError(int line_, const std::string& what) : std::runtime_error(what), line(line_) {}
    int line;
};

// Strict RFC 8259 parsing with a nesting limit; throws ParseError.
Value parse(std::string_view text);
// Compact when indent < 0, else pretty with that many spaces.
std::string dump(const Value& v, int indent = -1);

}  // namespace engine::json
