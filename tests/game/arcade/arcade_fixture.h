#pragma once
// Worlds for the arcade tests: the games-service world with physics and scripted input, and
// builders for the score counter with its energy bar and for simple top bodies.
#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "game/battle/score.h"
#include "game/battle/special_energy.h"
#include "game/parts/special_attack.h"
#include "tests/game/modes/games_fixture.h"

namespace game::testing {

// Counts the arming calls of the energy bar.
struct CountingAttack : SpecialAttack {
    int activations = 0;
    void awake() override {}  // no chip attack to look up: only the arming calls are counted
    void Activate() override { ++activations; }
};

class ArcadeWorld : public GamesWorld {
protected:
    ArcadeWorld() {
        physics = std::make_shared<engine::PhysicsWorld>();
        world.addModule(physics);
        input = std::make_shared<engine::Input>();
        world.addModule(input);
    }

    // The counter on "Score", with the bar "SpecialEnergy"/"ProgressBar" of the given width when
    // barWidth > 0, and the attack emitter it arms.
    score& counter(bool specialEnabled, float barWidth = 0) {
        if (barWidth > 0) {
            auto& group = build("SpecialEnergy", [](engine::GameObject&) {});
            build("ProgressBar", [&](engine::GameObject& o) {
                o.transform().setParent(&group.transform());
                auto& tex = o.add<engine::ScreenTexture>();
                tex.pixelInset = {20, 10, barWidth, 12};
                tex.color = {0.2f, 0.6f, 1.0f, 0.51f};
                bar = &tex;
                pulse = &o.add<EnergyBarPulse>();
            });
        }
        build("Attack emitter", [&](engine::GameObject& o) { attack = &o.add<CountingAttack>(); });
        score* s = nullptr;
        build("Score", [&](engine::GameObject& o) {
            label = &o.add<engine::ScreenText>();
            s = &o.add<score>();
            s->text = label;
            s->specialEnabled = specialEnabled;
            s->Sattack = &attack->gameObject();
        });
        return *s;
    }

    // A body without gravity or damping whose spin responds as 1 kg m^2 about every axis.
    engine::Rigidbody& body(const std::string& name, engine::Vector3 at) {
        engine::Rigidbody* rb = nullptr;
        build(name, [&](engine::GameObject& o) {
            o.transform().setPosition(at);
            o.add<engine::CylinderCollider>().setHeight(0.3f);
            rb = &o.add<engine::Rigidbody>();
            rb->setUseGravity(false);
            rb->setAngularDrag(0);
            rb->setMaxAngularVelocity(1000);
            rb->setInertiaTensor({1, 1, 1});
        });
        return *rb;
    }

    std::vector<engine::Event> eventsOf(const std::string& kind) {
        std::vector<engine::Event> out;
        for (const auto& e : world.events().events())
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    std::shared_ptr<engine::PhysicsWorld> physics;
    std::shared_ptr<engine::Input> input;
    engine::ScreenText* label = nullptr;
    engine::ScreenTexture* bar = nullptr;
    EnergyBarPulse* pulse = nullptr;
    CountingAttack* attack = nullptr;
};

}  // namespace game::testing
