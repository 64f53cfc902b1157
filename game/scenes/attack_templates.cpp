#include "game/scenes/attack_templates.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "game/battle/score.h"
#include "game/battle/special_energy.h"
#include "game/content/meshes.h"
#include "game/content/textures.h"
#include "game/parts/attacks/ambient_dim.h"
#include "game/parts/attacks/animation.h"
#include "game/parts/attacks/attack10.h"
#include "game/parts/attacks/attack2.h"
#include "game/parts/attacks/attack4.h"
#include "game/parts/attacks/attack7.h"
#include "game/parts/attacks/attack_sounds.h"
#include "game/parts/attacks/fireball.h"
#include "game/parts/attacks/hurricane.h"
#include "game/parts/attacks/lightning_bolt.h"
#include "game/parts/attacks/shock_ring.h"
#include "game/parts/attacks/shock_front.h"
#include "game/parts/attacks/vortex.h"
#include "game/parts/catalogue.h"
#include "game/parts/special_attack.h"
#include "game/scenes/tops.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;

namespace {


// Particles drawn as soft glowing dots; alpha-blended ones for smoke and dust.
engine::MaterialPtr glowDots() {
    auto m = engine::makeMaterial();
    m->blend = engine::Blend::Additive;
    m->mainTexture = content::sparkTexture();
    return m;
}
// Additive blending can only brighten what lies behind, so haze, dust and dark debris need alpha
// blending to show against a light background.
engine::MaterialPtr smokeDots() {
    auto m = engine::makeMaterial();
    m->blend = engine::Blend::Alpha;
    m->mainTexture = content::sparkTexture();
    return m;
}

// A mesh that gives off its own light and adds to what is behind it.
engine::MaterialPtr glowSurface(Color c) {
    auto m = engine::makeMaterial(c);
    m->shading = engine::Shading::Unlit;
    m->blend = engine::Blend::Additive;
    return m;
}

// Creates the object in the parent's own world and places it relative to that parent, so it moves
// with the parent and is covered by the parent's active switch.
GameObject& child(GameObject& parent, const std::string& name, Vector3 at = {}) {
    GameObject& o = parent.world().create(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

// Common starting point for the particle systems here except the bolts; callers override the
// fields they need afterwards. World space leaves particles already emitted where they are when
// the top moves on, which gives trails. An effect that must move with its object has to set Local
// itself, as the charge in Attack10 does.
ParticleSystem& particles(GameObject& parent, const std::string& name, Vector3 at, bool glow = true) {
    GameObject& o = child(parent, name, at);
    auto& ps = o.add<ParticleSystem>();
    ps.material = glow ? glowDots() : smokeDots();
    ps.colorOverLifetime = true;
    ps.simulationSpace = engine::SimulationSpace::World;
    return ps;
}

// A burst that fires each time it is played.
ParticleSystem& burst(GameObject& parent, const std::string& name, int count) {
    // The burst starts at the parent's origin and uses the glowing material; callers set speed,
    // size and colours.
    ParticleSystem& ps = particles(parent, name, {});
    ps.playOnAwake = false;
    ps.loop = false;
    ps.duration = 0.15f;
    ps.enableEmission = true;
    // No steady stream: the particles come from the single burst at time 0. Emission itself still
    // has to be enabled for that burst.
    ps.emissionRate = 0;
    ps.bursts = {{0, count}};
    ps.shape = engine::ParticleShape::Sphere;
    // Room for three bursts at once, so replaying one before the last has faded does not starve
    // it: 60 particles give a limit of 180.
    ps.maxParticles = count * 3;
    return ps;
}

// Shadows are off because these lights are short-lived decoration, several can burn at once, and
// point light shadows are costly.
engine::Light& pointLight(GameObject& parent, const std::string& name, Vector3 at, Color c, float intensity,
                          float range) {
    GameObject& o = child(parent, name, at);
    auto& l = o.add<engine::Light>();
    l.type = engine::LightType::Point;
    l.color = c;
    l.intensity = intensity;
    l.range = range;
    l.shadows = engine::LightShadows::None;
    return l;
}

// Adds one source to the given object, with the clip looked up by name through attackSound. The
// default spatial blend of 0 plays it at the same level wherever the object is; higher values mix
// in distance from the listener.
engine::AudioSource& sound(GameObject& o, const char* clip, float volume, bool loop, bool playOnAwake,
                           float spatial = 0.0f) {
    auto& s = o.add<engine::AudioSource>();
    s.clip = attackSound(clip);
    s.volume = volume;
    s.loop = loop;
    s.playOnAwake = playOnAwake;
    s.spatialBlend = spatial;
    return s;
}

// The second line of a prompt: the key and the pad button that release the attack as a tap does.
std::string orPress() {
    const engine::Input* in = engine::Input::current();
    std::string key(in ? in->keyBindings().keyFor("Fire1") : engine::KeyBindings::defaults().keyFor("Fire1"));
    std::string pad(in ? in->padBindings().keyFor("Fire1") : engine::PadBindings::defaults().keyFor("Fire1"));
    if (!pad.empty()) pad = "PAD " + engine::padControlLabel(pad);
    std::string line = key.empty() ? pad : pad.empty() ? key : key + " / " + pad;
    for (char& c : line) c = char(std::toupper(static_cast<unsigned char>(c)));
    return line.empty() ? std::string() : "\nOR PRESS " + line;
}

// The prompt while the attack waits for its tap.
GameObject& hint(GameObject& root, const std::string& text, Color color) {
    GameObject& o = child(root, "Hint");
    auto& t = o.add<engine::ScreenText>();
    t.text = text + orPress();
    t.fontSize = 34;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = color;
    t.anchor = engine::TextAnchor::LowerCenter;
    t.alignment = engine::TextAlignment::Center;
    t.pixelOffset = {0, 70};
    t.dropShadow = true;
    // Placed on the screen by its object's position: the middle, near the bottom.
    o.transform().setLocalPosition({0.5f, 0.0f, 5.0f});
    return o;
}

// Keeps the screen prompt where it belongs although its object rides on the top.
struct ScreenAnchor : engine::Behaviour {
    // These are the numbers hint() sets as the local position, here applied as a world position.
    // Running in lateUpdate puts the prompt back after the frame's ordinary updates have moved the
    // top. Change both places together.
    engine::Vector3 at{0.5f, 0.0f, 5.0f};
    void lateUpdate() override { transform().setPosition(at); }
};

// Motes circling the top while the attack is armed: the player sees it is ready.
ParticleSystem& aura(GameObject& root, Color c, bool glow, float size) {
    // The motes start a little below the root's origin. At 45 a second living about 0.9 seconds,
    // some 40 are in the air at a time.
    ParticleSystem& ps = particles(root, "Aura", {0, -0.6f, 0}, glow);
    ps.emissionRate = 45;
    ps.startLifetime = 0.9f;
    ps.lifetimeRandomness = 0.3f;
    ps.startSpeed = 0.15f;
    ps.startSize = size;
    ps.sizeRandomness = 0.4f;
    ps.startColor = c;
    // Same hue with zero alpha, so the motes fade out without changing colour.
    ps.endColor = Color(c.r, c.g, c.b, 0);
    ps.endSizeFactor = 0.4f;
    ps.shape = engine::ParticleShape::Sphere;
    ps.shapeRadius = 0.75f;
    // The Vortex must sit on the particle system's own object, which is why it is added through
    // ps.gameObject() and not to the root.
    auto& v = ps.gameObject().add<Vortex>();
    v.turnsPerSecond = 1.4f;
    v.climb = 0.5f;
    v.widen = 0.1f;
    v.maxRadius = 1.2f;
    return ps;
}

// ---------------------------------------------------------------- Fireball (the projectile)

}  // namespace

GameObject& buildFireball(engine::World& world) {
    // The root carries the body, collider and FireBall behaviour; the children are what is seen.
    // The FireBall is added before its effects, and its pointers are filled in as each effect is
    // made.
    GameObject& root = world.create(kFireballTemplate);
    auto& rb = root.add<engine::Rigidbody>();
    rb.setMass(1);
    rb.setDrag(0.05f);
    // A small ball thrown hard can cross a thin wall or a top between two physics steps;
    // continuous detection sweeps its path so that it still hits.
    rb.setCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    auto& col = root.add<engine::SphereCollider>();
    col.setRadius(0.3f);
    // It sticks where it strikes and burns there rather than bouncing out of the stadium.
    engine::PhysicsMaterial sticky;
    sticky.bounciness = 0.05f;
    sticky.friction = 0.9f;
    col.setMaterial(sticky);

    GameObject& core = child(root, "Core");
    // Drawn slightly larger than the collider, 0.32 against 0.3, so the glow reaches the surface
    // it rests on.
    core.add<engine::MeshRenderer>(content::sphere(0.32f, 16), glowSurface(Color(1.0f, 0.62f, 0.22f, 1)));
    engine::Light& glow = pointLight(root, "Glow", {}, Color(1.0f, 0.55f, 0.2f, 1), 2.4f, 5.5f);

    // Its life as a clip: the core and its light flicker until it burns out.
    auto& anim = root.add<Animation>();
    anim.playAutomatically = true;
    // The clip's function outlives this builder, so it captures handles by value and tests them
    // before use instead of holding references to local names.
    engine::Ref<engine::Light> light = &glow;
    engine::Ref<engine::Transform> coreT = &core.transform();
    anim.addClip("Fireball", 4.0f, [light, coreT](GameObject&, float t) {
        // Stays between 0.7 and 1.0. Multiplying two sines of unrelated speeds keeps the flicker
        // from looking like a regular pulse.
        const float flicker = 0.85f + 0.15f * std::sin(t * 37.0f) * std::sin(t * 11.0f + 1.3f);
        // Full strength for 3.2 seconds, then a straight fall to zero over the last 0.8 of the
        // 4-second clip. At t = 3.6 life is 0.5, so before flicker the core is at 0.7 of its size
        // and the light at 1.2.
        const float life = t < 3.2f ? 1.0f : std::max(0.0f, 1.0f - (t - 3.2f) / 0.8f);
        // The core shrinks to 0.4 of its size, not to nothing; the light is what goes fully out.
        if (coreT) coreT->setLocalScale(Vector3::one() * (flicker * (0.4f + 0.6f * life)));
        if (light) light->intensity = 2.4f * flicker * life;
    });

    auto& fb = root.add<FireBall>();
    // The mask holds the computer tops' layer alone, so floor and walls are not in it.
    fb.hitLayer = engine::layers::mask(scenes::kLayerAITop);

    ParticleSystem& trail = particles(root, "FireTrail", {});
    trail.emissionRate = 110;
    trail.startLifetime = 0.55f;
    trail.lifetimeRandomness = 0.4f;
    trail.startSpeed = 0.5f;
    trail.startSize = 0.75f;
    trail.sizeRandomness = 0.3f;
    trail.startColor = Color(1.0f, 0.6f, 0.2f, 0.8f);
    trail.endColor = Color(0.7f, 0.08f, 0.0f, 0);
    trail.endSizeFactor = 0.25f;
    trail.shape = engine::ParticleShape::Sphere;
    trail.shapeRadius = 0.2f;
    // About 60 particles are alive in steady flow (110 a second for 0.55 seconds), so the limit
    // leaves ample headroom.
    trail.maxParticles = 200;
    fb.fireTrail = &trail;

    ParticleSystem& flames = burst(root, "FireBurst", 60);
    flames.startLifetime = 0.7f;
    flames.lifetimeRandomness = 0.4f;
    flames.startSpeed = 6;
    flames.speedRandomness = 0.7f;
    flames.startSize = 0.6f;
    flames.sizeRandomness = 0.4f;
    // Flames swell as they fade while damping brakes them, so the burst billows near the impact
    // instead of flying off.
    flames.endSizeFactor = 1.8f;
    flames.damping = 2.5f;
    flames.startColor = Color(1.0f, 0.5f, 0.12f, 0.75f);
    flames.endColor = Color(0.6f, 0.05f, 0.0f, 0);
    flames.shapeRadius = 0.3f;
    fb.fireBurst = &flames;

    ParticleSystem& bits = burst(root, "Fragments", 45);
    bits.startLifetime = 1.1f;
    bits.lifetimeRandomness = 0.5f;
    bits.startSpeed = 10;
    bits.speedRandomness = 0.6f;
    bits.startSize = 0.12f;
    // Heavier than normal gravity makes the fragments arc and drop, unlike the flames, which have
    // no gravity set.
    bits.gravityModifier = 1.4f;
    bits.startColor = Color(1.0f, 0.9f, 0.5f, 1);
    bits.endColor = Color(1.0f, 0.3f, 0.05f, 0);
    bits.renderMode = engine::ParticleRenderMode::Stretched;
    bits.velocityScale = 0.05f;
    bits.shapeRadius = 0.2f;
    fb.fragments = &bits;

    fb.burstAudio = &sound(root, "FireBurst", 1.0f, false, false, 0.7f);
    return root;
}

// ---------------------------------------------------------------- Attack2: fireballs

GameObject& buildAttack2(engine::World& world) {
    GameObject& root = world.create("Attack2");
    auto& a = root.add<Attack2>();
    a.projectile = engine::Template{kFireballTemplate};
    a.force = 100;
    aura(root, Color(1.0f, 0.55f, 0.15f, 1), true, 0.32f);
    GameObject& h = hint(root, "TAP THE STADIUM TO HURL FIREBALLS", Color(1.0f, 0.75f, 0.35f, 1));
    h.add<ScreenAnchor>();
    a.hint = &h;
    return root;
}

// ---------------------------------------------------------------- Attack4: hurricane

GameObject& buildAttack4(engine::World& world) {
    GameObject& root = world.create("Attack4");
    auto& a = root.add<Attack4>();
    aura(root, Color(0.75f, 0.9f, 1.0f, 0.8f), true, 0.22f);

    GameObject& funnel = child(root, "Hurricane", {0, -1, 0});
    auto& h = funnel.add<Hurricane>();
    // Loops from the start at zero volume, so the wind is silent until something raises the
    // volume.
    sound(funnel, "Wind", 0.0f, true, true, 0.3f);
    // The storm darkens the sky while it blows.
    auto& storm = funnel.add<AmbientDim>();
    storm.ambient = Color(0.16f, 0.18f, 0.24f, 1);
    storm.sky = Color(0.3f, 0.33f, 0.4f, 1);
    a.hurricane = &h;

    // The funnel: haze and streaks of wind circling the top, rising and widening.
    ParticleSystem& wind = particles(funnel, "Funnel", {}, false);
    wind.emissionRate = 120;
    wind.startLifetime = 1.7f;
    wind.lifetimeRandomness = 0.3f;
    // No speed of their own: the Vortex added to the same object below supplies the motion.
    // Streaks and debris work the same way, each with its own turn, climb and width so that the
    // layers slide past one another.
    wind.startSpeed = 0;
    wind.startSize = 0.5f;
    wind.sizeRandomness = 0.4f;
    wind.endSizeFactor = 2.4f;
    wind.startColor = Color(0.62f, 0.68f, 0.82f, 0.34f);
    wind.endColor = Color(0.5f, 0.55f, 0.7f, 0);
    wind.shape = engine::ParticleShape::Sphere;
    wind.shapeRadius = 0.5f;
    // Steady flow is about 204 particles (120 a second for 1.7 seconds), well inside the limit.
    // Raise the limit along with the rate or lifetime, or emission will stall.
    wind.maxParticles = 500;
    auto& vw = wind.gameObject().add<Vortex>();
    vw.turnsPerSecond = 1.1f;
    vw.climb = 2.4f;
    vw.widen = 0.45f;
    vw.maxRadius = 2.6f;

    ParticleSystem& streaks = particles(funnel, "Streaks", {});
    streaks.emissionRate = 180;
    streaks.startLifetime = 1.5f;
    streaks.lifetimeRandomness = 0.3f;
    streaks.startSpeed = 0;
    streaks.startSize = 0.08f;
    streaks.startColor = Color(0.8f, 0.92f, 1.0f, 0.85f);
    streaks.endColor = Color(0.45f, 0.65f, 1.0f, 0);
    streaks.shape = engine::ParticleShape::Sphere;
    streaks.shapeRadius = 0.8f;
    streaks.maxParticles = 400;
    streaks.renderMode = engine::ParticleRenderMode::Stretched;
    streaks.lengthScale = 1.0f;
    streaks.velocityScale = 0.05f;
    auto& vs = streaks.gameObject().add<Vortex>();
    vs.turnsPerSecond = 1.8f;
    vs.climb = 2.6f;
    vs.widen = 0.4f;
    vs.maxRadius = 3.0f;

    ParticleSystem& debris = particles(funnel, "Debris", {}, false);
    debris.emissionRate = 50;
    debris.startLifetime = 2.0f;
    debris.startSpeed = 0;
    debris.startSize = 0.12f;
    debris.sizeRandomness = 0.5f;
    debris.renderMode = engine::ParticleRenderMode::Stretched;
    debris.velocityScale = 0.03f;
    debris.startColor = Color(0.25f, 0.22f, 0.22f, 0.95f);
    debris.endColor = Color(0.25f, 0.22f, 0.22f, 0);
    debris.shape = engine::ParticleShape::Sphere;
    debris.shapeRadius = 1.0f;
    auto& vd = debris.gameObject().add<Vortex>();
    vd.turnsPerSecond = 1.5f;
    vd.climb = 1.5f;
    vd.widen = 0.7f;
    vd.maxRadius = 3.4f;

    ParticleSystem& dust = particles(funnel, "Dust", {}, false);
    // Tips the cone's axis to the vertical. With an opening angle of 85 degrees the dust then
    // leaves almost flat, spreading outwards over the floor.
    dust.transform().setLocalEulerAngles({-90, 0, 0});
    dust.emissionRate = 60;
    dust.startLifetime = 1.5f;
    dust.startSpeed = 3.5f;
    dust.speedRandomness = 0.5f;
    dust.damping = 1.6f;
    dust.startSize = 0.7f;
    dust.endSizeFactor = 2.5f;
    dust.startColor = Color(0.78f, 0.74f, 0.7f, 0.35f);
    dust.endColor = Color(0.78f, 0.74f, 0.7f, 0);
    dust.shape = engine::ParticleShape::Cone;
    dust.shapeAngle = 85;
    dust.shapeRadius = 0.6f;

    pointLight(funnel, "StormLight", {0, 2.5f, 0}, Color(0.6f, 0.72f, 1.0f, 1), 1.6f, 8);
    // Wind, sky dimming, light and particles are all under the funnel, so this one switch holds
    // them back together. The aura and prompt belong to the root and are unaffected.
    funnel.setActive(false);  // called up by the tap

    GameObject& hintObj = hint(root, "TAP THE STADIUM TO CALL THE HURRICANE", Color(0.75f, 0.9f, 1.0f, 1));
    hintObj.add<ScreenAnchor>();
    a.hint = &hintObj;
    return root;
}

// ---------------------------------------------------------------- Attack7: darkness

ParticleSystem& boltParticles(GameObject& o, Color c, float size, int zigs) {
    // Emits nothing by itself: emission and automatic play are off, and a LightningBolt on the
    // same object works with the particles. The limit is one particle per zig, so the count passed
    // here must equal the zigs set on that LightningBolt, as with 100, 80 and 60 below.
    auto& ps = o.add<ParticleSystem>();
    ps.material = glowDots();
    ps.simulationSpace = engine::SimulationSpace::World;
    ps.playOnAwake = false;
    ps.enableEmission = false;
    ps.startSpeed = 0;
    ps.startLifetime = 1;
    ps.startSize = size;
    ps.startColor = c;
    ps.maxParticles = zigs;
    return ps;
}

GameObject& buildAttack7(engine::World& world) {
    GameObject& root = world.create("Attack7");
    auto& a = root.add<Attack7>();
    // Placed on the root, not on the effect that starts inactive, so switching the effect does not
    // touch this sound. It has to be played explicitly.
    sound(root, "Darkness", 1.0f, false, false);
    aura(root, Color(0.55f, 0.25f, 0.9f, 0.9f), true, 0.28f);

    GameObject& dark = child(root, "Darkness", {0, -1, 0});
    dark.add<AmbientDim>();
    a.effect = &dark;
    pointLight(dark, "Glow", {0, 1.2f, 0}, Color(0.62f, 0.32f, 1.0f, 1), 2.6f, 9);

    ParticleSystem& shade = particles(dark, "Shadows", {});
    shade.emissionRate = 70;
    shade.startLifetime = 2.2f;
    shade.lifetimeRandomness = 0.4f;
    shade.startSpeed = 0.2f;
    shade.startSize = 0.35f;
    shade.sizeRandomness = 0.5f;
    shade.startColor = Color(0.5f, 0.2f, 0.95f, 0.8f);
    shade.endColor = Color(0.2f, 0.05f, 0.5f, 0);
    shade.shape = engine::ParticleShape::Sphere;
    shade.shapeRadius = 2.2f;
    auto& vsh = shade.gameObject().add<Vortex>();
    vsh.turnsPerSecond = 0.5f;
    vsh.climb = 0.7f;
    vsh.widen = 0.2f;
    vsh.maxRadius = 4;

    // The bolt that strikes: its volume reaches the opponents around the top (computer tops
    // only: it sits on their trigger layer).
    GameObject& boltObj = child(dark, "Bolt");
    boltObj.layer = scenes::kLayerAITrigger;
    boltParticles(boltObj, Color(0.8f, 0.7f, 1.0f, 1), 0.3f, 100);
    auto& reach = boltObj.add<engine::SphereCollider>();
    reach.setRadius(6);
    // A trigger reports what it overlaps without pushing it, so the large reach does not shove
    // tops about.
    reach.setTrigger(true);
    auto& bolt = boltObj.add<LightningBolt>();
    bolt.zigs = 100;
    sound(boltObj, "BoltCrackle", 0.45f, true, true);
    // The light and sparks are children of this object, so moving the one transform given to the
    // bolt carries both to the strike point.
    GameObject& end = child(dark, "BoltEnd");
    pointLight(end, "Strike", {}, Color(0.75f, 0.65f, 1.0f, 1), 2.2f, 4);
    ParticleSystem& sparks = particles(end, "StrikeSparks", {});
    sparks.emissionRate = 90;
    sparks.startLifetime = 0.35f;
    sparks.startSpeed = 5;
    sparks.speedRandomness = 0.6f;
    sparks.startSize = 0.1f;
    sparks.startColor = Color(0.9f, 0.85f, 1.0f, 1);
    sparks.endColor = Color(0.5f, 0.3f, 1.0f, 0);
    sparks.shape = engine::ParticleShape::Sphere;
    sparks.shapeRadius = 0.1f;
    sparks.renderMode = engine::ParticleRenderMode::Stretched;
    bolt.end = &end.transform();

    // A second, thinner bolt forks off the first: it strikes where the first one does.
    GameObject& forkObj = child(dark, "Fork");
    boltParticles(forkObj, Color(0.75f, 0.9f, 1.0f, 1), 0.22f, 80);
    auto& fork = forkObj.add<LightningBolt>();
    fork.zigs = 80;
    fork.speed = 2.3f;
    fork.scale = 1.6f;
    // The fork has no collider, so it depends on the first bolt for its target; the first bolt
    // must therefore be built before it.
    fork.leader = &bolt;

    // And a third only knots round the top: it has no volume to find a target with.
    GameObject& knot = child(dark, "Crackle");
    boltParticles(knot, Color(0.7f, 0.9f, 1.0f, 1), 0.14f, 60);
    auto& k = knot.add<LightningBolt>();
    k.zigs = 60;
    k.speed = 1.7f;
    // With neither leader, end nor collider set, this bolt stays a local effect, and its small
    // scale keeps it close to the top.
    k.scale = 0.35f;
    dark.setActive(false);  // let loose by the tap

    GameObject& hintObj = hint(root, "TAP TO PUT OUT THE LIGHT", Color(0.8f, 0.65f, 1.0f, 1));
    hintObj.add<ScreenAnchor>();
    a.hint = &hintObj;
    return root;
}

// ---------------------------------------------------------------- Attack10: charge and shock wave

void setAttackLayers(engine::World& world) {
    // The shock wave meets computer tops and nothing else.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(world);
    for (int layer = 0; layer < engine::layers::kCount; ++layer)
        physics.ignoreLayerCollision(kLayerShockwave, layer, layer != scenes::kLayerAITop);
}

GameObject& buildAttack10(engine::World& world) {
    // The shock wave has two halves: the Exploder volume that acts on opponents, and the Charge
    // effect that is seen. They are siblings, so the volume exists while the effect is still
    // inactive, and they share one sphere collider.
    GameObject& root = world.create("Attack10");
    auto& a = root.add<Attack10>();
    sound(root, "ChargeBlast", 1.0f, false, false);
    aura(root, Color(1.0f, 0.85f, 0.35f, 1), true, 0.26f);

    // The shock wave's sphere: a volume whose front throws the opponents it reaches.
    GameObject& exploder = child(root, "Exploder", {0, -0.6f, 0});
    exploder.layer = kLayerShockwave;
    auto& sphere = exploder.add<engine::SphereCollider>();
    // Starts almost at nothing so that no opponent is inside before the wave grows, yet stays
    // above zero to remain a valid sphere.
    sphere.setRadius(0.01f);
    sphere.setTrigger(true);
    exploder.add<ShockFront>().sphere = &sphere;

    GameObject& charge = child(root, "Charge", {0, -0.6f, 0});
    charge.add<Upright>();
    a.effect = &charge;

    // Drawn in towards the top while charging (negative start speed), thrown out at the flash.
    // Simulated in the effect's own space, scaled up, so the small start speeds cover the
    // stadium's distances.
    ParticleSystem& pull = particles(charge, "ChargeParticles", {});
    // Overrides the World setting from particles(); without it the scale of 4 below would not
    // carry the motion. A mote from the edge starts 0.9 * 4 = 3.6 units out and travels 0.6 * 1.4
    // * 4 = 3.36, so it dies just short of the centre.
    pull.simulationSpace = engine::SimulationSpace::Local;
    pull.transform().setLocalScale(Vector3::one() * 4.0f);
    pull.emissionRate = 160;
    pull.startLifetime = 1.4f;
    pull.lifetimeRandomness = 0.2f;
    pull.startSpeed = -0.6f;
    pull.startSize = 0.16f;
    pull.sizeRandomness = 0.5f;
    pull.startColor = Color(1.0f, 0.9f, 0.55f, 1);
    pull.endColor = Color(1.0f, 0.6f, 0.1f, 0.2f);
    pull.shape = engine::ParticleShape::Sphere;
    pull.shapeRadius = 0.9f;
    pull.maxParticles = 500;
    pull.renderMode = engine::ParticleRenderMode::Stretched;
    pull.velocityScale = 0.08f;

    // The core swells with the charge and its light with it.
    GameObject& core = child(charge, "Core", {0, 0.5f, 0});
    core.add<engine::MeshRenderer>(content::sphere(0.5f, 20), glowSurface(Color(1.0f, 0.8f, 0.4f, 1)));
    engine::Light& coreLight = pointLight(core, "CoreLight", {}, Color(1.0f, 0.8f, 0.45f, 1), 0.5f, 8);
    auto& grow = core.add<Animation>();
    grow.playAutomatically = true;
    engine::Ref<engine::Light> lightRef = &coreLight;
    grow.addClip("Charge", 3.0f, [lightRef](GameObject& o, float t) {
        // Charge progress, reaching 1 at two seconds. That mark is written out in this clip, while
        // RingBurst below takes its delay from Attack10::kCharge, so a change to one needs a look
        // at the other.
        const float u = std::min(1.0f, t / 2.0f);
        // Holds at 1 until two seconds, then falls to zero over 0.6: at t = 2.3 it is 0.5, and
        // from 2.6 the core is gone.
        const float after = t < 2.0f ? 1.0f : std::max(0.0f, 1.0f - (t - 2.0f) / 0.6f);
        // The throb quickens as the charge builds because u also raises the sine's rate; its depth
        // stays at 12 percent.
        const float throb = 1.0f + 0.12f * std::sin(t * (20.0f + 40.0f * u));
        // Squaring u makes the growth slow at first and steep at the end: before throb the scale
        // is 0.2 at the start, about 0.475 after one second and 1.3 after two. The added 0.001
        // keeps the scale from reaching zero once the core has faded.
        o.transform().setLocalScale(Vector3::one() * ((0.2f + 1.1f * u * u) * throb * after + 0.001f));
        // The extra 4 is the flash, lasting 0.3 seconds. Intensity is 1.25 at one second, jumps to
        // 7.5 at two, and is down to 1.75 when the flash ends.
        if (lightRef) lightRef->intensity = (0.5f + 3.0f * u * u) * after + (t >= 2.0f && t < 2.3f ? 4.0f : 0.0f);
    });

    // The blast's sparks, thrown out flat along the floor at the release.
    ParticleSystem& ring = particles(charge, "Shockwave", {0, 0.2f, 0});
    ring.playOnAwake = false;
    // Continuous emission stays off because RingBurst on the same object supplies the sparks; its
    // 240 fit within the limit of 400.
    ring.enableEmission = false;
    ring.maxParticles = 400;
    ring.startLifetime = 1.4f;
    ring.startSpeed = 0;
    ring.damping = 0.5f;
    ring.startSize = 0.35f;
    ring.endSizeFactor = 0.3f;
    ring.startColor = Color(1.0f, 0.75f, 0.35f, 0.8f);
    ring.endColor = Color(1.0f, 0.4f, 0.1f, 0);
    ring.renderMode = engine::ParticleRenderMode::Stretched;
    ring.velocityScale = 0.06f;
    auto& blast = ring.gameObject().add<RingBurst>();
    blast.delay = Attack10::kCharge;
    blast.count = 240;
    blast.speed = 9;

    // The front of the wave, following the sphere's radius along the floor.
    GameObject& front = child(charge, "Front", {0, 0.15f, 0});
    // The ring is modelled with radius 1, so scaling it by r in the floor plane gives a ring of
    // radius r.
    front.add<engine::MeshRenderer>(content::torus(1.0f, 0.07f, 96, 8), glowSurface(Color(1.0f, 0.85f, 0.45f, 1)));
    // Reads the same collider that ShockFront was given, so the visible ring and the volume that
    // hits share one radius.
    front.add<ShockRing>().sphere = &sphere;
    charge.setActive(false);  // set off by the tap

    GameObject& hintObj = hint(root, "TAP TO RELEASE THE SHOCK WAVE", Color(1.0f, 0.88f, 0.45f, 1));
    hintObj.add<ScreenAnchor>();
    a.hint = &hintObj;
    return root;
}


// Creates two separate objects, the bar on the screen and the emitter with the SpecialAttack
// behaviour, and returns the emitter. The bar and its fill take their names from SpecialAttack's
// constants, so keep using those here.
GameObject& buildSpecialAttack(engine::World& world, score& counter) {
    // The bar, bottom left: a dark frame, the picture that fills, and its label.
    GameObject& bar = world.create(SpecialAttack::kEnergyBar);
    bar.transform().setPosition({0, 0, 1});
    GameObject& frame = world.create("Frame", &bar);
    auto& back = frame.add<engine::ScreenTexture>();
    back.texture = content::energyBarTexture(Color(0.12f, 0.12f, 0.16f, 1));
    back.color = Color(1, 1, 1, 0.85f);
    back.pixelInset = {20, 22, 268, 30};
    frame.transform().setLocalPosition({0, 0, 0});
    GameObject& fill = world.create(SpecialAttack::kBarPicture, &bar);
    auto& pic = fill.add<engine::ScreenTexture>();
    // White, so that the colour set on the picture shows unaltered when it tints the texture.
    pic.texture = content::energyBarTexture(Color::white());
    pic.color = Color(1, 1, 1, score::kDimAlpha);
    // Inset 4 pixels from the frame on every side: the frame spans 20 to 288 across and 22 to 52
    // up, the fill 24 to 284 and 26 to 48.
    pic.pixelInset = {24, 26, 260, 22};
    // The fill overlaps the frame on the screen, so it is given a different depth.
    fill.transform().setLocalPosition({0, 0, 0.5f});
    fill.add<EnergyBarPulse>().bar = &pic;
    GameObject& label = world.create("Label", &bar);
    auto& t = label.add<engine::ScreenText>();
    t.text = "SPECIAL";
    t.fontSize = 18;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = Color(1, 1, 1, 0.9f);
    t.anchor = engine::TextAnchor::LowerLeft;
    // Lines up with the fill's left edge and starts 4 pixels above the frame's top at 52.
    t.pixelOffset = {24, 56};
    t.dropShadow = true;

    GameObject& emitter = world.create("SpecialAttack");
    auto& special = emitter.add<SpecialAttack>();
    // Families are numbered from 1 but the list starts at 0, so family n has its colour at index n
    // - 1. Keep the order when adding families.
    for (int n = 1; n <= parts::kFamilies; ++n) special.colors.push_back(parts::family(n).energyBar);
    sound(emitter, "SpecialReady", 0.9f, false, false);
    // The counter keeps a pointer to the emitter, so it must not outlive that object while still
    // using it.
    counter.Sattack = &emitter;
    return emitter;
}

}  // namespace game
