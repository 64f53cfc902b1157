#pragma once
// Removes its own object a while after it starts. The launcher's dragger carries one, so a grab
// held too long lets go by itself.
#include "engine/core/behaviour.h"

namespace game {

struct destroy : engine::Behaviour {
    float timer = 2;  // seconds from start

    void start() override;
    void inspect(engine::Inspector& in) const override;
};

}  // namespace game
