#pragma once
// The service objects a menu screen carries: the music player maker and the visualiser, the
// games-service question and sign-in, the advertising receiver with its screens, the games
// service's screens and the version notice. Persistent ones are made once per run.
#include "engine/core/world.h"

namespace game::scenes {

struct MenuServices {
    bool music = true;
    bool visualizer = true;
    bool googlePlay = true;
    bool versionNotice = true;
};

void addMenuServices(engine::World& world, const MenuServices& which = {});

}  // namespace game::scenes
