/*
 * Carries values between stored settings and the controls that show them. Each time a binder is
 * enabled or a load is announced, OnLoad reads the key and applies the value to the control; in
 * DataBinder a control event travels the other way, through OnValueChanged and SetValue into
 * SaveManager. TextBinder only shows, passing the value through a format, and TimePlayedBinder
 * reuses that path but puts a computed clock in place of the value. awake has to run first because
 * it finds the controls, and start then listens to the bound one. The listener ids kept on each
 * binder are what unsubscribe needs to detach it.
 */
#include "game/state/binders.h"

#include <cmath>
#include <limits>

#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/state/format.h"
#include "game/state/keys.h"

namespace game {

// The wanted type is settled at compile time and the held type at run time by probing the variant,
// so an unsuitable pair, such as text into a number, compiles and throws only when such a value
// arrives.
template <class T>
T binderValueAs(const BinderValue& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        throw std::invalid_argument("Invalid generic type " + typeName(typeid(T)));
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>) {
        if (auto* b = std::get_if<bool>(&v)) return static_cast<T>(*b);
        if (auto* i = std::get_if<int>(&v)) {
            if constexpr (std::is_same_v<T, bool>) return *i != 0;
            else return static_cast<T>(*i);
        }
        if (auto* f = std::get_if<float>(&v)) {
            // Only an exact zero is false, so 0.4 gives true here although the same value converts
            // to the int 0.
            if constexpr (std::is_same_v<T, bool>) return *f != 0;
            else if constexpr (std::is_same_v<T, int>) {
                // Casting NaN or an out-of-range float to int is undefined in C++, so those cases
                // are settled before the cast. As a float, 2147483647 rounds up to 2147483648,
                // hence >= catches the first value that does not fit. What remains is cut toward
                // zero: 2.9 gives 2 and -2.9 gives -2.
                if (std::isnan(*f)) return 0;
                if (*f >= 2147483647.0f) return std::numeric_limits<int>::max();
                if (*f <= -2147483648.0f) return std::numeric_limits<int>::min();
                return static_cast<int>(*f);
            } else return *f;
        }
        throw std::invalid_argument("Invalid generic type " + typeName(typeid(T)));
    } else {
        throw std::invalid_argument("Invalid generic type " + typeName(typeid(T)));
    }
}
// The template body lives in this source file, so other files can link only against the types
// instantiated here; a new target type needs its own line.
template bool binderValueAs<bool>(const BinderValue&);
template int binderValueAs<int>(const BinderValue&);
template float binderValueAs<float>(const BinderValue&);
template std::string binderValueAs<std::string>(const BinderValue&);

// ---------------------------------------------------------------- DataBinder

DataBinder::~DataBinder() { unsubscribe(); }

void DataBinder::awake() {
    // The listener holds a Ref instead of a bare this, so a load announced after the binder is
    // gone finds null and does nothing.
    engine::Ref<DataBinder> self(this);
    loadListener_ = SaveManager::OnLoad.add([self](bool ok) {
        if (DataBinder* b = self.get()) b->OnLoad(ok);
    });
    toggle = getComponent<engine::ui::Toggle>();
    slider = getComponent<engine::ui::Slider>();
    dropdown = getComponent<engine::ui::Dropdown>();
    materialDropdown = getComponent<engine::ui::KitDropdown>();
    text = getComponent<engine::ui::TextLabel>();
    if (bound() == Bound::None)
        engine::log::warn("DataBinder on \"" + gameObject().name + "\" finds no control to bind \"" +
                          dataKey + "\"");
}

void DataBinder::start() {
    engine::Ref<DataBinder> self(this);
    // An id has meaning only for the event that issued it, and bound() may answer differently once
    // a control is gone, so unsubscribe relies on this remembered choice.
    listenedTo_ = bound();
    switch (listenedTo_) {
        case Bound::Toggle:
            controlListener_ = toggle->onValueChanged.add([self](bool on) {
                if (DataBinder* b = self.get()) b->OnValueChanged(on);
            });
            break;
        case Bound::Slider:
            controlListener_ = slider->onValueChanged.add([self](float v) {
                if (DataBinder* b = self.get()) b->OnValueChanged(v);
            });
            break;
        case Bound::Dropdown:
            controlListener_ = dropdown->onValueChanged.add([self](int i) {
                if (DataBinder* b = self.get()) b->OnValueChanged(i);
            });
            break;
        case Bound::KitDropdown:
            controlListener_ = materialDropdown->onItemSelected.add([self](int i) {
                if (DataBinder* b = self.get()) b->OnValueChanged(i);
            });
            break;
        case Bound::Text:
        case Bound::None:
            break;  // a label has nothing to change
    }
}

