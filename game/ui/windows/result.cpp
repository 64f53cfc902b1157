#include "game/services/google_play.h"
#include "game/services/modal.h"
#include "game/ui/windows/result.h"

#include "engine/core/world.h"
#include "engine/platform/services/games_service.h"
#include "engine/ui/gui.h"
#include "game/modes/achievements.h"
#include "game/modes/series/restart.h"
#include "game/ui/windows/replay_save.h"

namespace game {

namespace gui = engine::gui;

engine::Rect restartback::frame(engine::Vector2 s) const {
    const float w = s.x / 2, h = s.y / 2;
    const float bw = 95 * scale.x, bh = 28 * scale.y;
    const float left = w - 98 * scale.x, top = h - 25 * scale.y, bottom = h + 15 * scale.y;
    // A run that records replays gets a fifth button under the four.
    const float extra = replays::available() ? 40 * scale.y : 0;
    return {left - 8 * scale.x, top - 8 * scale.y, bw * 2 + 22 * scale.x, bottom - top + bh + 16 * scale.y + extra};
}

void restartback::onGui() {
    // A service screen opened from here (the leaderboards) takes the screen: these buttons would
    // show through it and take its clicks and keys.
    if (services::modalOpen()) return;
    gui::StateScope scope;
    gui::setSkin(skin);
    const engine::Vector2 s = screen();
    const int w = int(s.x) / 2, h = int(s.y) / 2;
    const float bw = 95 * scale.x, bh = 28 * scale.y;
    const float left = float(w) - 98 * scale.x, right = float(w) + 2 * scale.x;
    const float top = float(h) - 25 * scale.y, bottom = float(h) + 15 * scale.y;
    // A panel under the four buttons, so they read as one window over the arena.
    gui::GuiStyle panel = gui::skin().box;
    panel.normal.background = engine::Color(0.03f, 0.04f, 0.1f, 0.55f);
    panel.rounding = 6;
    drawn_ = frame(s);
    gui::box(drawn_, "", panel);
    if (gui::button({left, top, bw, bh}, "Menu")) menu();
    if (gui::button({right, top, bw, bh}, "Play Again")) playAgain();
    if (gui::button({left, bottom, bw, bh}, "LeaderBoard")) showLeaderBoard();
    if (gui::button({right, bottom, bw, bh}, "Workshop")) workshop();
    if (replays::available()) replays::saveButton({left, bottom + 40 * scale.y, bw * 2 + 4 * scale.x, bh});
}

void restartback::inspect(engine::Inspector& in) const {
    in.field("window top", drawn_.y);
    in.field("window bottom", drawn_.y + drawn_.height);
}

void restartback::menu() {
    click(clip);
    pace::run();
    world().loadScene(kSelectionScene);
}

void restartback::playAgain() {
    click(clip);
    pace::run();
    world().loadScene(world().activeSceneIndex());
}

void restartback::showLeaderBoard() {
    click(clip);
    services::openLeaderboards(world(), leaderBoard.empty() ? std::nullopt : std::optional<std::string>(leaderBoard));
}

void restartback::workshop() {
    click(clip);
    pace::run();
    world().loadScene(kWorkshopScene);
}

}  // namespace game
