/*
 * Runs timed animations as records held by a world's Tweens module. The free functions fill a
 * Params and pass it to start(), which queues a record in added_; frameBegin() merges the queue
 * into entries_, derives each tween's progress from its clock and writes the result to a transform
 * or a callback. A Tween handle keeps only the manager and an id, and looks the record up again
 * for each option, because records move between the two vectors. Cancelling and finishing merely
 * mark a record dead; frameBegin() erases the dead after its loop, so callbacks may start or
 * cancel tweens while it runs.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
// tweeny's headers use fixed-width integer types without including their header.
#include <cstdint>
#include <tweeny/easing.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// ---------------------------------------------------------------- ease curves

float evaluate(Ease e, float t) {
    // Both ends return before any curve is run, so 0 and 1 come out exact whatever rounding the
    // curve formulas have.
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    using E = tweeny::easing;
    switch (e) {
        // Running each curve from 0 to 1 makes its result the eased fraction itself, which apply()
        // then scales to the real values.
        case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
        case Ease::SineIn: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::SineOut: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::SineInOut: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::QuadIn: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::QuadOut: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::QuadInOut: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::CubicIn: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::CubicOut: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::CubicInOut: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::QuartIn: return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::QuartOut: return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::QuartInOut: return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::QuintIn: return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::QuintOut: return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::QuintInOut: return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::ExpoIn: return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::ExpoOut: return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::ExpoInOut: return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::CircIn: return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::CircOut: return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::CircInOut: return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::BackIn: return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::BackOut: return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::BackInOut: return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::ElasticIn: return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::ElasticOut: return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::ElasticInOut: return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::BounceIn: return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::BounceOut: return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::BounceInOut: return E::bounceInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only with a value outside the enum; the progress then passes through as if linear.
    return t;
}

// ---------------------------------------------------------------- handle

Tween& Tween::ease(Ease e) {
    // A default-made handle has no owner, and find() gives null for an ended tween; in both cases
    // the option is dropped and chaining goes on.
    if (auto* en = owner_ ? owner_->find(id_) : nullptr) en->ease = e;
    return *this;
}

Tween& Tween::delay(float seconds) {
    // The delay counts from the start times taken in start(), not from this call: a tween started
    // at 10 with delay 0.5 begins moving at 10.5.
    if (auto* en = owner_ ? owner_->find(id_) : nullptr) en->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::repeat(int plays, Loop loop) {
    if (auto* en = owner_ ? owner_->find(id_) : nullptr) {
        // Negative counts become -1, which advance() reads as endless, and 0 becomes one play, so
        // plays is never 0.
        en->plays = plays < 0 ? -1 : std::max(1, plays);
        en->loop = loop;
    }
    return *this;
}

Tween& Tween::onComplete(std::function<void()> f) {
    if (auto* en = owner_ ? owner_->find(id_) : nullptr) en->complete = std::move(f);
    return *this;
}

// start() records both clocks, so switching here needs no new start time.
Tween& Tween::ignoreTimeScale(bool on) {
    if (auto* en = owner_ ? owner_->find(id_) : nullptr) en->unscaled = on;
    return *this;
}

// ---------------------------------------------------------------- manager

namespace {
// Remaining time below this counts as done: frame times summed in floating point fall a hair
// short of the exact duration.
constexpr double kEndTolerance = 1e-5;

// Fills three components from the target's transform. Value and colour tweens return early and
// keep the start values their caller gave. The target must be alive, which frameBegin() checks
// before it calls advance().
void read(const Tweens::Params& s, float out[4]) {
    GameObject* o = s.target.get();
    Vector3 v;
    switch (s.kind) {
        case Tweens::Kind::Position: v = o->transform().position(); break;
        case Tweens::Kind::LocalPosition: v = o->transform().localPosition(); break;
        case Tweens::Kind::Scale: v = o->transform().localScale(); break;
        default: return;
    }
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
}  // namespace

// Ids count up from 1, leaving 0 to mean no tween. The record goes to added_ and not entries_
// because a callback may call this while frameBegin() holds a reference into entries_, which a
// push could reallocate.
Tween Tweens::start(World& w, Params params) {
    Entry e;
    e.id = TweenId{nextId_++};
    e.params = std::move(params);
    e.params.duration = std::max(0.0f, e.params.duration);
    e.scaledStart = w.time().time;
    e.realStart = w.time().realtimeSinceStartup;
    added_.push_back(std::move(e));
    return Tween(this, added_.back().id);
}

// Searches added_ too, so options chained onto a new tween reach it before its first frame. Dead
// records are skipped, which makes a cancelled tween inactive at once. Use the pointer straight
// away: a later push or merge can invalidate it.
Tweens::Entry* Tweens::find(TweenId id) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.id == id && !e.dead) return &e;
    return nullptr;
}

const Tweens::Entry* Tweens::find(TweenId id) const { return const_cast<Tweens*>(this)->find(id); }

// Only marks the record, since erasing it would shift entries_ under a running frameBegin(). The
// completion callback is not called.
void Tweens::cancel(TweenId id) {
    if (auto* e = find(id)) e->dead = true;
}

void Tweens::cancel(const GameObject& target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.params.hasTarget && e.params.target.get() == &target) e.dead = true;
}

void Tweens::cancelAll() {
    for (auto& e : entries_) e.dead = true;
    for (auto& e : added_) e.dead = true;
}

bool Tweens::isActive(TweenId id) const { return find(id) != nullptr; }

bool Tweens::isTweening(const GameObject& target) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.params.hasTarget && e.params.target.get() == &target) return true;
    return false;
}

// Dead records stay in the vectors until frameBegin() sweeps them, so the vector sizes would count
// too many.
size_t Tweens::count() const {
    auto live = [](const Entry& e) { return !e.dead; };
    return size_t(std::count_if(entries_.begin(), entries_.end(), live) +
                  std::count_if(added_.begin(), added_.end(), live));
}

// Blends all four components, though transforms use three and value tweens one. From 2 to 6 with f
// = 0.25 gives 3; an f outside 0 to 1, as back and elastic curves produce, carries the value past
// its ends.
void Tweens::apply(Entry& e, float f) {
    float v[4];
    for (int i = 0; i < 4; ++i) {
        // The ends are the given values exactly, not a + (b - a) * 1 with its rounding.
        if (f == 0)
            v[i] = e.params.from[i];
        else if (f == 1)
            v[i] = e.params.to[i];
        else
            v[i] = e.params.from[i] + (e.params.to[i] - e.params.from[i]) * f;
    }
    switch (e.params.kind) {
        case Kind::Position: e.params.target->transform().setPosition({v[0], v[1], v[2]}); break;
        case Kind::LocalPosition: e.params.target->transform().setLocalPosition({v[0], v[1], v[2]}); break;
        case Kind::Scale: e.params.target->transform().setLocalScale({v[0], v[1], v[2]}); break;
        case Kind::Value:
            // Calling an empty std::function throws, so a tween without a callback just runs out
            // its time.
            if (e.params.onValue) e.params.onValue(v[0]);
            break;
        case Kind::Colour:
            if (e.params.onColour) e.params.onColour(Color{v[0], v[1], v[2], v[3]});
            break;
    }
}

// Works from absolute clock time instead of adding up frame steps, so a long frame still lands on
// the right play and fraction.
bool Tweens::advance(Entry& e, double now) {
    double local = now - (e.unscaled ? e.realStart : e.scaledStart) - double(e.delay);
    if (local < 0) return false;
    // The start is read once, so later plays reuse it: a repeated move jumps back to the first
    // position, not to wherever the object is by then.
    if (!e.started) {
        e.started = true;
        read(e.params, e.params.from);
    }
    // Plays count from 0, so with PingPong the odd ones run backwards.
    auto forward = [&](int64_t play) { return e.loop == Loop::Restart || play % 2 == 0; };
    double d = e.params.duration;
    bool finite = e.plays > 0;
    // A zero duration must end here, before the divisions by d below. Otherwise the end is the
    // total of all plays: 0.5 seconds played 3 times finishes at 1.5, less the tolerance.
    if (d <= 0 || (finite && local >= d * e.plays - kEndTolerance)) {
        // The direction of the last play decides the resting end. With PingPong, 2 plays end on
        // play 1, backwards, at the start value; 3 plays end on play 2, at the far value. An
        // endless tween of zero duration counts as play 0 and completes too.
        apply(e, forward(finite ? e.plays - 1 : 0) ? 1.0f : 0.0f);
        return finite || d <= 0;
    }
    // With d = 0.5 and local = 1.25 the quotient is 2.5, so this is play 2 at progress 0.5.
    auto play = int64_t(std::floor(local / d));
    float p = float(local / d - double(play));
    // A backward play feeds 1 - p into the same curve, so it retraces the forward path in reverse
    // instead of easing afresh.
    apply(e, forward(play) ? evaluate(e.ease, p) : evaluate(e.ease, 1 - p));
    return false;
}

void Tweens::frameBegin(World& w) {
    auto merge = [&] {
        for (auto& e : added_) entries_.push_back(std::move(e));
        added_.clear();
    };
    // Brings in tweens started since the last frame, so they advance in this one.
    merge();
    // Tweens started from a callback below wait in added_ and begin next frame.
    for (size_t i = 0; i < entries_.size(); ++i) {
        // This reference outlives the callbacks below because start() never touches entries_.
        Entry& e = entries_[i];
        if (e.dead) continue;
        // hasTarget tells a destroyed object from a tween that never had one; target is null in
        // both cases.
        if (e.params.hasTarget && !e.params.target) {
            e.dead = true;  // the object is gone: end without a word
            continue;
        }
        double now = e.unscaled ? w.time().realtimeSinceStartup : w.time().time;
        bool done = advance(e, now);
        // The update callback inside advance() may have cancelled this very tween, in which case
        // its completion must not run.
        if (done && !e.dead) {
            // Marked dead before the callback, so inside it isActive() already answers false for
            // this tween.
            e.dead = true;
            if (auto f = std::move(e.complete)) f();
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    merge();
}

// ---------------------------------------------------------------- free functions

namespace {
// The flag is static, so the error is logged once per process, not once per world.
Tweens* tweensOf(World& w) {
    Tweens* t = w.module<Tweens>();
    if (!t) {
        static bool told = false;
        if (!told) log::error("tween: this world has no Tweens module; tweens do nothing");
        told = true;
    }
    return t;
}

Tween objectTween(GameObject& obj, Tweens::Kind kind, Vector3 to, float seconds) {
    Tweens* t = tweensOf(obj.world());
    if (!t || obj.destroyed()) return {};
    Tweens::Params s;
    s.kind = kind;
    s.target = &obj;
    s.hasTarget = true;
    s.to[0] = to.x;
    s.to[1] = to.y;
    s.to[2] = to.z;
    s.duration = seconds;
    return t->start(obj.world(), std::move(s));
}

Tween valueTween(World& w, GameObject* owner, float from, float to, float seconds, std::function<void(float)> fn) {
    Tweens* t = tweensOf(w);
    if (!t || (owner && owner->destroyed())) return {};
    Tweens::Params s;
    s.kind = Tweens::Kind::Value;
    s.target = owner;
    // Without an owner the tween is tied to no object and runs until it finishes or is cancelled.
    s.hasTarget = owner != nullptr;
    s.from[0] = from;
    s.to[0] = to;
    s.duration = seconds;
    s.onValue = std::move(fn);
    return t->start(w, std::move(s));
}

Tween colourTween(World& w, GameObject* owner, Color from, Color to, float seconds, std::function<void(Color)> fn) {
    Tweens* t = tweensOf(w);
    if (!t || (owner && owner->destroyed())) return {};
    Tweens::Params s;
    s.kind = Tweens::Kind::Colour;
    s.target = owner;
    s.hasTarget = owner != nullptr;
    float f[4] = {from.r, from.g, from.b, from.a}, e[4] = {to.r, to.g, to.b, to.a};
    std::copy(f, f + 4, s.from);
    std::copy(e, e + 4, s.to);
    s.duration = seconds;
    s.onColour = std::move(fn);
    return t->start(w, std::move(s));
}

// Checks for a current world first, so cancelling or querying by id without one does nothing or
// answers false.
Tweens* currentTweens() { return World::hasCurrent() ? World::current().module<Tweens>() : nullptr; }
}  // namespace

namespace tween {
Tween move(GameObject& obj, Vector3 to, float seconds) { return objectTween(obj, Tweens::Kind::Position, to, seconds); }
Tween moveLocal(GameObject& obj, Vector3 to, float seconds) {
    return objectTween(obj, Tweens::Kind::LocalPosition, to, seconds);
}
Tween scale(GameObject& obj, Vector3 to, float seconds) { return objectTween(obj, Tweens::Kind::Scale, to, seconds); }

Tween value(float from, float to, float seconds, std::function<void(float)> onUpdate) {
    return valueTween(World::current(), nullptr, from, to, seconds, std::move(onUpdate));
}
Tween value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> onUpdate) {
    return valueTween(owner.world(), &owner, from, to, seconds, std::move(onUpdate));
}
Tween color(Color from, Color to, float seconds, std::function<void(Color)> onUpdate) {
    return colourTween(World::current(), nullptr, from, to, seconds, std::move(onUpdate));
}
Tween color(GameObject& owner, Color from, Color to, float seconds, std::function<void(Color)> onUpdate) {
    return colourTween(owner.world(), &owner, from, to, seconds, std::move(onUpdate));
}

void cancel(TweenId id) {
    if (auto* t = currentTweens()) t->cancel(id);
}
void cancel(const GameObject& obj) {
    // Uses the object's own world, so this works whichever world is current.
    if (auto* t = obj.world().module<Tweens>()) t->cancel(obj);
}
bool isActive(TweenId id) {
    auto* t = currentTweens();
    return t && t->isActive(id);
}
bool isTweening(const GameObject& obj) {
    auto* t = obj.world().module<Tweens>();
    return t && t->isTweening(obj);
}
}  // namespace tween

}  // namespace engine