// No load happens here: passing true just makes OnLoad show what the store holds now, which
// catches up on changes made while the binder was disabled.
void DataBinder::onEnable() { OnLoad(true); }

void DataBinder::onDestroy() { unsubscribe(); }

// Runs from both onDestroy and the destructor. An id of 0 means not subscribed, and clearing the
// ids makes the second run do nothing.
void DataBinder::unsubscribe() {
    if (loadListener_) SaveManager::OnLoad.remove(loadListener_);
    loadListener_ = 0;
    if (controlListener_) {
        switch (listenedTo_) {
            // The control can disappear before the binder does, so its Ref is tested before its
            // event is touched.
            case Bound::Toggle: if (toggle) toggle->onValueChanged.remove(controlListener_); break;
            case Bound::Slider: if (slider) slider->onValueChanged.remove(controlListener_); break;
            case Bound::Dropdown: if (dropdown) dropdown->onValueChanged.remove(controlListener_); break;
            case Bound::KitDropdown:
                if (materialDropdown) materialDropdown->onItemSelected.remove(controlListener_);
                break;
            default: break;
        }
    }
    controlListener_ = 0;
}

// Worked out anew on each call from the Refs. On an object with both a toggle and a label, the
// toggle is bound and the label is left alone.
DataBinder::Bound DataBinder::bound() const {
    if (toggle) return Bound::Toggle;
    if (slider) return Bound::Slider;
    if (dropdown) return Bound::Dropdown;
    if (materialDropdown) return Bound::KitDropdown;
    if (text) return Bound::Text;
    return Bound::None;
}

BinderValue DataBinder::GetValue() const {
    switch (bound()) {
        case Bound::Toggle: return SaveManager::Get<bool>(dataKey);
        case Bound::Slider: return SaveManager::Get<float>(dataKey);
        case Bound::Dropdown:
        case Bound::KitDropdown: return SaveManager::Get<int>(dataKey);
        case Bound::Text: return SaveManager::Get<std::string>(dataKey);
        case Bound::None: break;
    }
    throw MissingComponentError("No valid component found");
}

void DataBinder::SetValue(const BinderValue& value) {
    // The type written is the one the variant holds, not one derived from the bound control, so a
    // caller must pass the type that GetValue will later read for this key.
    std::visit([&](const auto& v) { SaveManager::Set(dataKey, v); }, value);
}

BinderValue DataBinder::GetComponentValue() const {
    switch (bound()) {
        case Bound::Toggle: return toggle->isOn();
        case Bound::Slider: return slider->value();
        case Bound::Dropdown: return dropdown->value();
        case Bound::KitDropdown: return materialDropdown->currentIndex();
        case Bound::Text: return text->text;
        case Bound::None: break;
    }
    throw MissingComponentError("No valid component found");
}

// The value is converted to what the control takes, so an int 1 can switch on a toggle. A label
// accepts only a string, and a number passed for it throws std::invalid_argument.
void DataBinder::SetComponentValue(const BinderValue& value) {
    switch (bound()) {
        // The kit draws the Slider component itself, so the shown value is the slider's value.
        case Bound::Toggle: toggle->setIsOnWithoutNotify(binderValueAs<bool>(value)); return;
        case Bound::Slider: slider->setValueWithoutNotify(binderValueAs<float>(value)); return;
        case Bound::Dropdown: dropdown->setValueWithoutNotify(binderValueAs<int>(value)); return;
        case Bound::KitDropdown: materialDropdown->select(binderValueAs<int>(value), false); return;
        case Bound::Text: text->text = binderValueAs<std::string>(value); return;
        case Bound::None: break;
    }
    throw MissingComponentError("No valid component found");
}

