/*
 * Holds the present tops asleep, then a coroutine frees the launcher, launches the computer tops
 * and removes its own object.
 */
#include "game/modes/aftercd.h"

#include "engine/core/world.h"
#include "game/battle/spin.h"

namespace game {

void aftercd::start() {
    if (bey1) bey1->sleep();
    if (bey2) bey2->sleep();
    if (!twoplayer) {
        if (bey3) bey3->sleep();
        if (bey4) bey4->sleep();
    }
    startRoutine(countdown());
}

engine::Routine aftercd::countdown() {
    co_await engine::waitSeconds(kLauncherFree);
    if (launcher) launcher->setKinematic(false);
    // Waits the remaining 2.5 s, so the launch falls 5 s after the start.
    co_await engine::waitSeconds(kGo - kLauncherFree);
    if (bey21) bey21->spin_();
    if (!twoplayer) {
        if (bey31) bey31->spin_();
        if (bey41) bey41->spin_();
    }
    destroy(&gameObject());
}

}  // namespace game
