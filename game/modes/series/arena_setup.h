#pragma once
// What an arena carries for its series and its pause, put together the way every arena does it:
//
//   "threeinst"    the creator of the series controller (arenas that play a series)
//   "Main Camera"  the round restarter, the pause window `back` and, in series from the stadium
//                  selection, the "Restart" button; all but the restarter wait disabled
//   "PauseButton"  the small on-screen pause for a pointer
//   result window  `restartback` on an object that the end of a match or run switches on
#include <string>

#include "engine/core/world.h"

namespace game {

struct roundrestarter;

enum class SeriesKind { Selection, LocalTournament, RegionalTournament };

// The creator of this kind's controller.
void seriesCreator(engine::World& world, SeriesKind kind);

// The restarter of this kind with its pause windows on `camera`, and the on-screen pause button.
// basescene: "Exit" goes to the main menu instead of the stadium selection.
// lookUpSeries: the arena plays a series (an arcade stadium does not).
roundrestarter& roundPause(engine::World& world, engine::GameObject& camera, SeriesKind kind, bool basescene,
                           bool lookUpSeries = true);

// The result window on `shown`, an object that is switched on when the match or run is over.
// An empty board shows every leaderboard. A display lower than kResultAboveWindow (its height as
// a fraction of the screen, from the bottom) is lifted there, clear of the window's buttons.
inline constexpr float kResultAboveWindow = 0.76f;
void resultWindow(engine::GameObject& shown, const std::string& leaderBoard);

}  // namespace game
