#pragma once
// Binders tie an interface control on their object to a stored key: the control shows the stored
// value whenever the binder is enabled or SaveManager::Load() is announced, and a change by the
// player writes the new value through SaveManager.
//
// Showing a stored value does not count as a change: it is applied without raising the control's
// value-changed event, so a reload never writes anything back (a slider whose range cannot hold
// the stored value shows the nearest value but leaves the key alone).
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/controls.h"
#include "game/state/save_manager.h"

namespace game {

struct MissingComponentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct TypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value as the binders move it between store and control.
using BinderValue = std::variant<bool, float, int, std::string>;

// Converts between the binder value types the way a control needs them (numbers and flags into
// each other; text only into text). Other combinations throw std::invalid_argument.
template <class T>
T binderValueAs(const BinderValue& v);

class DataBinder : public engine::Behaviour {
public:
    std::string dataKey;
    // The controls found on the object when the binder is created; the first present (in this
    // order) is the one bound.
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Dropdown> dropdown;
    engine::Ref<engine::ui::KitDropdown> materialDropdown;
    engine::Ref<engine::ui::TextLabel> text;

    ~DataBinder() override;
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;
    void inspect(engine::Inspector& in) const override;

    // The stored value, read with the bound control's type (toggle bool, slider float, dropdowns
    // int, label string). Throws MissingComponentError("No valid component found") without one.
    BinderValue GetValue() const;
    template <class T>
    T GetValue() const { return SaveManager::Get<T>(dataKey); }
    template <class T>
    void SetValue(const T& value) { SaveManager::Set<T>(dataKey, value); }
    void SetValue(const BinderValue& value);

    // The control's current value; throws MissingComponentError("No valid component found").
    BinderValue GetComponentValue() const;
    template <class T>
    T GetComponentValue() const { return binderValueAs<T>(GetComponentValue()); }
    // Shows a value on the bound control (without raising its value-changed event).
    void SetComponentValue(const BinderValue& value);
    template <class T>
    void SetComponentValue(const T& value) { SetComponentValue(BinderValue(value)); }

    void OnLoad(bool success);
    void OnValueChanged(const BinderValue& value);

private:
    enum class Bound { None, Toggle, Slider, Dropdown, KitDropdown, Text };
    Bound bound() const;
    void unsubscribe();

    int loadListener_ = 0;
    int controlListener_ = 0;
    Bound listenedTo_ = Bound::None;
};

class TextBinder : public engine::Behaviour {
public:
    enum class DataType { Integer = 0, Float = 1, Boolean = 2, String = 3 };

    DataType dataType = DataType::Integer;
    std::string dataKey;
    std::string format = "{0}";  // "{0}" receives the value
    engine::Ref<engine::ui::TextLabel> text;

    ~TextBinder() override;
    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void inspect(engine::Inspector& in) const override;

    // The stored value of dataKey as text, read with dataType. Throws TypeError("Unknown
    // DataType") for a value outside the enumeration.
    std::string GetValue() const;
    template <class T>
    void SetValue(const T& value) { SaveManager::Set<T>(dataKey, value); }
    // The label's text; throws MissingComponentError("No Text component found") without a label.
    std::string GetComponentValue() const;
    // Sets the label to `format` filled with the value; without a label nothing is shown.
    virtual void SetComponentValue(const std::string& value);

    virtual void OnLoad(bool success);

private:
    void unsubscribe();
    int loadListener_ = 0;
};

// Shows the total time played, this run included, and keeps it counting while shown.
class TimePlayedBinder : public TextBinder {
public:
    TimePlayedBinder() { format = "{0}:{1:00}:{2:00}"; }  // hours, minutes, seconds

    void update() override;
    // Ignores the value: fills `format` with the hours, minutes and seconds of the total
    // "Time" + seconds since the game started - "LastTime".
    void SetComponentValue(const std::string& value) override;

    // The whole seconds played so far (never negative).
    static long long totalSeconds();

private:
    engine::Routine refreshAfterASecond();
};

}  // namespace game
