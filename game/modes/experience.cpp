/*
 * Moves numbers between the saved store and the screen. The number displays read a key, keep the
 * value in a field for the inspector and write prefix plus number through setLabelText, some once
 * at start and others on a repeating invoke. The reward behaviours write to the same store, so a
 * repeating display picks up a new experience total at its next tick, while a one-time display
 * keeps what it read at start.
 */
#include "game/modes/experience.h"

#include <limits>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "engine/ui/controls.h"
#include "game/modes/activation.h"
#include "game/state/keys.h"

namespace game {

namespace {

std::string numbered(const std::string& prefix, int32_t value) { return prefix + std::to_string(value); }

// Adds in 64 bits, where two int32 values cannot overflow, and then clamps: 2147483000 + 1000
// gives 2147484000, which comes back as 2147483647 instead of wrapping to a negative total.
int32_t saturatingAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

}  // namespace

bool setLabelText(engine::GameObject& object, const std::string& text) {
    if (auto* screen = object.getComponent<engine::ScreenText>()) {
        screen->text = text;
        return true;
    }
    if (auto* label = object.getComponent<engine::ui::TextLabel>()) {
        label->text = text;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- exp

void exp::awake() { invokeRepeating("getexp", 0.5f, 1.5f); }

void exp::getexp() {
    exp_ = engine::store().getInt(keys::kExp);
    setLabelText(gameObject(), numbered(prefix, exp_));
}

void exp::inspect(engine::Inspector& in) const { in.field("exp", exp_); }

// The repeating invoke names its method by string, so the name here and the one in awake must
// match.
const engine::Invocables& exp::invocables() const {
    return engine::invocablesOf<exp>({{"getexp", &exp::getexp}});
}

// ---------------------------------------------------------------- exp1

void exp1::start() { invokeRepeating("check", 0, 2); }

void exp1::check() {
    exp = engine::store().getInt(keys::kExp);
    setLabelText(gameObject(), numbered(prefix, exp));
}

void exp1::inspect(engine::Inspector& in) const { in.field("exp", exp); }

const engine::Invocables& exp1::invocables() const {
    return engine::invocablesOf<exp1>({{"check", &exp1::check}});
}

// ---------------------------------------------------------------- wins, matches played

void wins::start() {
    wins_ = engine::store().getInt(keys::kWins);
    setLabelText(gameObject(), numbered(prefix, wins_));
}

void wins::inspect(engine::Inspector& in) const { in.field("wins", wins_); }

void matches_played::start() {
    matches = engine::store().getInt(keys::kMatchesPlayed);
    setLabelText(gameObject(), numbered(prefix, matches));
}

void matches_played::inspect(engine::Inspector& in) const { in.field("matches", matches); }

// ---------------------------------------------------------------- captions and layout

void expiteksti::start() {
    if (!object) return;
    activateWithChildren(*object);
    setLabelText(*object, teksti);
}

void Small_res_exp::start() {
    // The limit is exclusive: a height of 330 keeps the offset, 329 moves the text to y -55. The x
    // offset stays as it was.
    if (world().device().screenHeight >= kLowScreen) return;
    if (auto* text = getComponent<engine::ScreenText>()) text->pixelOffset.y = kLowOffsetY;
}

// ---------------------------------------------------------------- rewards and markers

void getexp::start() {
    engine::Store& s = engine::store();
    s.setInt(keys::kExp, saturatingAdd(s.getInt(keys::kExp), exptoset));
}

void getexp::inspect(engine::Inspector& in) const { in.field("exptoset", exptoset); }

void getgold::awake() {
    // Without a key there is nothing to mark, so nothing is written or saved.
    if (ct.empty()) return;
    engine::store().setInt(ct, 1);
    engine::store().save();
}

void smallgold::start() {
    if (engine::store().getInt(rt) == 1) activateWithChildren(gameObject());
}

void eventunlock::start() {
    // Only a value of 0 shows the offer; bte is tested first because it is dereferenced.
    if (bte && engine::store().getInt(event) == 0) activateWithChildren(*bte);
}

}  // namespace game
