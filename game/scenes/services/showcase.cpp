/*
 * Builds a plain title screen that opens one chosen service screen by itself. The scene builder
 * adds the camera, the title, the menu services and a ShowcaseOpener, which counts frames:
 * preparations start on frame 1 and the screen opens on frame 4. The update notice takes another
 * path, through a canned network reply set while the scene is built.
 */
#include "game/scenes/services/showcase.h"

#include "engine/net/net.h"
#include "engine/platform/services/games_service.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/modes/achievements.h"
#include "game/scenes/services/menu_services.h"
#include "game/services/ads.h"
#include "game/services/google_play.h"

namespace game::scenes {

namespace {

// Opens its screen a few frames in, once the sign-in and the video's load have been answered.
class ShowcaseOpener : public engine::Behaviour {
public:
    ServicesShow what = ServicesShow::Achievements;
    int frame = 0;

    void update() override {
        ++frame;
        // May be null, so the sign-in below tests it first.
        engine::GamesService* games = gamesService();
        // The achievements sign in the way the main menu's button does: the opener asks first.
        if (frame == 1 && what != ServicesShow::Achievements && games && !games->isAuthenticated())
            JCAchievementMunger::ActivateGooglePlay();
        // Asked for on frame 1 so that the video has until frame 4 to load.
        if (frame == 1 && what == ServicesShow::Reel) AdvertisementHandler::PreloadRewardedInterstitial();
        // An exact match on a counter that goes on rising, so the screen opens once.
        if (frame != 4) return;
        switch (what) {
            case ServicesShow::Achievements: services::openAchievements(world()); break;
            case ServicesShow::Leaderboards: services::openLeaderboards(world()); break;
            case ServicesShow::Consent: services::askConsent(world()); break;
            case ServicesShow::Reel:
                // If the video is not ready by now, nothing is shown and there is no second try.
                if (RewardedAds::IsPreloaded()) {
                    AdvertisementHandler::ShowPreloadedInterstitial(true);
                    JavaMessageHandler::rewardedInterstitialPreloaded = false;
                }
                break;
            case ServicesShow::Fireworks: celebrate(world()); break;
            // Nothing to open: the version notice was added with the menu services.
            case ServicesShow::Update: break;
        }
    }
};

}  // namespace

void buildServicesShowcase(engine::World& world, ServicesShow what) {
    engine::GameObject& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 1, -10});
    cam.add<engine::Camera>().clearFlags = engine::CameraClear::Skybox;
    engine::GameObject& name = world.create("Title text");
    auto& text = name.add<engine::ScreenText>();
    text.text = "KORVALIN";
    text.fontSize = 64;
    text.fontStyle = engine::FontStyle::Bold;
    text.anchor = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color(1, 0.9f, 0.55f, 1);
    text.dropShadow = true;
    name.transform().setPosition({0.5f, 0.8f, 0});
    // Put in place before addMenuServices adds the version notice, so the reply is already
    // waiting. Without a network module this step is skipped.
    if (what == ServicesShow::Update)
        if (auto* net = world.module<engine::net::Net>())
            net->addCannedResponse({"version-android", 200, "99.0.0"});
    // The sign-in dialog stays off because the opener handles signing in itself.
    addMenuServices(world, {.music = true, .visualizer = true, .googlePlay = false,
                            .versionNotice = what == ServicesShow::Update});
    world.create("Showcase").add<ShowcaseOpener>().what = what;
}

}  // namespace game::scenes
