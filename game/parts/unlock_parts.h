#pragma once
// Grants the free parts (index 1 to 3 of every kind, tops 1 to 3, launch cord 0) and makes a top
// that was bought part by part a complete top, each time its object is created. Writes only;
// the next save keeps it.
#include "engine/core/behaviour.h"

namespace game {

class UnlockParts : public engine::Behaviour {
public:
    void awake() override;
};

}  // namespace game
