/*
 * Holds the game's table of scenes and its table of templates, and hands both to the world. An
 * entry pairs a name with a builder, and registering passes the builder on without calling it
 * here. Builders that serve several entries are wrapped in small lambdas that fix the stadium
 * number, career page or variant. The two register functions walk their tables separately and stop
 * with an exception at the first bad line: a wrong build index or repeated name for scenes, a
 * repeated name for templates.
 */
#include "game/scenes/scene_table.h"

#include <set>
#include <stdexcept>
#include <string>

#include "game/modes/series/threeinst.h"
#include "game/parts/ddload.h"
#include "game/scenes/arcade_arena.h"
#include "game/scenes/arena.h"
#include "game/scenes/attack_templates.h"
#include "game/scenes/attract_scene.h"
#include "game/scenes/career/career_pages.h"
#include "game/scenes/cube_stadium.h"
#include "game/scenes/demo_scene.h"
#include "game/scenes/arenas/stadium_table.h"
#include "game/scenes/menus/loading_scenes.h"
#include "game/scenes/menus/mainmenu_scene.h"
#include "game/scenes/menus/stadium_select.h"
#include "game/scenes/scenes.h"
#include "game/audio/musicplayer.h"
#include "game/effects/helpers.h"
#include "game/services/google_play.h"
#include "game/scenes/services/menu_services.h"
#include "game/scenes/services/showcase.h"
#include "game/scenes/shop/market_scene.h"
#include "game/scenes/shop/partselector_scene.h"
#include "game/scenes/shop/workshop_scene.h"
#include "game/ui/menu/background.h"
#include "game/ui/options/options_scene.h"
#include "game/scenes/versus/versus_arena.h"

namespace game {

using engine::World;
namespace s = scenes;

// The table is a function-local static, built on the first call and kept until the program ends,
// so the returned span stays valid. The order of the lines matters: registerScenes demands that
// each build index equals the line's position. A new scene is therefore simplest to append, with
// 64 as the next index; one put in the middle means renumbering all the lines after it.
std::span<const SceneEntry> sceneTable() {
    // Build index and stadium number are different things: stadium 2 is index 12, and stadium 6
    // goes by the name "sea stadium". Regular stadiums 1, 4 and 8 and arcade stadiums 1 and 8 have
    // builders or settings of their own, while the others go through buildRegularStadium or
    // buildArcadeStadium. A regular load scene is named after its stadium plus "load", but the
    // arcade ones are in lower case, "arcadecircle2load" beside "ArcadeCircle2". The last argument
    // of buildStadiumLoadScene is true for arcade, and the text given to buildTournamentArena is
    // the name of a career scene in this table.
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
        {12, "arena2", [](World& w) { s::buildRegularStadium(w, 2); }},
        {13, "arena3", [](World& w) { s::buildRegularStadium(w, 3); }},
        {14, "arena5", [](World& w) { s::buildRegularStadium(w, 5); }},
        {15, "sea stadium", [](World& w) { s::buildRegularStadium(w, 6); }},
        {16, "arena7", [](World& w) { s::buildRegularStadium(w, 7); }},
        {17, "ArcadeCircle2", [](World& w) { s::buildArcadeStadium(w, 2); }},
        {18, "ArcadeCircle3", [](World& w) { s::buildArcadeStadium(w, 3); }},
        {19, "ArcadeCircle4", [](World& w) { s::buildArcadeStadium(w, 4); }},
        {20, "ArcadeCircle5", [](World& w) { s::buildArcadeStadium(w, 5); }},
        {21, "ArcadeCircle6", [](World& w) { s::buildArcadeStadium(w, 6); }},
        {22, "ArcadeCircle7", [](World& w) { s::buildArcadeStadium(w, 7); }},
        {23, "stadiumselect", s::buildStadiumSelectScene},
        {24, "stadiumselectload", s::buildSelectionLoadScene},
        {25, "arena1load", [](World& w) { s::buildStadiumLoadScene(w, 1, false); }},
        {26, "arena2load", [](World& w) { s::buildStadiumLoadScene(w, 2, false); }},
        {27, "arena3load", [](World& w) { s::buildStadiumLoadScene(w, 3, false); }},
        {28, "arena4load", [](World& w) { s::buildStadiumLoadScene(w, 4, false); }},
        {29, "arena5load", [](World& w) { s::buildStadiumLoadScene(w, 5, false); }},
        {30, "sea stadiumload", [](World& w) { s::buildStadiumLoadScene(w, 6, false); }},
        {31, "arena7load", [](World& w) { s::buildStadiumLoadScene(w, 7, false); }},
        {32, "arena8load", [](World& w) { s::buildStadiumLoadScene(w, 8, false); }},
        {33, "arcadecircle1load", [](World& w) { s::buildStadiumLoadScene(w, 1, true); }},
        {34, "arcadecircle2load", [](World& w) { s::buildStadiumLoadScene(w, 2, true); }},
        {35, "arcadecircle3load", [](World& w) { s::buildStadiumLoadScene(w, 3, true); }},
        {36, "arcadecircle4load", [](World& w) { s::buildStadiumLoadScene(w, 4, true); }},
        {37, "arcadecircle5load", [](World& w) { s::buildStadiumLoadScene(w, 5, true); }},
        {38, "arcadecircle6load", [](World& w) { s::buildStadiumLoadScene(w, 6, true); }},
        {39, "arcadecircle7load", [](World& w) { s::buildStadiumLoadScene(w, 7, true); }},
        {40, "arcadecircle8load", [](World& w) { s::buildStadiumLoadScene(w, 8, true); }},
        {41, "loader", s::buildLoaderScene},
        {42, "workshop", s::buildWorkshopScene},
        {43, "partselector", s::buildPartSelectorScene},
        {44, "optionstest", s::buildOptionsTest},
        {45, "mainmenu2", s::buildMainMenuScene},
        {46, "options", s::buildOptionsScreen},
        {47, "howtoplay", s::buildHowToPlayScene},
        {48, "career", [](World& w) { s::buildCareerPage(w, 1); }},
        {49, "career2", [](World& w) { s::buildCareerPage(w, 2); }},
        {50, "career3", [](World& w) { s::buildCareerPage(w, 3); }},
        {51, "career4", [](World& w) { s::buildCareerPage(w, 4); }},
        {52, "tournamentarena", [](World& w) { s::buildTournamentArena(w, false, "career"); }},
        {53, "tournamentarena2", [](World& w) { s::buildTournamentArena(w, false, "career3"); }},
        {54, "regionalarena", [](World& w) { s::buildTournamentArena(w, true, "career2"); }},
        {55, "regionalarena2", [](World& w) { s::buildTournamentArena(w, true, "career4"); }},
        {56, "ServicesShowAchievements", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Achievements); }},
        {57, "ServicesShowLeaderboards", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Leaderboards); }},
        {58, "ServicesShowConsent", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Consent); }},
        {59, "ServicesShowReel", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Reel); }},
        {60, "ServicesShowUpdate", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Update); }},
        {61, "ServicesShowFireworks", [](World& w) { s::buildServicesShowcase(w, s::ServicesShow::Fireworks); }},
        {62, "versus", s::buildVersusArena},
        {63, "attract", s::buildAttractScene},
    };
    // The span takes its length from the array, so there is no count to keep up to date.
    return table;
}

