#include "game/parts/unlock_parts.h"

#include "engine/store/store.h"
#include "game/state/keys.h"

namespace game {

void UnlockParts::awake() {
    engine::Store& s = engine::store();
    using namespace keys;

    // Leftovers of an earlier version.
    if (s.hasKey(kAp)) {
        s.deleteKey(kUnlocked);
        s.deleteKey(kAp);
    }

    for (int n = 1; n <= 3; ++n) {
        s.setInt(topKey(n), 1);
        s.setInt(baseKey(n), 1);
        s.setInt(attackKey(n), 1);
        s.setInt(chipKey(n), 1);
        s.setInt(diskKey(n), 1);
    }
    s.setInt(kRiC0, 1);

    // Only ever grants: a top key that already reads 1 stays, nothing is set to 0.
    for (int n = 4; n <= 15; ++n)
        if (s.getInt(attackKey(n)) == 1 && s.getInt(baseKey(n)) == 1 && s.getInt(chipKey(n)) == 1 &&
            s.getInt(diskKey(n)) == 1)
            s.setInt(topKey(n), 1);
}

}  // namespace game
