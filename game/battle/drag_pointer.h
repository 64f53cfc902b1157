#pragma once
// The primary pointer as the drag behaviours read it: the mouse's first button or the first
// finger, whichever the device has. On a desktop the mouse is also touch 0, so both agree there.
#include "engine/core/math.h"

namespace game::pointer {

bool wentDown();  // pressed in this frame
bool held();      // down now (including the frame it went down)
bool wentUp();    // released in this frame
// Pixels from the bottom-left corner; z is 0.
engine::Vector3 position();

}  // namespace game::pointer
