#pragma once
// The chip attacks as loadable templates, and the set of objects an arena needs to offer them.
//
// Templates: "Attack2" (fireballs; each shot instances "Fireball"), "Attack4" (hurricane),
// "Attack7" (darkness) and "Attack10" (charge and shock wave), each with its effect objects,
// lights, particles and sounds.
//
// The set in an arena: the attack emitter "SpecialAttack" (it picks the template of the selected
// chip and colours the bar), the bar "SpecialEnergy" with its picture "ProgressBar", and a score
// counter that fills the bar and arms the emitter. The arena also needs its main light named
// "Directional light" with the "SceneLight" clip (see parts/attacks/scene_light.h) and a player
// top tagged "Player".
#include "engine/core/world.h"

namespace game {

struct score;

// The shock wave's sphere is on this layer: it meets computer tops only.
inline constexpr int kLayerShockwave = 11;

// The templates' builders; the scene table registers them under their names.
inline constexpr const char* kFireballTemplate = "Fireball";
engine::GameObject& buildFireball(engine::World& world);
engine::GameObject& buildAttack2(engine::World& world);
engine::GameObject& buildAttack4(engine::World& world);
engine::GameObject& buildAttack7(engine::World& world);
engine::GameObject& buildAttack10(engine::World& world);
// The attacks' layer rules; set once with the templates, before bodies that they concern exist.
void setAttackLayers(engine::World& world);

// Builds the emitter and the bar and wires them to the counter (its Sattack). Call it inside the
// scene's builder, after the counter and the main camera exist.
engine::GameObject& buildSpecialAttack(engine::World& world, score& counter);

}  // namespace game
