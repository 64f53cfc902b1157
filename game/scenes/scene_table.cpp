#include "game/scenes/scene_table.h"

#include <set>
#include <stdexcept>
#include <string>

#include "game/parts/ddload.h"
#include "game/scenes/arcade_arena.h"
#include "game/scenes/arena.h"
#include "game/scenes/attack_templates.h"
#include "game/scenes/cube_stadium.h"
#include "game/scenes/demo_scene.h"
#include "game/scenes/scenes.h"
#include "game/audio/musicplayer.h"
#include "game/effects/helpers.h"
#include "game/services/google_play.h"
#include "game/scenes/services/menu_services.h"
#include "game/scenes/services/showcase.h"
#include "game/scenes/shop/market_scene.h"

namespace game {

using engine::World;
namespace s = scenes;

std::span<const SceneEntry> sceneTable() {
    static const SceneEntry table[] = {
        {0, "title", s::buildTitleScene},
        {1, "arena1", [](World& w) { s::buildArena(w, s::arena1()); }},
        {2, "arena4", [](World& w) { s::buildArena(w, s::arena4()); }},
        {3, "demo", s::buildDemoScene},
        {4, "arena8", s::buildCubeArena},
        {5, "ArcadeCircle8", s::buildCubeArcade},
        {6, "AttackShow2", [](World& w) { s::buildAttackShowcase(w, 2); }},
        {7, "AttackShow4", [](World& w) { s::buildAttackShowcase(w, 4); }},
        {8, "AttackShow7", [](World& w) { s::buildAttackShowcase(w, 7); }},
        {9, "AttackShow10", [](World& w) { s::buildAttackShowcase(w, 10); }},
        {10, "ArcadeCircle1", [](World& w) { s::buildArcadeArena(w, s::arcadeCircle1()); }},
        {11, "market", s::buildMarketScene},
        {12, "ServicesShowAchievements", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Achievements); }},
        {13, "ServicesShowLeaderboards", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Leaderboards); }},
        {14, "ServicesShowConsent", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Consent); }},
        {15, "ServicesShowReel", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Reel); }},
        {16, "ServicesShowUpdate", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Update); }},
        {17, "ServicesShowFireworks", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Fireworks); }},
    };
    return table;
}

std::span<const TemplateEntry> templateTable() {
    static const TemplateEntry table[] = {
        {"ddload", buildDdloadTemplate},
        {"ArcadeTop1", [](World& w) -> engine::GameObject& { return s::buildArcadeOpponent(w, 1); }},
        {"ArcadeTop2", [](World& w) -> engine::GameObject& { return s::buildArcadeOpponent(w, 2); }},
        {"ArcadeTop3", [](World& w) -> engine::GameObject& { return s::buildArcadeOpponent(w, 3); }},
        {"ArcadeTop4", [](World& w) -> engine::GameObject& { return s::buildArcadeOpponent(w, 4); }},
        {kFireballTemplate, buildFireball},
        {"Attack2", buildAttack2},
        {"Attack4", buildAttack4},
        {"Attack7", buildAttack7},
        {"Attack10", buildAttack10},
        {kAudioPlayerTemplate, buildAudioPlayerTemplate},
        {kMusicEnablerTemplate, buildMusicEnablerTemplate},
        {services::kAchievementsOpenerTemplate, buildAchievementsOpenerTemplate},
        {services::kLeaderboardsOpenerTemplate, buildLeaderboardsOpenerTemplate},
        {kFireworkTemplate, buildFireworkTemplate},
        {s::kConsentDialogTemplate, s::buildConsentDialogTemplate},
    };
    return table;
}

void registerScenes(World& world) {
    std::set<std::string> names;
    int expected = 0;
    for (const SceneEntry& e : sceneTable()) {
        if (e.buildIndex != expected)
            throw std::logic_error("scene table: \"" + std::string(e.name) + "\" has build index " +
                                   std::to_string(e.buildIndex) + ", expected " + std::to_string(expected));
        if (!names.insert(e.name).second)
            throw std::logic_error("scene table: \"" + std::string(e.name) + "\" is listed twice");
        world.addScene(e.name, e.build);
        ++expected;
    }
}

void registerTemplates(World& world) {
    setAttackLayers(world);
    std::set<std::string> names;
    for (const TemplateEntry& e : templateTable()) {
        if (!names.insert(e.name).second)
            throw std::logic_error("template table: \"" + std::string(e.name) + "\" is listed twice");
        world.addTemplate(e.name, e.build);
    }
}

}  // namespace game
