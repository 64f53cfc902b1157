#pragma once
// The start-up initialiser: applies the stored graphics settings to the device, writes the
// first-start defaults, migrates keys of earlier versions and saves, once per run when its
// scene starts.
#include "engine/core/behaviour.h"

namespace game {

class firsttimemusic : public engine::Behaviour {
public:
    int w = 0, h = 0;  // the full resolution remembered from the previous run

    void start() override;
    void inspect(engine::Inspector& in) const override;
};

}  // namespace game