// Templates have no build index, so their order is free and only the names must be unique. Like
// the scene table, this one lives until the program ends.
std::span<const TemplateEntry> templateTable() {
    // The lambdas spell out their return type because a lambda without one would return a
    // GameObject by value and not the reference to the object in the world. Names given as
    // constants are shared with the code that uses them, so the spelling cannot drift apart; the
    // names written as literals must be matched by hand.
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
        {"3round", buildThreeRoundTemplate},
        {"3roundc", buildThreeRoundCTemplate},
        {"3roundcr", buildThreeRoundCrTemplate},
        {"aback 1", buildMenuBackground},
        {"Help", s::buildHelpWindow},
        {"Page flip", s::buildPageFlip},
        {"tournament controller", s::buildLocalTournamentTemplate},
        {"tournament controller2", s::buildRegionalTournamentTemplate},
        {kAudioPlayerTemplate, buildAudioPlayerTemplate},
        {kMusicEnablerTemplate, buildMusicEnablerTemplate},
        {services::kAchievementsOpenerTemplate, buildAchievementsOpenerTemplate},
        {services::kLeaderboardsOpenerTemplate, buildLeaderboardsOpenerTemplate},
        {kFireworkTemplate, buildFireworkTemplate},
        {s::kConsentDialogTemplate, s::buildConsentDialogTemplate},
    };
    return table;
}

// Checking and adding happen in the same pass, so when a line throws, the scenes before it have
// already been added to the world.
void registerScenes(World& world) {
    // Holds strings and not the table's char pointers, so that names are compared by their text;
    // equal names at different addresses would otherwise pass as different.
    std::set<std::string> names;
    int expected = 0;
    for (const SceneEntry& e : sceneTable()) {
        // One comparison catches gaps, repeats and swapped lines. If the line with index 5 were
        // removed, "AttackShow2" would arrive with index 6 while 5 is expected; if 5 stood there
        // twice, the second would arrive while 6 is expected.
        if (e.buildIndex != expected)
            throw std::logic_error("scene table: \"" + std::string(e.name) + "\" has build index " +
                                   std::to_string(e.buildIndex) + ", expected " + std::to_string(expected));
        // insert reports false when the name is already in the set. The comparison is exact, so
        // names that differ only in upper and lower case count as two scenes.
        if (!names.insert(e.name).second)
            throw std::logic_error("scene table: \"" + std::string(e.name) + "\" is listed twice");
        // Reached only after both checks, so the world receives the scenes in build order,
        // starting with "title".
        world.addScene(e.name, e.build);
        ++expected;
    }
}

void registerTemplates(World& world) {
    // Done before the loop, so it has already run even if a repeated name throws below.
    setAttackLayers(world);
    std::set<std::string> names;
    for (const TemplateEntry& e : templateTable()) {
        // The same check as for scenes, but with a set of its own, so a template may share its
        // name with a scene.
        if (!names.insert(e.name).second)
            throw std::logic_error("template table: \"" + std::string(e.name) + "\" is listed twice");
        world.addTemplate(e.name, e.build);
    }
}

}  // namespace game
