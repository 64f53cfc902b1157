#include "game/scenes/tops.h"

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/audio/resources.h"
#include "game/battle/ai_arcade.h"
#include "game/battle/ai_force.h"
#include "game/battle/sparks.h"
#include "game/battle/spin.h"
#include "game/battle/spin_stabilizer.h"
#include "game/content/parts.h"
#include "game/content/textures.h"
#include "game/parts/catalogue.h"
#include "game/parts/stat_applicators.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using content::PartKind;

namespace {

// A sharp tip loses little spin to the floor; a wide one would grip and wander.
constexpr float kTipRadius = 0.05f;
constexpr float kTipFriction = 0.07f;
// Rims meet at a hundred metres a second; a grippy rim would stop both tops in a few hits, a
// glassy one (0.04) made a clash cost nothing, so only the drag of the parts decided a match.
constexpr float kRimFriction = 0.08f;
// The body's reach above the tip: from just over the tip's sphere to the top of the rim.
constexpr float kBodyBottom = 0.1f, kBodyTop = 0.51f;

// A top's mass sits close to its axis: its inertia per kilogram, set by hand so that a snap of a
// pull (a launch torque of about 620) spins prebuilt top 1 (3.1 kg) up to the cap in one step;
// the heaviest prebuilt top (4.2 kg) reaches four fifths of it. The inertia follows the mass the
// parts add, so a heavier top carries more spin: a clash costs it less than it costs a light one,
// and the floor's grip costs every top alike. With one inertia for every top the added mass only
// made a top grip the floor harder, and the attack parts, the heaviest, lost every match.
constexpr engine::Vector3 kInertiaPerKg{0.02f, 0.0195f, 0.02f};

// The stat applicators change the mass after the top is built; the inertia follows on the next
// physics step.
struct InertiaFollowsMass : engine::Behaviour {
    engine::Ref<engine::Rigidbody> body;
    float mass = 0;
    void fixedUpdate() override {
        if (!body || body->mass() == mass) return;
        mass = body->mass();
        body->setInertiaTensor(kInertiaPerKg * mass);
    }
};

// The body every top shares: a small hard tip it spins on and a wide rim that meets other tops.
engine::Rigidbody& topBody(GameObject& root) {
    auto& rb = root.add<engine::Rigidbody>();
    rb.setMass(parts::kBaseMass);
    rb.setDrag(0.25f);
    rb.setAngularDrag(parts::kBaseAngularDrag);
    rb.setCenterOfMass({0, 0.25f, 0});
    rb.setInertiaTensor(kInertiaPerKg * parts::kBaseMass);
    root.add<InertiaFollowsMass>().body = &rb;
    rb.setCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);

    auto& tip = root.add<engine::SphereCollider>();
    tip.setCenter({0, kTipRadius, 0});
    tip.setRadius(kTipRadius);
    engine::PhysicsMaterial tipMat;
    tipMat.friction = kTipFriction;
    tip.setMaterial(tipMat);

    auto& rim = root.add<engine::CylinderCollider>();
    rim.setCenter({0, 0.43f, 0});
    rim.setRadius(0.48f);
    rim.setHeight(0.16f);
    engine::PhysicsMaterial rimMat;
    rimMat.friction = kRimFriction;
    rimMat.bounciness = 0.45f;
    rim.setMaterial(rimMat);

    // Between the tip and the rim a top has a body, the rim's width all the way down. Without it
    // a top standing lower on a slope ran its thin rim under the other's and the two stood one
    // inside the other. The body meets only other tops' bodies: against the bowl a top is still
    // its tip and its rim.
    GameObject& body = root.world().create("Body", &root);
    body.layer = kLayerTopBody;
    auto& core = body.add<engine::CylinderCollider>();
    core.setCenter({0, kBodyBottom + (kBodyTop - kBodyBottom) / 2, 0});
    core.setRadius(0.48f);
    core.setHeight(kBodyTop - kBodyBottom);
    core.setMaterial(rimMat);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(root.world());
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kLayerTopBody) physics.ignoreLayerCollision(kLayerTopBody, layer);
    root.add<SpinStabilizer>().body = &rb;
    return rb;
}

engine::AudioSource& source(GameObject& o, const char* sound, bool loop, float volume) {
    auto& s = o.add<engine::AudioSource>();
    s.clip = loadSound(sound);
    s.loop = loop;
    s.volume = volume;
    s.playOnAwake = false;
    s.spatialBlend = 1.0f;
    return s;
}

engine::ParticleSystem& sparkSystem(GameObject& parent) {
    GameObject& o = parent.world().create("Sparks", &parent);
    o.transform().setLocalPosition({0, 0.43f, 0});
    auto& ps = o.add<engine::ParticleSystem>();
    ps.material = engine::makeMaterial();
    ps.material->blend = engine::Blend::Additive;
    ps.material->mainTexture = content::sparkTexture();
    ps.playOnAwake = false;
    ps.loop = false;
    ps.enableEmission = false;
    ps.startLifetime = 0.55f;
    ps.lifetimeRandomness = 0.5f;
    ps.startSpeed = 6;
    ps.speedRandomness = 0.6f;
    ps.startSize = 0.16f;
    ps.startColor = Color(1, 0.6f, 0.15f, 1);
    ps.gravityModifier = 1.2f;
    ps.shape = engine::ParticleShape::Sphere;
    ps.shapeRadius = 0.3f;
    ps.colorOverLifetime = true;
    ps.endColor = Color(1, 0.3f, 0.0f, 0);
    ps.renderMode = engine::ParticleRenderMode::Stretched;
    ps.velocityScale = 0.06f;
    return ps;
}