void DataBinder::OnLoad(bool success) {
    // A binder without a control (warned about when it was created) has nothing to show.
    if (!success || bound() == Bound::None) return;
    // GetValue reads with the type of the same bound control, so the conversion inside
    // SetComponentValue always has a matching pair on this path.
    SetComponentValue(GetValue());
}

void DataBinder::OnValueChanged(const BinderValue& value) { SetValue(value); }

void DataBinder::inspect(engine::Inspector& in) const { in.field("dataKey", dataKey); }

// ---------------------------------------------------------------- TextBinder

TextBinder::~TextBinder() { unsubscribe(); }

void TextBinder::awake() {
    engine::Ref<TextBinder> self(this);
    loadListener_ = SaveManager::OnLoad.add([self](bool ok) {
        if (TextBinder* b = self.get()) b->OnLoad(ok);
    });
    text = getComponent<engine::ui::TextLabel>();
}

void TextBinder::onEnable() { OnLoad(true); }

void TextBinder::onDestroy() { unsubscribe(); }

void TextBinder::unsubscribe() {
    if (loadListener_) SaveManager::OnLoad.remove(loadListener_);
    loadListener_ = 0;
}

// dataType alone picks the typed read, and the label plays no part. A stored flag of 1 shows as
// "1" under Integer but as "True" under Boolean.
std::string TextBinder::GetValue() const {
    switch (dataType) {
        case DataType::Integer: return toText(SaveManager::Get<int>(dataKey));
        case DataType::Float: return toText(SaveManager::Get<float>(dataKey));
        case DataType::Boolean: return toText(SaveManager::Get<bool>(dataKey));
        case DataType::String: return SaveManager::Get<std::string>(dataKey);
    }
    throw TypeError("Unknown DataType");
}

std::string TextBinder::GetComponentValue() const {
    if (!text) throw MissingComponentError("No Text component found");
    return text->text;
}

void TextBinder::SetComponentValue(const std::string& value) {
    // The value is already text at this point, so an alignment in the placeholder works but a
    // digit pattern has no effect: 5 under "{0:00}" shows as "5".
    if (text) text->text = formatText(format, {value});
}

void TextBinder::OnLoad(bool success) {
    if (success) SetComponentValue(GetValue());
}

void TextBinder::inspect(engine::Inspector& in) const {
    in.field("dataKey", dataKey);
    if (text) in.field("text", text->text);
}

// ---------------------------------------------------------------- TimePlayedBinder

long long TimePlayedBinder::totalSeconds() {
    double now = engine::World::hasCurrent() ? engine::gameTime().realtimeSinceStartup : 0.0;
    // The stored total already includes this run up to the last accumulation, so that part is
    // taken off again. With 7200 stored, 100 at the last accumulation and a clock of 160, the
    // result is 7260. Widening to double first keeps the sum from overflowing an int.
    double total = static_cast<double>(SaveManager::Get<int>(keys::kTime)) + now -
                   static_cast<double>(SaveManager::Get<int>(keys::kLastTime));
    // Odd stored values must not show a negative clock or overflow the conversion.
    if (!(total > 0)) return 0;
    if (total > 9.0e15) return 9'000'000'000'000'000LL;
    return static_cast<long long>(std::trunc(total));
}

// Called through the inherited OnLoad, which still reads dataKey with dataType before the result
// is dropped here.
void TimePlayedBinder::SetComponentValue(const std::string& /*value*/) {
    if (!text) return;
    long long total = totalSeconds();
    // The parts go in as integers so that the "00" patterns apply: 3725 seconds give 1, 2 and 5,
    // shown as "1:02:05" with the default format. Hours are not wrapped at 24.
    text->text = formatText(format, {total / 3600, (total % 3600) / 60, total % 60});
}

void TimePlayedBinder::update() { startRoutine(refreshAfterASecond()); }

engine::Routine TimePlayedBinder::refreshAfterASecond() {
    // Real time: the clock keeps its pace while the game is slowed for a pause.
    co_await engine::waitRealtime(1.0);
    OnLoad(true);
}

}  // namespace game
