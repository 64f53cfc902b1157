/*
 * Moves the arcade camera after the player's top and sets its height from the distance to the
 * watched opponent. The timed checkstate turns that distance into wantedHeight, which lateUpdate
 * eases toward each frame. In multiplayer the player's top is looked up after a short delay, and
 * trigger volumes supply targetpos; until both tops are known, checkstate leaves the height as it
 * was.
 */
#include "game/battle/smooth_follow_arcade.h"

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/battle/ai_arcade.h"
#include "game/state/state_manager.h"

namespace game {

namespace {
// Low bound first: a lowest height raised above the ceiling still wins.
float clampLowFirst(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

const engine::Invocables& SmoothFollowArcade::invocables() const {
    return engine::invocablesOf<SmoothFollowArcade>({{"checkstart", &SmoothFollowArcade::checkstart},
                                                     {"checkstate", &SmoothFollowArcade::checkstate},
                                                     {"mpfind", &SmoothFollowArcade::mpfind}});
}

void SmoothFollowArcade::awake() {
    invokeRepeating("checkstate", kFirstCheck, kCheckInterval);
    invoke("checkstart", 0);
}

void SmoothFollowArcade::start() {
    StateManager::heightLimit = StateManager::kRestHeightLimit;
    tr = &transform();
    if (!mp)
        if (engine::GameObject* top = find(kArcadePlayerTop)) playerpos = &top->transform();
    tilt = kTilt;
    transform().setEulerAngles({kPitch, 0, 0});
    if (mp) invoke("mpfind", kFindDelay);
}

void SmoothFollowArcade::checkstart() { wantedHeight = kStartHeight; }

void SmoothFollowArcade::checkstate() {
    // Without the player's top there is nothing to measure the opponent against.
    if (!targetpos || !playerpos) return;
    // This uses the distance from the previous check, so the height trails by one interval; the
    // first check works with 0 + 2 = 2.
    height = rdistance + 2;
    rdistance = engine::Vector3::distance(playerpos->position(), targetpos->position());
    if (target) wantedHeight = clampLowFirst(target->position().y + height, float(StateManager::heightLimit), kMaxHeight);
}

void SmoothFollowArcade::mpfind() {
    if (engine::GameObject* top = find(kMultiplayerPlayerTop)) {
        target = &top->transform();
        playerpos = &top->transform();
    }
}

void SmoothFollowArcade::lateUpdate() {
    if (!target) return;
    const float dt = world().time().deltaTime;
    engine::Vector3 at = transform().position();
    // Both lerps act on the height. With dt at 1/60, a camera at 3.2 that wants 9.2 aims for 8.2
    // here, then rises a fifteenth of those 5 units, to about 3.53.
    float y = engine::mathf::lerp(at.y, wantedHeight, dt * kHeightRate);
    engine::Vector3 t = target->position();
    engine::Vector3 wanted(t.x, y, t.z - tilt);
    transform().setPosition(engine::Vector3::lerp(at, wanted, dt * kFollowRate));
}

void SmoothFollowArcade::inspect(engine::Inspector& in) const {
    in.field("wantedHeight", wantedHeight);
    in.field("rdistance", rdistance);
}

void trgchangerarcade::start() {
    if (isMultiplayerScene())
        if (engine::GameObject* camObj = find("Main Camera")) cam = camObj->getComponent<SmoothFollowArcade>();
}

void trgchangerarcade::onTriggerEnter(engine::Collider& other) {
    // Whatever collider entered last is the one watched, and leaving the volume does not clear it.
    if (cam) cam->targetpos = &other.transform();
}

}  // namespace game
