/*
 * Applies a part's catalogue values to the one rigid body at the root of the top. Several parts
 * share that body, so the routines add to its current mass or drag instead of setting it. aattack
 * and adefence on the same model also interact: adefence converts its level at start, and aattack
 * may lower the converted level later.
 */
#include "game/parts/stat_applicators.h"

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "game/battle/sparks.h"
#include "game/parts/catalogue.h"

namespace game {

engine::Rigidbody* topBody(engine::GameObject& object) {
    return object.transform().root().gameObject().getComponent<engine::Rigidbody>();
}

// ---------------------------------------------------------------- aattack

void aattack::start() { startRoutine(apply()); }

engine::Routine aattack::apply() {
    rigi = topBody(gameObject());
    co_await engine::waitSeconds(kDelay);
    // The mass is read after the wait, so contributions add up in either order: parts of 0.5 and
    // 0.3 on a mass of 1 give 1.8.
    if (rigi) rigi->setMass(rigi->mass() + plus);
    // Relies on adefence::start() having converted the level: a designed 0 is 2 by now and drops
    // to 1.88. Subtracted earlier, it would leave -0.12, which level() passes through unchanged.
    if (plus == 0)
        if (auto* defence = getComponent<adefence>()) defence->plus -= kWeightlessDefencePenalty;
}

void aattack::inspect(engine::Inspector& in) const { in.field("aattack.plus", plus); }

// ---------------------------------------------------------------- adefence

float adefence::level(float designed) {
    // Exact matches only: 4 stays 4. No result is itself a case, so converting twice changes
    // nothing more.
    if (designed == -5) return 1;
    if (designed == 0) return 2;
    if (designed == 5) return 3;
    if (designed == 10) return 7;
    return designed;
}

void adefence::start() {
    rigi = topBody(gameObject());
    sparks1 = gameObject().transform().root().gameObject().getComponent<sparks>();
    startRoutine(find());
    plus = level(plus);
}

engine::Routine adefence::find() {
    co_await engine::waitSeconds(kRegisterDelay);
    if (!sparks1) co_return;
    // Each flag selects one slot; a later part with the same flag replaces the earlier one.
    if (base) sparks1->basedefence = this;
    if (attackring) sparks1->ringdefence = this;
    if (weightdisk) sparks1->weightdefence = this;
}

void adefence::coll() {
    if (rigi) rigi->addRelativeTorque({0, plus * kTorquePerLevel, 0}, engine::ForceMode::Force);
}

void adefence::inspect(engine::Inspector& in) const { in.field("adefence.plus", plus); }

// ---------------------------------------------------------------- aendurance

void aendurance::start() { startRoutine(apply()); }

engine::Routine aendurance::apply() {
    rigi = topBody(gameObject());
    co_await engine::waitSeconds(kDelay);
    // A plus of 0.7 adds 0.5 to the drag the body has at this moment.
    if (rigi) rigi->setAngularDrag(rigi->angularDrag() + plus / kDragDivisor);
}

void aendurance::inspect(engine::Inspector& in) const { in.field("aendurance.plus", plus); }

// ---------------------------------------------------------------- scene set-up

void addStatApplicators(engine::GameObject& model, content::PartKind kind, int index) {
    if (kind == content::PartKind::Chip) return;
    const parts::Physical& values = parts::partStats(kind, index).physical;
    // The fields are filled after add() and must be in place before start(), where adefence
    // converts plus.
    model.add<aattack>().plus = values.attack;
    auto& defence = model.add<adefence>();
    defence.plus = values.defence;
    defence.attackring = kind == content::PartKind::AttackRing;
    defence.weightdisk = kind == content::PartKind::WeightDisk;
    defence.base = kind == content::PartKind::Base;
    model.add<aendurance>().plus = values.endurance;
}

}  // namespace game
