#pragma once
// The catcher round a stadium: a top that falls out stops where it lands and takes no further
// part in the match (a stopped body reads a spin measure of 0). It counts the computer tops it
// catches, and the store counts every fall of the player's top over all matches ever played.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/physics/types.h"

namespace game {

struct flypaper : engine::Behaviour {
    int32_t times = 0;  // computer tops caught by this catcher

    static constexpr int32_t kTopRamAbove = 14;
    static constexpr int32_t kDoingItWrongAbove = 9;

    void onCollisionEnter(const engine::Collision& c) override;
    void inspect(engine::Inspector& in) const override;
};

}  // namespace game
