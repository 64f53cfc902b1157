#pragma once
// Switching a whole hierarchy on: scene designers leave parts of a shown object switched off (a
// label, a marker, the parts of a top), and showing the object must show all of them.
#include "engine/core/game_object.h"

namespace game {

inline void activateWithChildren(engine::GameObject& root) {
    root.visit([](engine::GameObject& o) { o.setActive(true); });
}

}  // namespace game
