/*
 * Advances named clips by frame time and hands each play position to the clip's own pose function.
 * play() brings the position into range and poses at once, update() moves the playing clips until
 * each reaches the end it runs towards, and stop() leaves positions alone so that a later play()
 * goes on from there. Several clips can run together, posed in the order they were added.
 */
#include "game/parts/attacks/animation.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"

namespace game {

// The reference, like pointers from state(), lasts only until the next addClip, since the vector
// may move its elements.
AnimationState& Animation::addClip(std::string name, float length,
                                   std::function<void(engine::GameObject&, float)> sample) {
    AnimationState s;
    s.name = std::move(name);
    s.length = std::max(0.0f, length);
    s.sample = std::move(sample);
    clips_.push_back(std::move(s));
    return clips_.back();
}

AnimationState* Animation::state(std::string_view name) {
    for (AnimationState& s : clips_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
    for (const AnimationState& s : clips_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animation::begin(AnimationState& s) {
    // A clip at its goal rewinds: with length 2 and speed -1, time 0 becomes 2. Speed 0 counts as
    // forwards here.
    if (s.speed >= 0 && s.time >= s.length) s.time = 0;
    if (s.speed < 0 && s.time <= 0) s.time = s.length;
    s.time = std::clamp(s.time, 0.0f, s.length);
    s.playing = true;
    if (s.sample) s.sample(gameObject(), s.time);
}

bool Animation::play() {
    if (clips_.empty()) return false;
    begin(clips_.front());
    return true;
}

bool Animation::play(std::string_view name) {
    AnimationState* s = state(name);
    if (!s) return false;
    begin(*s);
    return true;
}

void Animation::stop() {
    for (AnimationState& s : clips_) s.playing = false;
}

bool Animation::isPlaying() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const AnimationState& s) { return s.playing; });
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->playing;
}

void Animation::inspect(engine::Inspector& in) const {
    for (const AnimationState& c : clips_) in.field(c.name + " time", c.time);
}

void Animation::start() {
    if (playAutomatically) play();
}

void Animation::update() {
    const float dt = world().time().deltaTime;
    for (AnimationState& s : clips_) {
        if (!s.playing) continue;
        s.time += dt * s.speed;
        bool done = false;
        if (s.time >= s.length && s.speed > 0) {
            s.time = s.length;
            done = true;
        } else if (s.time <= 0 && s.speed < 0) {
            s.time = 0;
            done = true;
        }
        // Sampled before playing is cleared, so the exact end pose is applied. At speed 0 neither
        // end test passes and the clip keeps playing.
        if (s.sample) s.sample(gameObject(), s.time);
        if (done) s.playing = false;
    }
}

}  // namespace game
