#pragma once
// The spin gauge: one of 101 pictures showing how much of its launch spin a top has left.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "game/battle/spin.h"

namespace game {

struct healthbar : engine::Behaviour {
    std::vector<engine::TexturePtr> frames;  // 0 full .. 100 empty
    engine::Ref<spin> spin_;
    int32_t speed = 0;
    int32_t originalspeed = 0;
    engine::Ref<engine::ScreenTexture> tx;
    int32_t health = 1;
    int shown = -1;
    bool fromLaunch = false;  // the reference was taken at the launch  // index of the picture on show, for inspection

    void awake() override;
    void start() override;
    void inspect(engine::Inspector& in) const override;

    void getspeed();
    void healthc();
    // The picture for measure s against reference a, or -1 when no rule matches (keep the picture).
    // Rules run in order and the last match wins, as the checks are independent.
    static int pictureFor(int32_t s, int32_t a);

    const engine::Invocables& invocables() const override;
};

}  // namespace game
