#pragma once
// Scenes that open one of the service screens over a quiet menu background, so that each can be
// looked at (and photographed with --screenshot) on its own: the achievements, the leaderboards,
// the consent question, the rewarded reel, the update notice and fireworks. They sign in the
// local profile and show its real data; nothing is unlocked or scored for show.
#include "engine/core/world.h"

namespace game::scenes {

enum class ServicesShow { Achievements, Leaderboards, Consent, Reel, Update, Fireworks };

void buildServicesShowcase(engine::World& world, ServicesShow what);

}  // namespace game::scenes
