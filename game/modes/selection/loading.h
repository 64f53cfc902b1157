#pragma once
// The loading scenes between the selection and a stadium: each one only waits and then loads the
// scene it names, while its screen shows where the player is going and how long is left.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/screen.h"

namespace game {

// Waits 0.2 seconds after the scene starts, then loads `leveltoload`.
struct loading : engine::Behaviour {
    std::string leveltoload = "null";
    static constexpr float kWait = 0.2f;

    void start() override;
    void load();
    const engine::Invocables& invocables() const override;
};

// Waits `waitTime` seconds after the scene starts, then loads `leveltoload`.
struct loading1 : engine::Behaviour {
    std::string leveltoload = "null";
    float waitTime = 3;

    void start() override;
    void load();
    const engine::Invocables& invocables() const override;
};

// The bar of a loading screen: `fill` grows from nothing to `width` pixels over `seconds` after the
// scene started, so it is full when the scene is left.
struct LoadingBar : engine::Behaviour {
    engine::Ref<engine::ScreenTexture> fill;
    float width = 600;
    float seconds = 3;

    float progress() const;  // 0..1
    void update() override;
    void inspect(engine::Inspector& in) const override;
};

// Turns its object about its own up axis, for the stadium models on show.
struct Turntable : engine::Behaviour {
    float degreesPerSecond = 30;
    void update() override;
};

}  // namespace game
