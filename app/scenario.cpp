/*
 * Turns scenario text into a Scenario, refusing it at the first field that breaks a rule.
 * loadScenario reads the file and hands the text to parseScenario, which parses the JSON, checks
 * the top-level fields and passes each entry of "steps" to Checker::step. Checker holds only the
 * file name, and its checks report through fail, which throws ScenarioError with the line of the
 * offending value. The runner relies on these checks: it later reads step fields, and calls vec2
 * and vec3, without testing types or sizes again.
 */
#include "app/scenario.h"

#include "app/replay.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace app {

using engine::json::Value;

namespace {

// 16,777,216 bytes. Exactly that many still pass, because both size tests use a strict comparison.
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr double kMaxWait = 1e6;

class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    // Callers pass the nearest value they hold, so a missing key is reported at the line of the
    // object that lacks it. Being noreturn, it lets typed() end in a call to fail without a return
    // value.
    [[noreturn]] void fail(const Value& at, const std::string& what) const {
        throw ScenarioError(file_ + ":" + std::to_string(at.line) + ": " + what);
    }

    // Both ends of the range are allowed. The field text is used only to word the error.
    double number(const Value& v, const std::string& field, double lo, double hi) const {
        if (!v.isNumber()) fail(v, field + " must be a number");
        double d = v.asNumber();
        // Written as a negated "inside" test so that NaN is refused too: each comparison with NaN
        // is false, and "d < lo || d > hi" would let it through.
        if (!(d >= lo && d <= hi)) {
            std::ostringstream s;
            s << field << " must lie between " << lo << " and " << hi;
            fail(v, s.str());
        }
        return d;
    }
    // The range check runs first, and callers keep lo and hi within int, so the final cast cannot
    // overflow. 3.0 passes as 3, while 3.5 is refused.
    int integer(const Value& v, const std::string& field, double lo, double hi) const {
        double d = number(v, field, lo, hi);
        if (d != std::floor(d)) fail(v, field + " must be a whole number");
        return int(d);
    }
    // Returns a reference into v, so it must not outlive that value. An empty text passes; a field
    // that needs content has to test for it, as "http" does with "match".
    const std::string& string(const Value& v, const std::string& field) const {
        if (!v.isString()) fail(v, field + " must be a text");
        if (v.asString().size() > 4096) fail(v, field + " is too long");
        return v.asString();
    }
    // The count must match exactly. Each component is limited to 1e7 either way, well inside the
    // range of the float that vec2 and vec3 convert it to.
    void vector(const Value& v, const std::string& field, size_t n) const {
        if (!v.isArray() || v.asArray().size() != n) fail(v, field + " must be an array of " + std::to_string(n) + " numbers");
        for (auto& e : v.asArray()) number(e, field, -1e7, 1e7);
    }
    // Checks only that the key is there; the type is left to the caller, which usually wraps this
    // call in number, string or vector.
    const Value& require(const Value& obj, const char* key, const std::string& where) const {
        const Value* v = obj.find(key);
        if (!v) fail(obj, where + " needs \"" + key + "\"");
        return *v;
    }
    // Refuses a misspelt optional field, which would otherwise be ignored without a word. The
    // caller must have made sure that obj is an object.
    void only(const Value& obj, std::initializer_list<const char*> allowed, const std::string& where) const {
        for (auto& [k, v] : obj.asObject()) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || k == a;
            if (!ok) fail(v, where + ": unknown field \"" + k + "\"");
        }
    }

    // With a null out this only checks, as the "set" and "restore" steps need; parseScenario
    // passes a vector to collect the starting store.
    void storeObject(const Value& v, const std::string& where, std::vector<engine::StoreEntry>* out) const {
        if (!v.isObject()) fail(v, where + " must be an object of keys");
        for (auto& [k, val] : v.asObject()) {
            if (k.empty() || k.size() > 256) fail(val, where + ": a key must have 1 to 256 characters");
            engine::StoreValue sv = typed(val, where + " \"" + k + "\"");
            if (out) out->push_back({k, sv});
        }
    }

    // The single member's name gives the type, since a bare JSON number does not say whether 3 is
    // meant as int or float. {"int": 3} gives the integer 3, {"float": 3} gives 3.0f, and {"int":
    // 3.5} is refused.
    engine::StoreValue typed(const Value& val, const std::string& where) const {
        if (!val.isObject() || val.asObject().size() != 1)
            fail(val, where + " must be {\"int\": N}, {\"float\": X} or {\"string\": \"text\"}");
        auto& [type, x] = val.asObject().front();
        if (type == "int") return {int32_t(integer(x, where, -2147483648.0, 2147483647.0))};
        // The limit lies just under the largest float, about 3.4028e38, so the narrowing cannot
        // overflow to infinity.
        if (type == "float") return {float(number(x, where, -3.4e38, 3.4e38))};
        if (type == "string") return {string(x, where)};
        fail(val, where + ": unknown type \"" + type + "\" (int, float or string)");
    }

    // The first member of the object names the kind, so its place matters: {"wait": 1, "until":
    // "Door"} is a wait, but with "until" written first the step is refused as unknown. The other
    // members are that kind's options.
    void step(const Value& s, int index, Step& out) const {
        std::string where = "step " + std::to_string(index);
        if (!s.isObject() || s.asObject().empty()) fail(s, where + " must be an object such as {\"wait\": 1}");
        const std::string& kind = s.asObject().front().first;
        const Value& v = s.asObject().front().second;
        where += " (\"" + kind + "\")";
        out.kind = kind;
        out.line = s.line;
        out.index = index;
        // The step keeps its own value because the parsed root is local to parseScenario and is
        // gone by the time the steps run.
        out.body = s;
        if (kind == "wait") {
            only(s, {"wait", "until"}, where);
            number(v, where, 0, kMaxWait);
            if (const Value* u = s.find("until")) string(*u, where + " \"until\"");
        } else if (kind == "tap") {
            only(s, {"tap"}, where);
            string(v, where);
        } else if (kind == "pointer") {
            only(s, {"pointer", "at", "button"}, where);
            const std::string& what = string(v, where);
            if (what != "down" && what != "move" && what != "up") fail(v, where + " must be \"down\", \"move\" or \"up\"");
            // "up" may leave out its point, but "down" and "move" may not: the runner dereferences
            // "at" for those two without a test.
            if (what != "up" || s.find("at")) vector(require(s, "at", where), where + " \"at\"", 2);
            if (const Value* b = s.find("button")) integer(*b, where + " \"button\"", 0, 2);
        } else if (kind == "drag") {
            only(s, {"drag", "to", "seconds"}, where);
            string(v, where);
            vector(require(s, "to", where), where + " \"to\"", 2);
            // Zero is allowed; the runner still makes one move for it.
            if (const Value* t = s.find("seconds")) number(*t, where + " \"seconds\"", 0, 60);
        } else if (kind == "touch") {
            only(s, {"touch"}, where);
            if (!v.isArray() || v.asArray().empty()) fail(v, where + " must be a non-empty array of touches");
            static const std::set<std::string> phases{"began", "moved", "stationary", "ended", "canceled", "cancelled"};
            for (auto& t : v.asArray()) {
                if (!t.isObject()) fail(t, where + ": a touch must be an object");
                only(t, {"id", "phase", "at"}, where);
                integer(require(t, "id", where), where + " \"id\"", 0, 31);
                // Taken as a copy because it is put in lower case for the lookup, so "Began"
                // passes as well as "began". The step body keeps the text as written.
                std::string ph = string(require(t, "phase", where), where + " \"phase\"");
                // The cast matters: tolower is undefined for a negative char, which a non-ASCII
                // byte can be.
                for (auto& c : ph) c = char(std::tolower(static_cast<unsigned char>(c)));
                if (!phases.count(ph)) fail(t, where + ": unknown phase \"" + ph + "\"");
                vector(require(t, "at", where), where + " \"at\"", 2);
            }
        } else if (kind == "accel") {
            only(s, {"accel"}, where);
            vector(v, where, 3);
        } else if (kind == "orientation") {
            only(s, {"orientation"}, where);
            static const std::set<std::string> names{"Unknown", "Portrait", "PortraitUpsideDown", "LandscapeLeft",
                                                     "LandscapeRight", "FaceUp", "FaceDown"};
            if (!names.count(string(v, where))) fail(v, where + ": unknown orientation \"" + v.asString() + "\"");
        } else if (kind == "key") {
            only(s, {"key"}, where);
            engine::Key key{};
            // Parsed here only to find out whether the name is known. The key is dropped, and the
            // runner parses the name again.
            if (!engine::parseKey(string(v, where), key))
                fail(v, where + " must be \"escape\", \"back\", \"menu\", \"up\", \"down\", \"left\", \"right\", "
                                "\"enter\" or \"tab\"");
        } else if (kind == "axis") {
            only(s, {"axis", "value", "player"}, where);
            string(v, where);
            number(require(s, "value", where), where + " \"value\"", -1e6, 1e6);
            if (const Value* p = s.find("player")) integer(*p, where + " \"player\"", 1, engine::kMaxDevicePlayers);
        } else if (kind == "button") {
            only(s, {"button", "held", "player"}, where);
            string(v, where);
            if (const Value* p = s.find("player")) integer(*p, where + " \"player\"", 1, engine::kMaxDevicePlayers);
            if (const Value* h = s.find("held"); h && !h->isBool()) fail(*h, where + " \"held\" must be true or false");
        } else if (kind == "set") {
            only(s, {"set"}, where);
            storeObject(v, where, nullptr);
        } else if (kind == "delete") {
            only(s, {"delete"}, where);
            // Takes one key or an array of keys. An empty array passes and deletes nothing.
            if (v.isArray()) {
                for (auto& k : v.asArray()) string(k, where);
            } else string(v, where);
        } else if (kind == "load") {
            only(s, {"load"}, where);
            string(v, where);
        } else if (kind == "http") {
            only(s, {"http"}, where);
            if (!v.isObject()) fail(v, where + " must be an object with \"match\"");
            only(v, {"match", "status", "body"}, where);
            if (string(require(v, "match", where), where + " \"match\"").empty()) fail(v, where + " \"match\" must not be empty");
            if (const Value* st = v.find("status")) integer(*st, where + " \"status\"", 100, 599);
            if (const Value* b = v.find("body")) string(*b, where + " \"body\"");
        } else if (kind == "press") {
            only(s, {"press"}, where);
            string(v, where);
        } else if (kind == "snapshot") {
            only(s, {"snapshot", "objects"}, where);
            string(v, where);
            if (const Value* objs = s.find("objects")) {
                if (!objs->isArray()) fail(*objs, where + " \"objects\" must be an array of names");
                for (auto& n : objs->asArray()) string(n, where + " \"objects\"");
            }
        } else if (kind == "timescale") {
            only(s, {"timescale"}, where);
            number(v, where, 0, 100);
        } else if (kind == "restore") {
            only(s, {"restore"}, where);
            if (!v.isObject()) fail(v, where + " must be an object");
            // Only "scene" and "random" are required; the other parts are checked when present.
            only(v, {"scene", "random", "time", "state", "store", "input"}, where);
            if (const Value* in = v.find("input"); in && !in->isObject()) fail(*in, where + " \"input\" must be an object");
            string(require(v, "scene", where), where + " \"scene\"");
            const Value& r = require(v, "random", where);
            // The tests run left to right, so the two elements are indexed only once the value is
            // known to be an array of two.
            if (!r.isArray() || r.asArray().size() != 2 || !r.asArray()[0].isString() || !r.asArray()[1].isString())
                fail(r, where + " \"random\" must hold two hexadecimal texts");
            // Up to 16 hexadecimal digits make 64 bits, more than a JSON number read as a double
            // can hold exactly. A prefix is not accepted: "ff" passes, "0xff" fails on the x.
            for (auto& h : r.asArray())
                if (h.asString().empty() || h.asString().size() > 16 ||
                    h.asString().find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    fail(h, where + " \"random\" must hold two hexadecimal texts");
            for (const char* part : {"time", "state"})
                if (const Value* o = v.find(part)) {
                    if (!o->isObject()) fail(*o, where + " \"" + part + "\" must be an object");
                    // Booleans pass as well as numbers, so flags can be stored beside times and
                    // counts.
                    for (auto& [k, x] : o->asObject())
                        if (!x.isNumber() && !x.isBool()) fail(x, where + " \"" + k + "\" must be a number");
                }
            if (const Value* st = v.find("store")) storeObject(*st, where + " \"store\"", nullptr);
        } else if (kind == "play") {
            only(s, {"play"}, where);
            // Run for its checks alone, the frames being dropped. Its error is rethrown through
            // fail so that it carries the file and line like the others.
            try {
                (void)framesFromJson(v);
            } catch (const std::runtime_error& e) {
                fail(v, where + ": " + e.what());
            }
        } else if (kind == "outcome") {
            // Only the outer shape is checked here; the fields inside are left to the playback
            // that compares them.
            only(s, {"outcome"}, where);
            if (!v.isObject()) fail(v, where + " must be an object");
        } else {
            fail(s, "step " + std::to_string(index) + ": unknown step \"" + kind + "\"");
        }
    }

private:
    std::string file_;
};

}  // namespace