// The sparks behaviour with its sounds and particles, as every top carries it.
sparks& contactEffects(GameObject& root, bool player) {
    auto& sp = root.add<sparks>();
    sp.particles = &sparkSystem(root);
    sp.aud = &source(root, "Clash", false, 0.9f);
    sp.aud2 = &source(root, "Hit", false, 0.7f);
    sp.spinSound = &source(root, "SpinLoop", true, 0.0f);
    sp.player = player;
    return sp;
}

// One part model with its look and, for rings, disks and bases, its stat applicators.
GameObject& partModel(GameObject& parent, PartKind kind, int index, const std::string& name) {
    GameObject& o = parent.world().create(name, &parent);
    content::PartModel model = content::partModel(kind, index);
    o.add<engine::MeshRenderer>(model.mesh, content::makeMaterial(model.look));
    addStatApplicators(o, kind, index);
    return o;
}

// The per-top object of prebuilt top n: the streak its top draws over the floor.
GameObject& perTopObject(GameObject& parent, int n) {
    GameObject& o = parent.world().create(content::topDisplayName(n), &parent);
    o.transform().setLocalPosition({0, 0.42f, 0});
    auto& trail = o.add<engine::TrailRenderer>();
    content::FamilyColors c = content::familyColors(n);
    trail.time = 0.6f;
    trail.startWidth = 0.45f;
    trail.endWidth = 0.0f;
    trail.startColor = Color(c.primary.r, c.primary.g, c.primary.b, 0.8f);
    trail.endColor = Color(c.accent.r, c.accent.g, c.accent.b, 0.0f);
    return o;
}

// The parts of prebuilt family `family` and its streak, named after the computer top.
void familyParts(GameObject& root, const std::string& name, int family) {
    for (PartKind kind : content::kPartKinds) {
        std::string part = name + " " + std::string(content::partKindName(kind));
        partModel(root, kind, family, part);
    }
    perTopObject(root, family).name = name + " streak";
}

}  // namespace

GameObject& buildPlayerTop(engine::World& world, Vector3 tip) {
    GameObject& root = world.create("PlayerTop");
    root.tag = "Player";
    root.transform().setPosition(tip);
    auto& rb = topBody(root);
    rb.setKinematic(true);  // waits in the launcher
    auto& s = root.add<spin>();
    s.AI = false;
    contactEffects(root, true);

    // Every model of every kind; the part loader keeps the selected one of each.
    for (PartKind kind : content::kPartKinds)
        for (int n = 1; n <= parts::kFamilies; ++n) partModel(root, kind, n, content::partModelName(kind, n));
    for (int n = 1; n <= parts::kFamilies; ++n) perTopObject(root, n);

    // Shown for a moment after a very fast launch.
    GameObject& extra = world.create("ExtraSpeed", &root);
    extra.transform().setLocalPosition({0, 0.3f, 0});
    auto& flame = extra.add<engine::ParticleSystem>();
    flame.material = engine::makeMaterial();
    flame.material->blend = engine::Blend::Additive;
    flame.material->mainTexture = content::sparkTexture();
    flame.loop = false;  // one burst each time it is switched on
    flame.duration = 1.2f;
    flame.emissionRate = 120;
    flame.startLifetime = 0.5f;
    flame.startSpeed = 2;
    flame.startSize = 0.25f;
    flame.startColor = Color(0.4f, 0.8f, 1, 1);
    flame.shape = engine::ParticleShape::Sphere;
    flame.shapeRadius = 0.5f;
    flame.colorOverLifetime = true;
    flame.endColor = Color(0.2f, 0.3f, 1, 0);
    extra.setActive(false);
    s.extraspeed = &extra;
    return root;
}

GameObject& buildFamilyTop(engine::World& world, const std::string& name, int family, Vector3 tip) {
    GameObject& root = world.create(name);
    root.tag = "Versus";
    root.transform().setPosition(tip);
    topBody(root).setKinematic(true);
    root.add<spin>().AI = false;
    // The sounds and sparks of a player's top, but nothing that counts toward the profile's
    // achievements: a versus top belongs to no one profile.
    contactEffects(root, true).hammerTime = false;
    familyParts(root, name, family);
    return root;
}

GameObject& buildComputerTop(engine::World& world, const std::string& name, int family, Vector3 tip,
                             GameObject& target) {
    GameObject& root = world.create(name);
    root.tag = "AI";
    root.layer = kLayerAITop;
    root.transform().setPosition(tip);
    auto& rb = topBody(root);
    auto& s = root.add<spin>();
    s.AI = true;
    contactEffects(root, false);
    familyParts(root, name, family);

    // The steering object turns to face the player's top; the pursuit runs along its forward axis.
    GameObject& steer = world.create(name + " steering", &root);
    auto& ai = steer.add<AIforce>();
    ai.rigi = &rb;
    ai.target = &target.transform();
    ai.tr = &steer.transform();
    ai.tgrigi = target.getComponent<engine::Rigidbody>();
    return root;
}

GameObject& buildArcadeComputerTop(engine::World& world, const std::string& name, int family) {
    GameObject& root = world.create(name);
    root.tag = "AI";
    root.layer = kLayerAITop;
    auto& rb = topBody(root);
    auto& body = root.add<spinarcadeAI>();
    contactEffects(root, false).spinA = &body;
    familyParts(root, name, family);

    // The steering sits on the top itself: its child only gives the direction, and switching the
    // child off when a top has stopped must not switch off the steering's own timers.
    GameObject& steer = world.create(name + " steering", &root);
    auto& ai = root.add<AIforcearcade>();
    ai.rigi = &rb;
    ai.tr = &steer.transform();
    return root;
}

}  // namespace game::scenes
