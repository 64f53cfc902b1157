#include "game/battle/catcher.h"

#include <limits>

#include "engine/core/inspector.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/store.h"
#include "game/modes/achievements.h"
#include "game/state/counters.h"
#include "game/state/keys.h"

namespace game {

void flypaper::onCollisionEnter(const engine::Collision& c) {
    if (engine::Rigidbody* body = c.rigidbody.get()) {
        // Contacts are reported per pair of colliders: a top landing with its tip and its rim at
        // once reports twice in one step. Its body stopped at the first report; one fall counts once.
        if (body->isKinematic()) return;
        body->setKinematic(true);
    }

    engine::GameObject* other = c.collider ? &c.collider->gameObject() : c.gameObject.get();
    if (!other) return;
    if (other->compareTag("AI")) {
        times = saturatingAdd(times, 1);
        if (times > kTopRamAbove) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_top_ram);
    }
    if (other->compareTag("Player")) {
        if (addToCounter(keys::kFallenOut) > kDoingItWrongAbove)
            JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_youre_doing_it_wrong);
    }
}

void flypaper::inspect(engine::Inspector& in) const { in.field("times", times); }

}  // namespace game
