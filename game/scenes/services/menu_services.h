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

// Fireworks over the current screen with the game's firework bangs: a tournament medal, a new
// arcade best score.
engine::GameObject& celebrate(engine::World& world);

// The options screen's advertising-preference template: its instance asks the consent question
// (the plug-in's form, drawn by the game on the desktop) and removes itself.
inline constexpr const char* kConsentDialogTemplate = "ConsentDialog";
engine::GameObject& buildConsentDialogTemplate(engine::World& world);

}  // namespace game::scenes
