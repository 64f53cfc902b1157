#pragma once
// Interface control models: the values and value-changed events of toggles, sliders, dropdowns
// and text labels. They live on game objects as components, work headless, and are what the
// retained interface kit draws; binders (game/state) read and write them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

// A list of listeners, as controls raise them.
template <class... A>
class Event {
public:
    using Fn = std::function<void(A...)>;
    int add(Fn f) { fns_.push_back({++next_, std::move(f)}); return next_; }
    void remove(int id) { std::erase_if(fns_, [&](auto& p) { return p.first == id; }); }
    void clear() { fns_.clear(); }
    void operator()(A... a) const {
        auto copy = fns_;  // listeners may add or remove listeners
        for (auto& [id, f] : copy) f(a...);
    }
    size_t size() const { return fns_.size(); }

private:
    std::vector<std::pair<int, Fn>> fns_;
    int next_ = 0;
};

class Toggle : public Component {
public:
    bool isOn() const { return on_; }
    // Raises onValueChanged when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { on_ = on; }
    std::string label;
    Event<bool> onValueChanged;
private:
    bool on_ = false;
};

class Slider : public Component {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value() const { return value_; }
    // Clamps to the range (and rounds for whole numbers); raises onValueChanged on a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    std::string label;
    Event<float> onValueChanged;
private:
    float clampValue(float v) const;
    float value_ = 0;
};

// A plain dropdown: options and the selected index.
class Dropdown : public Component {
public:
    std::vector<std::string> options;
    int value() const { return value_; }
    void setValue(int index);  // clamped to the options; raises onValueChanged on a change
    void setValueWithoutNotify(int index);
    Event<int> onValueChanged;
private:
    int value_ = 0;
};

// The interface kit's own dropdown: items, a current item, and a submit event that fires when an
// item is chosen (selecting without submit shows the item quietly).
class KitDropdown : public Component {
public:
    std::vector<std::string> items;
    int currentIndex() const { return current_; }
    void select(int index, bool submit = true);
    Event<int> onItemSelected;
private:
    int current_ = 0;
};

class TextLabel : public Component {
public:
    std::string text;
    float fontSize = 16;
    Color color{1, 1, 1, 1};
};

}  // namespace engine::ui
