/*
 * Assembles the pause, series and result objects of an arena in code. roundPause() picks the
 * restarter type from the series kind and pauseSet() builds it with its window and buttons, wired
 * by pointers so that a pause request reaches the restarter and the restarter can open the window.
 */
#include "game/modes/series/arena_setup.h"

#include "game/audio/resources.h"
#include "game/modes/series/restart.h"
#include "game/modes/series/threeinst.h"
#include "game/ui/windows/pause.h"
#include "game/ui/windows/result.h"

namespace game {

namespace {
constexpr const char* kButtonSound = "ButtonClick";

template <class Restarter>
Restarter& pauseSet(engine::World& world, engine::GameObject& camera, bool withRestartButton, bool basescene) {
    auto clip = loadSound(kButtonSound);
    // The window first: its veil lies under the buttons drawn after it.
    auto& window = camera.add<back>();
    window.clip = clip;
    window.basescene = basescene;
    // Must begin disabled: paused() reads this flag, so with an enabled window a tournament
    // restarter would take the first pause key as a request to resume.
    window.setEnabled(false);
    auto& r = camera.add<Restarter>();
    r.clip = clip;
    r.back = &window;
    if (withRestartButton) {
        auto& button = camera.add<restartbutton>();
        button.clip = clip;
        button.setEnabled(false);
        // Compiled only for restarters that have such a member; it lets pause() enable the button
        // together with the window.
        if constexpr (requires { r.restartbutton; }) r.restartbutton = &button;
    }
    world.create("PauseButton").add<pausebutton>().restarter = &r;
    return r;
}
}  // namespace

void seriesCreator(engine::World& world, SeriesKind kind) {
    engine::GameObject& o = world.create("threeinst");
    switch (kind) {
        case SeriesKind::Selection: o.add<threeinst>(); break;
        case SeriesKind::LocalTournament: o.add<threeinst_1>(); break;
        case SeriesKind::RegionalTournament: o.add<threeinst_2>(); break;
    }
}

roundrestarter& roundPause(engine::World& world, engine::GameObject& camera, SeriesKind kind, bool basescene,
                           bool lookUpSeries) {
    // Both tournament kinds return from the switch, so `lookUpSeries` has an effect only for
    // Selection, where it becomes `show` and decides whether start() looks for the controller.
    switch (kind) {
        case SeriesKind::LocalTournament: return pauseSet<restartc>(world, camera, false, basescene);
        case SeriesKind::RegionalTournament: return pauseSet<restartcr>(world, camera, false, basescene);
        case SeriesKind::Selection: break;
    }
    auto& r = pauseSet<restart>(world, camera, true, basescene);
    r.show = lookUpSeries;
    return r;
}

void resultWindow(engine::GameObject& shown, const std::string& leaderBoard) {
    // The window's buttons take the middle of the screen: the result reads above them.
    engine::Vector3 at = shown.transform().position();
    // Only the height changes: a display at 0.5 is moved to 0.76, one at 0.8 stays where it is.
    if (at.y < kResultAboveWindow) {
        at.y = kResultAboveWindow;
        shown.transform().setPosition(at);
    }
    auto& w = shown.add<restartback>();
    w.clip = loadSound(kButtonSound);
    w.leaderBoard = leaderBoard;
}

}  // namespace game
