/*
 * Answers each query afresh from the engine's input, trying the mouse button first and falling
 * back to the first touch; no state is kept between calls.
 */
#include "game/battle/drag_pointer.h"

#include "engine/input/input.h"

namespace game::pointer {

namespace {
using engine::Input;
using engine::TouchPhase;

const engine::Touch* firstTouch() { return Input::touchCount() > 0 ? &Input::getTouch(0) : nullptr; }
// Counting the release frame as mouse activity keeps position() on the mouse when the button comes
// up.
bool mouseActive() { return Input::getMouseButton(0) || Input::getMouseButtonDown(0) || Input::getMouseButtonUp(0); }
}  // namespace

bool wentDown() {
    if (Input::getMouseButtonDown(0)) return true;
    const engine::Touch* t = firstTouch();
    return t && t->phase == TouchPhase::Began;
}

bool held() {
    if (Input::getMouseButton(0)) return true;
    const engine::Touch* t = firstTouch();
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}

bool wentUp() {
    if (Input::getMouseButtonUp(0)) return true;
    // A button still down outranks a finger that lifts in the same frame.
    if (Input::getMouseButton(0)) return false;
    const engine::Touch* t = firstTouch();
    return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

engine::Vector3 position() {
    if (!mouseActive())
        if (const engine::Touch* t = firstTouch()) return {t->position.x, t->position.y, 0};
    return Input::mousePosition();
}

}  // namespace game::pointer