// Indexes without checking: v must be an array of at least two numbers, as Checker::vector has
// confirmed for step fields. vec3 needs three.
engine::Vector2 vec2(const Value& v) {
    return {float(v.asArray()[0].asNumber()), float(v.asArray()[1].asNumber())};
}

engine::Vector3 vec3(const Value& v) {
    return {float(v.asArray()[0].asNumber()), float(v.asArray()[1].asNumber()), float(v.asArray()[2].asNumber())};
}

// Converts by running the same check as at parse time, so a value that passed then passes again.
// The real file name is not known here, and an error would begin with "scenario" instead.
engine::StoreValue storeValue(const Value& v, const std::string& where) { return Checker("scenario").typed(v, where); }

// A field that is left out keeps its default from Scenario, and a file without "steps" is valid
// and gives an empty list.
Scenario parseScenario(const std::string& text, const std::string& fileName) {
    if (text.size() > kMaxFileBytes) throw ScenarioError(fileName + ": the file is larger than 16 MiB");
    Value root;
    try {
        root = engine::json::parse(text);
    } catch (const engine::json::ParseError& e) {
        throw ScenarioError(fileName + ":" + std::to_string(e.line) + ": " + e.what());
    }
    Checker c(fileName);
    if (!root.isObject()) c.fail(root, "a scenario must be a JSON object");
    c.only(root, {"scene", "seed", "frame", "screen", "store", "steps"}, "scenario");
    Scenario s;
    if (const Value* v = root.find("scene")) s.scene = c.string(*v, "\"scene\"");
    // integer() returns an int, hence the upper limit of 2147483647. The lower limit of 0 keeps a
    // negative seed from wrapping to a huge unsigned one.
    if (const Value* v = root.find("seed")) s.seed = uint64_t(c.integer(*v, "\"seed\"", 0, 2147483647.0));
    // The lower limit keeps zero out: the runner divides by the frame time for drags and adds it
    // up for waits.
    if (const Value* v = root.find("frame")) s.frame = c.number(*v, "\"frame\"", 1e-4, 1.0);
    if (const Value* v = root.find("screen")) {
        // Checks the shape first, so that both elements exist for the integer checks, which then
        // narrow the range and refuse a size such as 1280.5.
        c.vector(*v, "\"screen\"", 2);
        s.screenWidth = c.integer(v->asArray()[0], "\"screen\" width", 16, 16384);
        s.screenHeight = c.integer(v->asArray()[1], "\"screen\" height", 16, 16384);
    }
    if (const Value* v = root.find("store")) c.storeObject(*v, "\"store\"", &s.store);
    if (const Value* v = root.find("steps")) {
        if (!v->isArray()) c.fail(*v, "\"steps\" must be an array");
        int i = 0;
        for (auto& st : v->asArray()) {
            Step step;
            // Counts up before the call, so the first step is number 1 in messages.
            c.step(st, ++i, step);
            s.steps.push_back(std::move(step));
        }
    }
    return s;
}

Scenario loadScenario(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScenarioError(file.string() + ": cannot be read");
    std::string text;
    char buf[65536];
    // The last, short read sets the stream's fail state but still delivers bytes, so gcount is
    // tested too. For 70000 bytes the first read gives 65536, the second fails with 4464 to
    // append, and the third gives 0 and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        // Tested after each chunk, so an oversized file is given up at most 64 KiB past the limit
        // instead of being read whole.
        if (text.size() > kMaxFileBytes) throw ScenarioError(file.string() + ": the file is larger than 16 MiB");
    }
    return parseScenario(text, file.string());
}

}  // namespace app
