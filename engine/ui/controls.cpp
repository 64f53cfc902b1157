/*
 * Setters of the control models: each brings its input into range, and those that notify store the
 * new value before raising the event, so listeners read the new state.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Toggle::setIsOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    onValueChanged(on_);
}

float Slider::clampValue(float v) const {
    // A reversed range still clamps between its two ends.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through clamp and never equal value_, raising the event on each call.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    float c = clampValue(v);
    if (c == value_) return;
    value_ = c;
    onValueChanged(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

namespace {
int clampIndex(int index, size_t count) {
    // With no options the upper bound would be -1, below the lower, which std::clamp forbids.
    if (count == 0) return 0;
    return std::clamp(index, 0, static_cast<int>(count) - 1);
}
}  // namespace

void Dropdown::setValue(int index) {
    int c = clampIndex(index, options.size());
    if (c == value_) return;
    value_ = c;
    onValueChanged(value_);
}

void Dropdown::setValueWithoutNotify(int index) { value_ = clampIndex(index, options.size()); }

void KitDropdown::select(int index, bool submit) {
    // Unlike Dropdown::setValue, choosing the current item again still raises the event.
    current_ = clampIndex(index, items.size());
    if (submit) onItemSelected(current_);
}

}  // namespace engine::ui
