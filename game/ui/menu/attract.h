#pragma once
// Attract mode: the title screen left alone for a while plays computer-against-computer matches,
// one stadium after another, under the game's name, as arcade cabinets do; any input brings the
// title back.
//
// The matches run on a copy of the settings store, so counters the tops keep (stops, hits) and
// anything else a match writes are never booked to the player: each attract match loads with a
// fresh copy, dropped (the player's store put back) as soon as its scene goes.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/store/store.h"

namespace game {

inline constexpr const char* kAttractScene = "attract";

// On the title screen: counts the seconds without input and loads the attract scene after
// kIdleSeconds.
class AttractTimer : public engine::Behaviour {
public:
    static constexpr float kIdleSeconds = 30;
    float idle = 0;
    void update() override;
    void inspect(engine::Inspector& in) const override;
};

// On the attract scene: launches both tops, turns the camera round the bowl, moves on to the
// next stadium when a top stops or the match runs long, and leaves for the title on any input.
class AttractDirector : public engine::Behaviour {
public:
    static constexpr float kLaunchAt = 1.0f;    // seconds after the scene loads
    static constexpr float kMatchSeconds = 40;  // the longest one stadium is shown
    static constexpr float kAfterStop = 3;      // the stopped top is shown this long
    static constexpr float kStoppedSqr = 10;    // squared rad/s: a top below this is down
    static constexpr float kStickInput = 0.5f;  // a stick pushed this far counts as input

    engine::Ref<engine::GameObject> topA, topB;
    int stadium = 0;  // the StadiumStyle shown
    float stoppedFor = 0;
    bool launched = false;

    void update() override;
    // Whatever scene follows, the player's store is back; the next attract match copies it anew.
    void onDestroy() override;
    void inspect(engine::Inspector& in) const override;

private:
    void leave();
};

// True when the player touched anything this frame: a key, a mouse button, wheel or a real move
// of the mouse, a finger, a pad's button or a stick pushed well over.
bool anyPlayerInput(float stickThreshold = AttractDirector::kStickInput);

// The stadium the next attract match is played in, cycling through every one.
int nextAttractStadium();

// The store the attract matches write to: a copy of the player's, installed as the game's store
// until endAttractStore() puts the player's back. Both are safe to call twice.
void beginAttractStore();
void endAttractStore();
bool attractStoreActive();

}  // namespace game
