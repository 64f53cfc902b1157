#pragma once
// What the parts of a top do to its body in a stadium. Each attack ring, weight disk and base
// model carries these; only the models the part loader keeps live long enough to act:
// - aattack adds its mass 2 s after the model appears;
// - aendurance adds its angular drag (divided by 1.4) at the same moment;
// - adefence turns its level into spin torque, given on every hit on another top by the top's
//   sparks, with which it registers 1 s after start.
// The top body is the rigid body on the root object of the model's hierarchy.
#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "game/content/parts.h"

namespace game {

struct sparks;

// The rigid body on the root object of the hierarchy `object` belongs to, or nullptr.
engine::Rigidbody* topBody(engine::GameObject& object);

struct aattack : engine::Behaviour {
    engine::Ref<engine::Rigidbody> rigi;
    float plus = 0;  // mass added

    static constexpr float kDelay = 2.0f;
    // A part that adds no weight gives way a little on hits.
    static constexpr float kWeightlessDefencePenalty = 0.12f;

    void start() override;
    engine::Routine apply();
    void inspect(engine::Inspector& in) const override;
};

struct adefence : engine::Behaviour {
    float plus = 0;  // defence level; -5, 0, 5, 10 become 1, 2, 3, 7 at start
    engine::Ref<engine::Rigidbody> rigi;
    engine::Ref<sparks> sparks1;
    bool base = false, attackring = false, weightdisk = false;

    static constexpr float kRegisterDelay = 1.0f;
    static constexpr float kTorquePerLevel = 0.2f;

    // The defence level a designer's value stands for; other values are used as they are.
    static float level(float designed);

    void start() override;
    engine::Routine find();
    // One hit's spin torque about the top's own axis.
    void coll();
    void inspect(engine::Inspector& in) const override;
};

struct aendurance : engine::Behaviour {
    engine::Ref<engine::Rigidbody> rigi;
    float plus = 0;  // angular drag added, times 1/1.4

    static constexpr float kDelay = 2.0f;
    static constexpr float kDragDivisor = 1.4f;

    void start() override;
    engine::Routine apply();
    void inspect(engine::Inspector& in) const override;
};

// Puts the three applicators with the catalogue's physical values on the model of part `index`
// of `kind`, as the arena scenes carry them (a chip gets none).
void addStatApplicators(engine::GameObject& model, content::PartKind kind, int index);

}  // namespace game
