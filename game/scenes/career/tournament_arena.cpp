#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/battle/cameras.h"
#include "game/battle/hud.h"
#include "game/battle/launcher.h"
#include "game/battle/match_booking.h"
#include "game/battle/outcome.h"
#include "game/battle/spin.h"
#include "game/content/stadiums.h"
#include "game/modes/aftercd.h"
#include "game/modes/series/arena_setup.h"
#include "game/modes/tournament/pages.h"
#include "game/modes/tournaments.h"
#include "game/parts/ddload.h"
#include "game/scenes/arena_parts.h"
#include "game/scenes/career/career_pages.h"
#include "game/scenes/tops.h"
#include "game/ui/windows/pause.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr Vector3 kPlayerStart{-2.6f, 0, -0.4f};
constexpr Vector3 kOpponentStart{2.6f, 0, 0.6f};

// The start height that suits every bowl of the draw: above the steepest floor (the deep bowl
// stands about 0.3 high where the tops start), so the tops drop onto whichever bowl is drawn.
float startHeight(Vector3 p) {
    float y = 0;
    for (int n = 1; n <= kTournamentStadiums; ++n)
        y = std::max(y, floorHeight(content::stadium(content::stadiumStyle(n)), p));
    return y + 0.4f;
}

template <class Drag, class Outcome>
void tournamentArena(engine::World& world, bool regional, const std::string& page) {
    arenaLayers(world);
    arenaLights(world);
    // The seven stadiums of the draw: each one's pieces wait switched off until the tournament
    // controller switches on the stadium of the match.
    for (int n = 1; n <= kTournamentStadiums; ++n) {
        StadiumLayout layout;
        layout.catcher = n == 1;
        layout.ground = n == 1;
        buildStadium(world, "arena" + std::to_string(n), content::stadiumStyle(n), layout);
        GameObject* root = world.findIncludingInactive("arena" + std::to_string(n));
        for (engine::Transform* piece : root->transform().children()) piece->gameObject().setActive(false);
    }
    world.create("fps");  // marks an arena for the part loader
    world.create("instantiate").add<instantiate>();

    Vector3 start = kPlayerStart;
    start.y = startHeight(start);
    GameObject& player = buildPlayerTop(world, start);
    auto& playerSpin = *player.getComponent<spin>();

    GameObject& camObj = battleCamera(world, start + Vector3(0, 6, -2));
    auto& cam = *camObj.getComponent<engine::Camera>();
    auto& follow = camObj.add<SmoothFollow>();
    follow.target = &player.transform();
    follow.opponentObject = "AITop";
    launcher<Drag>(world, player, cam);

    // Every computer top of the tournament stands by, switched off; the controller switches on
    // the one this match is against.
    Vector3 at = kOpponentStart;
    at.y = startHeight(at);
    for (int slot = 2; slot <= kBracketSlots; ++slot) {
        const std::string name = regional ? "bey" + std::to_string(slot) : bracketOpponentName(slot);
        const int family = regional ? regionalFamily(page == "career4" ? 2 : 1, slot) : kBracketFamilies[size_t(slot)];
        GameObject& holder = world.create(name);
        GameObject& top = buildComputerTop(world, "AITop", family, at, player);
        top.transform().setParent(&holder.transform());
        top.add<tournamentfoe>();
        top.setActive(false);
    }

    cameraZones<trgchanger>(world, follow);
    spinReadouts(world, playerSpin);
    addBattleHud(world, playerSpin);  // the same countdown, hints and result panel as every arena

    GameObject& win = resultDisplay<wingame>(world, "Win", "YOU WIN", Color(1, 0.85f, 0.25f, 1));
    GameObject& lose = resultDisplay<losegame>(world, "Lose", "YOU LOSE", Color(0.9f, 0.3f, 0.3f, 1));
    GameObject& outcome = world.create("winlosedraw");
    auto& wld = outcome.add<Outcome>();
    wld.Player = &playerSpin;
    wld.win = &win;
    wld.lose = &lose;
    wld.curcar = page;

    GameObject& cd = world.create("aftercd");
    auto& count = cd.add<aftercd>();
    count.twoplayer = true;
    count.launcher = world.findIncludingInactive("Launcher")->getComponent<engine::Rigidbody>();
    count.bey1 = player.getComponent<engine::Rigidbody>();
    count.bey11 = &playerSpin;

    // The duel's series, and the pause: Exit ends the series and the tournament (a regional
    // tournament keeps its stored wins) and goes back to the page it was started from.
    const SeriesKind kind = regional ? SeriesKind::RegionalTournament : SeriesKind::LocalTournament;
    seriesCreator(world, kind);
    world.create("tournamentarenaalone").add<tournamentarenaalone>().firstOpponent =
        regional ? "bey2" : bracketOpponentName(2);
    roundPause(world, camObj, kind, true);
    if (auto* window = camObj.getComponent<back>()) {
        window->exitScene = page;
        window->beforeExit = abandonTournament;
    }
}

}  // namespace

void buildTournamentArena(engine::World& world, bool regional, const std::string& page) {
    if (regional) tournamentArena<DragRigidbodyoneroundr, winlosedrawoneroundr>(world, true, page);
    else tournamentArena<DragRigidbodyoneround, winlosedrawoneround>(world, false, page);
}

}  // namespace game::scenes
