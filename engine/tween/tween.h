#pragma once
// Value tweens: move, scale, value and colour over time with an ease curve, a delay, repeats
// (restarting or ping-pong), a completion callback, and optionally in real time so that they run
// the same whatever the time scale (a pause slows time to 0.01 but its menu still animates).
//
//     auto id = engine::tween::move(obj, {1.61f, 0.6f, -6.49f}, 0.8f)
//                   .ease(engine::Ease::CubicOut).delay(0.5f).repeat(3, engine::Loop::PingPong)
//                   .onComplete([] { ... });
//     engine::tween::cancel(id);
//
// The world needs the Tweens module (world.addModule(std::make_shared<engine::Tweens>())); it
// advances every tween in its frameBegin, before the frame's behaviours run. Times come from the
// world's clocks (scaled game time, or real time for ignoreTimeScale), so a tween started at time
// T with duration D has its end value exactly in the first frame whose time is T + D or later.
// A move or scale starts from where the object is when its delay is over.
//
// A tween on an object (its target, or the owner given to a value or colour tween) ends quietly,
// without completion, once that object is destroyed.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

enum class Ease {
    Linear,
    SineIn, SineOut, SineInOut,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    BackIn, BackOut, BackInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BounceIn, BounceOut, BounceInOut,
};

// The eased fraction for progress t in [0, 1]: 0 at 0 and 1 at 1 exactly (back and elastic
// curves overshoot in between).
float evaluate(Ease e, float t);

// Restart jumps back to the start for each play; PingPong runs every second play backwards.
enum class Loop { Restart, PingPong };

struct TweenId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

class Tweens;

// The fluent handle the tween functions return, for setting options in the statement that starts
// the tween; keep its TweenId, not the handle, for later. Options set after the end do nothing.
class Tween {
public:
    Tween() = default;
    Tween(Tweens* owner, TweenId id) : owner_(owner), id_(id) {}

    Tween& ease(Ease e);
    Tween& delay(float seconds);
    // Plays the tween `plays` times in all (-1: until cancelled). repeat(2, Loop::PingPong) goes
    // there and back; repeat(3, Loop::PingPong) ends at the far end again.
    Tween& repeat(int plays, Loop loop = Loop::Restart);
    Tween& onComplete(std::function<void()> f);
    // Runs on real time, unaffected by the time scale.
    Tween& ignoreTimeScale(bool on = true);

    TweenId id() const { return id_; }
    operator TweenId() const { return id_; }

private:
    Tweens* owner_ = nullptr;
    TweenId id_;
};

class Tweens : public Module {
public:
    enum class Kind { Position, LocalPosition, Scale, Value, Colour };

    struct Params {
        Kind kind = Kind::Value;
        Ref<GameObject> target;  // moved or scaled object, or a value tween's owner
        bool hasTarget = false;
        float to[4] = {0, 0, 0, 0};
        float from[4] = {0, 0, 0, 0};  // value and colour tweens; moves start where the object is
        float duration = 0;
        std::function<void(float)> onValue;
        std::function<void(Color)> onColour;
    };
    // Starts a tween at the world's current time.
    Tween start(World& w, Params params);

    void cancel(TweenId id);
    void cancel(const GameObject& target);  // every tween on or owned by the object
    void cancelAll();
    bool isActive(TweenId id) const;
    bool isTweening(const GameObject& target) const;
    size_t count() const;

    void frameBegin(World& w) override;

private:
    friend class Tween;
    struct Entry {
        TweenId id;
        Params params;
        Ease ease = Ease::Linear;
        float delay = 0;
        int plays = 1;
        Loop loop = Loop::Restart;
        bool unscaled = false;
        std::function<void()> complete;
        double scaledStart = 0, realStart = 0;
        bool started = false, dead = false;
    };
    Entry* find(TweenId id);
    const Entry* find(TweenId id) const;
    // Moves the tween to time `now` on its clock; true when it has finished.
    bool advance(Entry& e, double now);
    void apply(Entry& e, float fraction);

    std::vector<Entry> entries_, added_;
    uint64_t nextId_ = 1;
};

namespace tween {
// The object's world position, its local position, its local scale.
Tween move(GameObject& obj, Vector3 to, float seconds);
Tween moveLocal(GameObject& obj, Vector3 to, float seconds);
Tween scale(GameObject& obj, Vector3 to, float seconds);
// A float from `from` to `to`, handed to onUpdate every frame; with an owner it ends quietly
// when the owner is destroyed.
Tween value(float from, float to, float seconds, std::function<void(float)> onUpdate);
Tween value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> onUpdate);
Tween color(Color from, Color to, float seconds, std::function<void(Color)> onUpdate);
Tween color(GameObject& owner, Color from, Color to, float seconds, std::function<void(Color)> onUpdate);

// In the current world.
void cancel(TweenId id);
void cancel(const GameObject& obj);
bool isActive(TweenId id);
bool isTweening(const GameObject& obj);
}  // namespace tween

}  // namespace engine
