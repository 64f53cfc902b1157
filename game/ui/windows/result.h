#pragma once
// The result window shown when a single match or an arcade run is over: back to the stadium
// selection, play the stadium again, the stadium's leaderboard, or the workshop. Time runs at its
// normal pace again only when the player leaves, so an arcade run's slow-motion ending keeps
// playing behind the window.
#include <string>

#include "engine/core/inspector.h"
#include "engine/core/math.h"

#include "game/ui/windows/pause.h"

namespace game {

struct restartback : scaledwindow {
    std::string leaderBoard;  // the games-service board of this stadium

    static constexpr const char* kSelectionScene = "stadiumselectload";
    static constexpr const char* kWorkshopScene = "workshop";

    void onGui() override;
    void inspect(engine::Inspector& in) const override;
    void menu();
    void playAgain();
    void showLeaderBoard();
    void workshop();

    // The window's panel on a screen of this size: a result display is laid out above it.
    engine::Rect frame(engine::Vector2 screenSize) const;

private:
    engine::Rect drawn_{};  // the panel as last drawn, for inspection
};

}  // namespace game
