/*
 * Adds the service objects a menu screen asks for and supplies the template that puts the consent
 * question. Advertising and the games screens are ensured on every call; the flags in MenuServices
 * choose only the rest.
 */
#include "game/scenes/services/menu_services.h"

#include "game/audio/musicplayer.h"
#include "game/audio/resources.h"
#include "game/effects/helpers.h"
#include "game/services/ads.h"
#include "game/services/games_screens.h"
#include "game/services/google_play.h"
#include "game/services/version.h"

namespace game::scenes {

void addMenuServices(engine::World& world, const MenuServices& which) {
    services::ensureAdvertising(world);
    services::ensureGamesScreens(world);
    if (which.music) addMenuMusic(world);
    if (which.visualizer) addMenuVisualizer(world);
    if (which.googlePlay) services::addGooglePlayDialog(world);
    if (which.versionNotice) services::addVersionNotice(world);
}

namespace {
struct AskConsent : engine::Behaviour {
    void start() override {
        services::askConsent(world());
        // The object has no further use once it has asked, so asking again takes a new instance.
        destroy(&gameObject());
    }
};
}  // namespace

// The game:: prefix is needed to reach the outer function, since the plain name finds this one
// first.
engine::GameObject& celebrate(engine::World& world) { return game::celebrate(world, fireworkSounds()); }

engine::GameObject& buildConsentDialogTemplate(engine::World& world) {
    engine::GameObject& o = world.create(kConsentDialogTemplate);
    o.add<AskConsent>();
    return o;
}

}  // namespace game::scenes
