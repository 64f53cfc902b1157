/*
 * Builds the two scenes of local versus: the lobby object and a playable round. The round takes
 * its players and stadium from the current series, then lays out lights, stadium, camera and pause
 * handling. One loop turns each player into a kinematic top with a launcher and hands both to the
 * round, the camera framing and the pad watcher. The lists are filled together, so index i is the
 * same player in all of them.
 */
#include "game/scenes/versus/versus_arena.h"

#include <cmath>
#include <numbers>

#include "game/audio/resources.h"
#include "game/content/stadiums.h"
#include "game/modes/series/arena_setup.h"
#include "game/modes/series/restart.h"
#include "game/modes/versus/versus.h"
#include "game/scenes/arena_parts.h"
#include "game/scenes/tops.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vector3;

namespace {
// The tops wait round the middle of the bowl, as far from each other as the players are many.
constexpr float kStartRadius = 2.6f;

// Player 0 starts at angle pi. With two players the tops stand at x = -2.6 and x = +2.6; the z
// radius is smaller, 2.6 * 0.9 = 2.34. The height stays 0 for the caller to set, and n must be
// above zero.
Vector3 startPoint(size_t i, size_t n) {
    float a = float(std::numbers::pi) + 2 * float(std::numbers::pi) * float(i) / float(n);
    return {kStartRadius * std::cos(a), 0, kStartRadius * std::sin(a) * 0.9f};
}
}  // namespace

versuslobby& buildVersusLobby(engine::World& world) {
    auto& lobby = world.create("versuslobby").add<versuslobby>();
    lobby.clip = loadSound("ButtonClick");
    return lobby;
}

void buildVersusArena(engine::World& world) {
    versusseries* series = versusseries::current();
    // The null test has to come first. `series` is pointed at the new record, so the code below
    // reads valid players either way.
    if (!series || series->players.size() < size_t(versus::kMinPlayers)) {
        series = &versusseries::begin(world);
        series->players = {{"Keys1", 1}, {"Keys2", 2}};
        series->stadium = 1;
    }
    content::StadiumStyle style = content::stadiumStyle(std::clamp(series->stadium, 1, content::kStadiumCount));

    arenaLayers(world);
    arenaLights(world);
    buildStadium(world, "VersusStadium", style);
    const content::StadiumModel& model = content::stadium(style);

    GameObject& camObj = battleCamera(world, Vector3(0, 9, -5));
    auto& frame = camObj.add<frameall>();
    roundrestarter& pause = roundPause(world, camObj, SeriesKind::LocalTournament, false, false);

    GameObject& roundObj = world.create("versusround");
    auto& round = roundObj.add<versusround>();
    auto& watch = roundObj.add<padwatch>();
    watch.restarter = &pause;

    const size_t n = series->players.size();
    for (size_t i = 0; i < n; ++i) {
        const versusplayer& p = series->players[i];
        Vector3 at = startPoint(i, n);
        at.y = floorHeight(model, at);
        GameObject& top = buildFamilyTop(world, "P" + std::to_string(i + 1), std::clamp(p.top, 1, 15), at);
        auto& s = *top.getComponent<spin>();
        s.device = p.device;
        auto& l = top.add<devicelauncher>();
        l.blade = &s;
        // Spin and launcher must name the same device, as one player drives both.
        l.device = p.device;
        round.tops.push_back(&s);
        round.launchers.push_back(&l);
        frame.targets.push_back(&top.transform());
        watch.devices.push_back(p.device);
    }
}

}  // namespace game::scenes
