/*
 * Answers ownership questions straight from the store and builds the walk and the repair of a
 * selection on those answers. Nothing is cached, so a part granted a moment ago counts at once. Of
 * these functions only readSelection writes to the store.
 */
#include "game/parts/workshop/selection.h"

#include <charconv>
#include <variant>

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace game::workshop {

bool ownsPart(PartKind kind, int n) {
    return n >= 1 && n <= kParts && engine::store().getInt(keys::partKey(kind, n)) == 1;
}

bool ownsTop(int n) { return n >= 1 && n <= kParts && engine::store().getInt(keys::topKey(n)) == 1; }

bool selectable(PartKind kind, int n) { return ownsPart(kind, n) || ownsTop(n); }

std::optional<int> nextOwned(PartKind kind, int index, int count) {
    if (count < 1) return std::nullopt;
    // A damaged index starts the walk from the beginning of the row.
    int i = (index >= 1 && index <= count) ? index : count;
    // The step comes before the test, so the starting part is tested last and is returned when it
    // is the only one owned. From index 14 of 15 with parts 1 to 3 owned, the walk tests 15, wraps
    // to 1 and returns 1.
    for (int tested = 0; tested < count; ++tested) {
        i = i >= count ? 1 : i + 1;
        if (ownsPart(kind, i)) return i;
    }
    return std::nullopt;
}

namespace {

// The stored value as the log shows it: a number, or a text in quotes (cut short).
std::string described(const char* key) {
    // Both get_if tests must come before std::get, which throws when the variant holds another
    // type.
    std::optional<engine::StoreValue> v = engine::store().get(key);
    if (!v) return "absent";
    if (auto* i = std::get_if<int32_t>(&v->v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v->v)) return std::to_string(*f);
    const std::string& text = std::get<std::string>(v->v);
    return "\"" + text.substr(0, 24) + (text.size() > 24 ? "..." : "") + "\"";
}

}  // namespace

int readSelection(PartKind kind, int count) {
    const char* key = keys::selectionKey(kind);
    const int stored = engine::store().getInt(key);
    if (stored >= 1 && stored <= count && selectable(kind, stored)) return stored;
    const bool absent = !engine::store().hasKey(key);

    int repaired = 1;
    for (int n = 1; n <= count; ++n)
        if (ownsPart(kind, n)) {
            repaired = n;
            break;
        }
    // A key never written is no damage: the first owned part is simply the start.
    if (!absent)
        engine::logLine(std::string("workshop: ") + key + " " + described(key) + " is not " +
                        std::string(kind == PartKind::Attack ? "an " : "a ") + kindLabel(kind) +
                        " the player owns; using " + std::to_string(repaired));
    // Written only after the log line, because described() reads the damaged value back from the
    // store.
    engine::store().setInt(key, repaired);
    return repaired;
}

std::optional<int> topEntryNumber(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "Top") != 0) return std::nullopt;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    int n = 0;
    auto [end, error] = std::from_chars(first, last, n);
    // Each test refuses a different name: "Topx" fails to parse, "Top6x" leaves characters over,
    // "Top06" starts with a zero, and "Top-3" and "Top16" are out of range.
    if (error != std::errc() || end != last || *first == '0' || n < 1 || n > kParts) return std::nullopt;
    return n;
}

const char* kindLabel(PartKind kind) {
    switch (kind) {
        case PartKind::Attack:
            return "attack ring";
        case PartKind::Disk:
            return "weight disk";
        case PartKind::Base:
            return "base";
        case PartKind::Chip:
            return "chip";
    }
    return "part";
}

}  // namespace game::workshop
