/*
 * Runs small timed events in a scene through three mechanisms: routines that wait with co_await,
 * methods invoked by name through an invocables table, and checks made on every update. Most
 * behaviours here work alone on their own object or on references set from outside. Two groups
 * cooperate: startenable switches on the hiddenhide beside it, and celebrate creates a show whose
 * fireworks behaviour instantiates the firework template by name. Each burst then carries its own
 * fireworkdestroy, so it is removed independently of the show.
 */
#include "game/effects/helpers.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"

namespace game {

// ---------------------------------------------------------------- removal and persistence

void destroynow::start() { destroy(&gameObject()); }

// The object is marked persistent before the wait begins, so a scene change during the 7 s doesn't
// take it away early.
void setdelaydestroy::awake() {
    world().dontDestroyOnLoad(gameObject());
    startRoutine(later());
}

engine::Routine setdelaydestroy::later() {
    co_await engine::waitSeconds(7);
    destroy(&gameObject());
}

void dontdestroy::awake() { world().dontDestroyOnLoad(gameObject()); }

// Persistence is renewed on each load, then the new scene is searched for the computer top.
// Inactive objects count too, so an arena that starts with its top switched off still removes this
// object.
void dontdestroy::onSceneLoaded(const std::string&) {
    world().dontDestroyOnLoad(gameObject());
    if (world().findIncludingInactive(computerTop)) destroy(&gameObject());
}

void dontdestroytest::awake() { world().dontDestroyOnLoad(gameObject()); }

// The flag lets only the first update request the removal, so the 3 s count from that frame and
// later frames add no further requests.
void fireworkdestroy::update() {
    if (scheduled_) return;
    scheduled_ = true;
    destroy(&gameObject(), 3);
}

// ---------------------------------------------------------------- delayed activation

namespace {
// Switches on the parent first, then recurses, so descendants that were switched off individually
// at any depth come on as well.
void activateTree(engine::GameObject& o) {
    o.setActive(true);
    for (engine::Transform* c : o.transform().children()) activateTree(c->gameObject());
}
}  // namespace

void enablechild::start() { startRoutine(later()); }

engine::Routine enablechild::later() {
    co_await engine::waitSeconds(0.8);
    activateTree(gameObject());
}

// The string here must match the one passed to invoke in awake, since the delayed call finds its
// method by that name.
const engine::Invocables& enablefirst::invocables() const {
    return engine::invocablesOf<enablefirst>({{"nex", &enablefirst::nex}});
}
void enablefirst::awake() { invoke("nex", wait_); }
void enablefirst::nex() {
    if (next) next->setActive(true);
}

const engine::Invocables& enablenext::invocables() const {
    return engine::invocablesOf<enablenext>({{"nex", &enablenext::nex}});
}
void enablenext::awake() { invoke("nex", wait_); }
void enablenext::nex() {
    if (next) next->setActive(true);
    gameObject().setActive(false);
}

void enablestart::onSceneLoaded(const std::string&) { startRoutine(later()); }

engine::Routine enablestart::later() {
    co_await engine::waitSeconds(0.1);
    gameObject().setActive(true);
}

void startenable::start() { startRoutine(later()); }

// The hiddenhide is looked up only after the 4 s, so anything assigned to hidden earlier is
// overwritten. Without one on this object, nothing happens.
engine::Routine startenable::later() {
    co_await engine::waitSeconds(4);
    hidden = gameObject().getComponent<hiddenhide>();
    if (hidden) hidden->setEnabled(true);
}

// Needs exactly one finger on the screen, and only its first contact counts: sliding onto the
// picture or touching with a second finger down does nothing. A missing hud is skipped, and the
// hint still goes.
void hiddenhide::update() {
    if (engine::Input::touchCount() != 1) return;
    const engine::Touch& t = engine::Input::getTouch(0);
    if (t.phase != engine::TouchPhase::Began) return;
    auto* picture = gameObject().getComponent<engine::ScreenTexture>();
    if (!picture || !picture->hitTest(t.position)) return;
    if (hud) hud->setActive(false);
    destroy(&gameObject());
}

const engine::Invocables& alwaysenabled::invocables() const {
    return engine::invocablesOf<alwaysenabled>({{"enable", &alwaysenabled::enable}});
}

// The direct children are collected once, so ones added later aren't covered. From then on enable
// runs every 0.5 s and switches back on whatever was turned off in between; entries whose object
// is gone are skipped.
void alwaysenabled::start() {
    if (topContainer)
        for (engine::Transform* c : topContainer->children()) tops.emplace_back(&c->gameObject());
    invokeRepeating("enable", 0, 0.5f);
}

void alwaysenabled::enable() {
    for (auto& t : tops)
        if (t) t->setActive(true);
}

void combine_enable_2::start() { startRoutine(later()); }
engine::Routine combine_enable_2::later() {
    co_await engine::waitSeconds(1);
    for (auto* b : {bey1.get(), bey2.get()})
        if (b) b->setEnabled(true);
}

void combine_enable_4::start() { startRoutine(later()); }
engine::Routine combine_enable_4::later() {
    co_await engine::waitSeconds(1);
    for (auto* b : {bey1.get(), bey2.get(), bey3.get(), bey4.get()})
        if (b) b->setEnabled(true);
}

// ---------------------------------------------------------------- screen helpers

void remove::start() {
    if (!gui) return;
    const int w = world().device().screenWidth;
    // The number in a field's name is not the width tested: 480 uses x320/y320, 320 and 400 use
    // x240/y240, and 1024 uses x600/y600. Any other width keeps the offset it had.
    if (w == 480) gui->pixelOffset = {float(x320), float(y320)};
    else if (w == 320 || w == 400) gui->pixelOffset = {float(x240), float(y240)};
    else if (w == 1024) gui->pixelOffset = {float(x600), float(y600)};
}

void blinking::update() {
    auto* picture = gameObject().getComponent<engine::ScreenTexture>();
    if (!picture) return;
    textureColor = picture->color;
    textureColor.a = float(std::sin(2.0 * world().time().time));
    picture->color = textureColor;
}

void animate::update() {
    if (frames.empty()) return;
    auto* picture = gameObject().getComponent<engine::ScreenTexture>();
    // The frame comes from world time, not from when this object appeared, so animations with
    // equal settings run in step. With 4 frames at 10 per second, 1.37 s gives 13 % 4 = 1. A
    // negative rate plays backwards: at -10 and 0.15 s the remainder is -1, which the next line
    // turns into 3.
    const long k = long(std::trunc(world().time().time * double(framesPerSecond))) % long(frames.size());
    shownFrame = int(k < 0 ? k + long(frames.size()) : k);
    if (picture) picture->texture = frames[size_t(shownFrame)];
}

// ---------------------------------------------------------------- physics and time

void BadegSleep::start() {
    if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setSleepThreshold(0);
}

// Slows the whole world to a fifth of normal speed, not just this object, and the setting stays
// until other code changes it.
void timechange::start() { world().time().timeScale = 0.2f; }

// ---------------------------------------------------------------- fireworks

void fireworks::start() { startRoutine(rearm()); }

// State 1 means ready and 0 means waiting: a burst clears it, and rearm sets it again 2 s later.
// The sound plays at the camera if cam is set, otherwise at the show's own position.
void fireworks::update() {
    if (state != 1) return;
    if (!sounds.empty()) {
        const int pick = world().random().range(0, int(sounds.size()));
        engine::Vector3 at = cam ? cam->position() : transform().position();
        engine::playClipAtPoint(sounds[size_t(pick)], at);
    }
    if (engine::GameObject* burst = world().instantiate(firework)) {
        // Bursts scatter over the upper half of the view.
        const float x = world().random().range(-4.0f, 4.0f), y = world().random().range(0.5f, 3.0f);
        // The offset is added along the world axes and doesn't turn with the camera.
        burst->transform().setPosition(transform().position() + engine::Vector3{x, y, 0});
    }
    // Counts firings, including those where instantiate returned nothing.
    ++bursts;
    state = 0;
    startRoutine(rearm());
}

engine::Routine fireworks::rearm() {
    co_await engine::waitSeconds(2);
    state = 1;
}

void fireworks::inspect(engine::Inspector& in) const {
    in.field("state", state);
    in.field("bursts", bursts);
}

// The name given to the object must equal fireworks::firework, because update instantiates the
// burst by that string.
engine::GameObject& buildFireworkTemplate(engine::World& world) {
    engine::GameObject& o = world.create(kFireworkTemplate);
    auto& ps = o.add<engine::ParticleSystem>();
    ps.loop = false;
    ps.duration = 1;
    ps.emissionRate = 0;  // everything comes in the one burst
    ps.bursts = {{0.0f, 120}};
    ps.shape = engine::ParticleShape::Sphere;
    ps.shapeRadius = 0.1f;
    ps.startSpeed = 5;
    ps.speedRandomness = 0.5f;
    ps.startLifetime = 1.6f;
    ps.lifetimeRandomness = 0.4f;
    ps.startSize = 0.3f;
    ps.gravityModifier = 0.35f;
    ps.damping = 0.6f;
    // Sparks shift from their start colour to an orange with zero alpha, so they fade out instead
    // of vanishing abruptly.
    ps.colorOverLifetime = true;
    ps.endColor = engine::Color(1, 0.6f, 0.2f, 0);
    static const engine::Color colours[] = {{1, 0.35f, 0.3f, 1}, {0.4f, 0.8f, 1, 1}, {1, 0.9f, 0.3f, 1},
                                            {0.6f, 1, 0.5f, 1},  {1, 0.5f, 0.95f, 1}};
    // The counter is shared by all calls, even for different worlds. Each call takes the next of
    // the five colours, and the sixth starts over, as 5 % 5 = 0.
    static int nextColour = 0;
    ps.startColor = colours[nextColour++ % 5];
    ps.renderMode = engine::ParticleRenderMode::Stretched;
    ps.lengthScale = 1.5f;
    o.add<fireworkdestroy>();
    return o;
}

// Without a main camera the show stays where it was created and its sounds play there. With one,
// cam is kept as a plain pointer, so the camera must outlive the show. Seven seconds leave time
// for bursts at about 0, 2, 4 and 6 s; the returned reference must not be used after that.
engine::GameObject& celebrate(engine::World& world, std::vector<engine::AudioClipPtr> sounds) {
    engine::GameObject& show = world.create("fireworks");
    engine::Camera* cam = engine::Camera::main();
    if (cam) {
        // Seen from the camera: ten metres in front of it.
        show.transform().setPosition(cam->transform().position() + cam->transform().forward() * 10.0f);
    }
    auto& f = show.add<fireworks>();
    f.sounds = std::move(sounds);
    if (cam) f.cam = &cam->transform();
    // A show of a few bursts; the screen it celebrates on goes on.
    world.destroy(show, 7);
    return show;
}

}  // namespace game
