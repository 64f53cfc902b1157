#pragma once
// The chip's special attack as the arena offers it, and the panel that explains it in the
// workshop and the market.
//
// - SpecialAttack sits on the attack emitter of an arena. When the arena is built it looks up the
//   attack template of the selected chip ("Attack" + chip index). Without one it removes the
//   special-energy bar and stays idle; with one it enables the score counter's energy, colours
//   the bar in the chip's colour, and from then on Activate() - called by the counter on every
//   physics step while the bar is full - creates the attack, unless one is already running.
// - SpecialAttackInfo shows a top's attack picture on a panel; SpecialInfo closes the panel at
//   the next press.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

namespace game {

class SpecialAttack : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mainCamera;
    std::string current;                // "Attack" + the selected chip
    std::vector<engine::Color> colors;  // the bar's colour for chip n is entry n - 1
    engine::Template effect;            // the attack template, when the chip has one
    bool specialEnabled = false;
    int chip = 0;  // 0: the chip selected in the store (showcases bring their own)

    static constexpr const char* kEnergyBar = "SpecialEnergy";
    static constexpr const char* kBarPicture = "ProgressBar";
    static constexpr const char* kScoreObject = "Score";

    void awake() override;
    void inspect(engine::Inspector& in) const override;

    // Arms the attack of the selected chip; does nothing while one is running.
    virtual void Activate();
    void Disable();

    // Attacks created so far, for inspection.
    int activations = 0;

    const engine::Invocables& invocables() const override;
};

struct SpecialAttackInfo : engine::Behaviour {
    engine::TexturePtr infoTex;
    engine::Ref<engine::GameObject> canvas;  // its renderer's shared material shows the picture

    void ShowInfo();
};

struct SpecialInfo : engine::Behaviour {
    void update() override;
};

}  // namespace game
