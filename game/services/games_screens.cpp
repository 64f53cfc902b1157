/*
 * Draws the achievements and leaderboard screens over the current scene and takes their keys. The
 * service decides which screen is open: update compares games->screen() with shown, and a
 * difference makes reload ask for new data, which callbacks then put into the lists. The draw
 * methods read those lists, and their buttons ask the service for another screen instead of
 * changing shown, except Close. Drawing also measures contentHeight_ and viewHeight_, which the
 * next update uses to limit the scrolling.
 */
#include "game/services/games_screens.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/services/local_games_service.h"
#include "engine/ui/gui.h"
#include "game/modes/achievements.h"
#include "game/services/catalogue.h"
#include "game/services/modal.h"

namespace game {

namespace gui = engine::gui;

namespace {

// Heights in layout units. kRow and kScoreRow are the box alone, and the draw loops add a gap of 4
// or 3; kBoardRow is the whole step, a 40-unit box and its gap of 4, because update also uses it
// to find a row's position.
constexpr float kRow = 54;
constexpr float kScoreRow = 30;
constexpr float kBoardRow = 44;

gui::GuiStyle textStyle(float size, engine::Color c, gui::TextAnchor a = gui::TextAnchor::MiddleLeft,
                        bool bold = false) {
    gui::GuiStyle s;
    s.normal.text = c;
    s.fontSize = size;
    s.alignment = a;
    s.wordWrap = true;
    if (bold) s.fontStyle = gui::FontStyle::Bold;
    return s;
}

gui::GuiStyle panelStyle(engine::Color bg, float rounding = 6) {
    gui::GuiStyle s;
    s.normal.background = bg;
    s.rounding = rounding;
    return s;
}

// Tries the game's own name first, then the title the service gave, then the bare id, so a board
// unknown to the catalogue still has a heading before the service's list arrives.
std::string stadiumOf(const std::string& board, const std::vector<engine::LeaderboardView>& boards) {
    if (const auto* b = services::boardText(board)) return b->stadium;
    for (const auto& v : boards)
        if (v.id == board && !v.title.empty()) return v.title;
    return board;
}

}  // namespace

namespace services {

GamesScreens& ensureGamesScreens(engine::World& world) {
    if (engine::GameObject* o = world.findIncludingInactive(kGamesScreensName))
        if (auto* s = o->getComponent<GamesScreens>()) return *s;
    return world.create(kGamesScreensName).add<GamesScreens>();
}

std::string unlockDate(int64_t seconds) {
    // Zero or a negative time gives an empty text, as does a time that cannot be converted. The
    // day has two digits, as in 04 Jan 2027, and the month's name follows the program's locale.
    if (seconds <= 0) return {};
    std::time_t t = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "%d %b %Y", &local);
    return buf;
}

}  // namespace services

void GamesScreens::awake() { world().dontDestroyOnLoad(gameObject()); }

void GamesScreens::reload(const engine::GamesScreen& s) {
    shown = s;
    scroll = {0, 0};
    if (s.board.empty()) selected = 0;
    achievements.clear();
    scores.clear();
    engine::GamesService* games = gamesService();
    if (!games || s.kind == engine::GamesScreen::None) return;
    // Only the desktop service tells its profile name here. With another service player keeps its
    // value, empty at first, and drawScores then marks no row.
    if (auto* local = dynamic_cast<engine::LocalGamesService*>(games)) player = local->profile();
    // Answers of an earlier screen that arrive late are dropped.
    const int gen = ++generation_;
    // The callbacks hold a Ref, tested before use, rather than the bare pointer, because an answer
    // can come after this object is gone.
    engine::Ref<GamesScreens> self = this;
    if (s.kind == engine::GamesScreen::Achievements) {
        games->loadAchievements([self, gen](std::vector<engine::AchievementView> list) {
            if (self && self->generation_ == gen) self->achievements = std::move(list);
        });
    } else {
        bests.clear();
        // The boards are asked for even when a single one is open, since stadiumOf can need their
        // titles; list is then false and the best scores are not fetched. The old boards stay in
        // place until the answer replaces them.
        games->loadLeaderboards([self, gen, list = s.board.empty()](std::vector<engine::LeaderboardView> found) {
            if (!self || self->generation_ != gen) return;
            self->boards = std::move(found);
            if (!list) return;
            // The list shows the player's own best on each board.
            if (engine::GamesService* g = gamesService())
                for (const auto& b : self->boards)
                    g->loadScores(b.id, [self, gen, id = b.id](std::vector<engine::ScoreView> rows) {
                        if (!self || self->generation_ != gen) return;
                        for (const auto& r : rows)
                            if (r.name == self->player) self->bests[id] = r.score;
                    });
        });
        if (!s.board.empty())
            games->loadScores(s.board, [self, gen](std::vector<engine::ScoreView> list) {
                if (self && self->generation_ == gen) self->scores = std::move(list);
            });
    }
}

void GamesScreens::close() {
    if (engine::GamesService* games = gamesService()) games->closeScreen();
    // Emptied at once and not left to the next update, so that nothing more is drawn for this
    // screen in the current frame.
    shown = {};
    services::setModal(this, false);
}

void GamesScreens::onDestroy() { services::dropModal(this); }

void GamesScreens::update() {
    engine::GamesService* games = gamesService();
    const engine::GamesScreen current = games ? games->screen() : engine::GamesScreen{};
    // A new screen takes effect only here, whoever asked the service for it. Without a service
    // current is the empty screen, so shown becomes empty too, and games is therefore not null in
    // the code after the next return.
    if (current.kind != shown.kind || current.board != shown.board) reload(current);
    services::setModal(this, shown.kind != engine::GamesScreen::None);
    if (shown.kind == engine::GamesScreen::None) return;
    if (engine::Input::getKeyDown(engine::Key::Escape)) {
        close();
        return;
    }
    const bool down = engine::Input::getKeyDown(engine::Key::Down), up = engine::Input::getKeyDown(engine::Key::Up);
    if (shown.kind == engine::GamesScreen::Leaderboards && shown.board.empty()) {
        if (boards.empty()) return;
        // With Up and Down pressed together the steps cancel out. The list is not empty here, so
        // the upper limit is at least 0 and clamp's range is valid.
        selected = std::clamp(selected + (down ? 1 : 0) - (up ? 1 : 0), 0, int(boards.size()) - 1);
        // Keep the picked row in view.
        const float rowTop = float(selected) * kBoardRow;
        if (rowTop < scroll.y) scroll.y = rowTop;
        // With a layout height of 360 the view is 360 - 32 - 62 = 266 high. Row 6 starts at 264
        // and ends at 308, so from scroll 0 the list moves to 308 - 266 = 42, which puts the row
        // on the lower edge.
        if (rowTop + kBoardRow > scroll.y + viewHeight_) scroll.y = rowTop + kBoardRow - viewHeight_;
        if (engine::Input::getKeyDown(engine::Key::Enter)) games->showLeaderboardUI(boards[size_t(selected)].id);
        return;
    }
    if (shown.kind == engine::GamesScreen::Leaderboards && engine::Input::getKeyDown(engine::Key::Left)) {
        games->showLeaderboardUI(std::nullopt);
        return;
    }
    // Both heights are those of the last drawing. With 26 achievements the content is 26 * 58 =
    // 1508 high, and in a view of 256 the scroll stops at 1252; a list shorter than its view gives
    // 0 and cannot move.
    const float maxScroll = std::max(0.0f, contentHeight_ - viewHeight_);
    if (down) scroll.y = std::min(maxScroll, scroll.y + 40);
    if (up) scroll.y = std::max(0.0f, scroll.y - 40);
}

void GamesScreens::onGui() {
    if (shown.kind == engine::GamesScreen::None) return;
    gui::StateScope scope;
    const engine::Vector2 screen = gui::screenSize();
    const engine::Vector2 s = gui::layoutScale(int(screen.x), int(screen.y));
    gui::setMatrixScale(s);
    // From here on sizes are in layout units: a screen 1280 wide at a scale of 2 gives w = 640,
    // which the matrix stretches back to the full width.
    const float w = screen.x / s.x, h = screen.y / s.y;
    // Dim the game behind the screen; the box also keeps presses off the scene's buttons.
    gui::box({0, 0, w, h}, "", panelStyle(engine::Color(0.01f, 0.02f, 0.05f, 0.72f), 0));
    if (shown.kind == engine::GamesScreen::Achievements) drawAchievements(w, h);
    else if (shown.board.empty()) drawBoards(w, h);
    else drawScores(w, h);
}

void GamesScreens::drawAchievements(float w, float h) {
    const float x = 24, y = 16, pw = w - 48, ph = h - 32;
    gui::box({x, y, pw, ph}, "", panelStyle(engine::Color(0.08f, 0.10f, 0.18f, 0.97f), 10));
    int unlocked = 0;
    for (const auto& a : achievements) unlocked += a.unlocked ? 1 : 0;
    gui::label({x + 16, y + 8, pw - 160, 30}, "Achievements",
               textStyle(22, engine::Color(1, 0.85f, 0.4f, 1), gui::TextAnchor::MiddleLeft, true));
    gui::label({x + 16, y + 36, pw - 160, 20},
               std::to_string(unlocked) + " of " + std::to_string(achievements.size()) + " unlocked",
               textStyle(13, engine::Color(0.75f, 0.8f, 0.9f, 1)));
    if (gui::button({x + pw - 110, y + 12, 94, 30}, "Close")) {
        close();
        return;
    }
    const engine::Rect view{x + 10, y + 62, pw - 20, ph - 72};
    contentHeight_ = float(achievements.size()) * (kRow + 4);
    viewHeight_ = view.height;
    gui::beginScrollView(view, scroll, {0, 0, view.width - 16, std::max(contentHeight_, view.height)});
    float ry = 0;
    const float rw = view.width - 20;
    for (const auto& a : achievements) {
        const auto* t = services::achievementText(a.id);
        const engine::Color bg = a.unlocked ? engine::Color(0.16f, 0.30f, 0.22f, 0.95f) : engine::Color(0.14f, 0.16f, 0.24f, 0.95f);
        gui::box({0, ry, rw, kRow}, "", panelStyle(bg));
        // The medal: gold when earned, a grey ring while locked.
        gui::box({8, ry + 9, 36, 36}, "",
                 panelStyle(a.unlocked ? engine::Color(0.95f, 0.75f, 0.2f, 1) : engine::Color(0.3f, 0.32f, 0.4f, 1), 18));
        gui::box({17, ry + 18, 18, 18}, "",
                 panelStyle(a.unlocked ? engine::Color(1, 0.92f, 0.55f, 1) : engine::Color(0.2f, 0.22f, 0.3f, 1), 9));
        const engine::Color titleColour = a.unlocked ? engine::Color(1, 1, 1, 1) : engine::Color(0.8f, 0.82f, 0.88f, 1);
        // The catalogue's title comes first, then the service's, then the id, so an achievement
        // unknown to the game still gets a name.
        gui::label({54, ry + 4, rw - 210, 22}, t ? t->title : (a.title.empty() ? a.id : a.title),
                   textStyle(15, titleColour, gui::TextAnchor::MiddleLeft, true));
        gui::label({54, ry + 26, rw - 210, 24}, t ? t->description : "",
                   textStyle(12, engine::Color(0.72f, 0.76f, 0.86f, 1)));
        // The percentage is rounded down, so 99.9 reads 99 % and a locked row shows 100 only when
        // its progress has reached it. Progress outside 0 to 100 is clamped before the conversion
        // to int.
        std::string right;
        if (a.unlocked) right = "Unlocked " + services::unlockDate(a.unlockedAt);
        else right = std::to_string(int(std::floor(std::clamp(a.progress, 0.0, 100.0)))) + " %";
        gui::label({rw - 150, ry + 6, 140, 20}, right,
                   textStyle(12, a.unlocked ? engine::Color(0.6f, 1, 0.7f, 1) : engine::Color(0.85f, 0.85f, 0.9f, 1),
                             gui::TextAnchor::MiddleRight));
        // Progress bar.
        const float frac = a.unlocked ? 1.0f : float(std::clamp(a.progress, 0.0, 100.0) / 100.0);
        gui::box({rw - 150, ry + 32, 140, 8}, "", panelStyle(engine::Color(0.05f, 0.06f, 0.1f, 1), 4));
        // A progress of 45 gives 140 * 0.45 = 63 units of bar, and an unlocked row is full
        // whatever its stored progress. At 0 the box is left out.
        if (frac > 0)
            gui::box({rw - 150, ry + 32, 140 * frac, 8}, "",
                     panelStyle(a.unlocked ? engine::Color(0.3f, 0.85f, 0.45f, 1) : engine::Color(0.2f, 0.55f, 0.95f, 1), 4));
        ry += kRow + 4;
    }
    if (achievements.empty())
        gui::label({0, 0, rw, 40}, "Loading…", textStyle(14, engine::Color(0.8f, 0.8f, 0.9f, 1), gui::TextAnchor::MiddleCenter));
    gui::endScrollView();
}

void GamesScreens::drawBoards(float w, float h) {
    const float pw = std::min(420.0f, w - 40), x = (w - pw) / 2, y = 16, ph = h - 32;
    gui::box({x, y, pw, ph}, "", panelStyle(engine::Color(0.08f, 0.10f, 0.18f, 0.97f), 10));
    gui::label({x + 16, y + 8, pw - 140, 30}, "Leaderboards",
               textStyle(22, engine::Color(1, 0.85f, 0.4f, 1), gui::TextAnchor::MiddleLeft, true));
    if (gui::button({x + pw - 110, y + 12, 94, 30}, "Close")) {
        close();
        return;
    }
    const engine::Rect view{x + 10, y + 52, pw - 20, ph - 62};
    contentHeight_ = float(boards.size()) * kBoardRow;
    viewHeight_ = view.height;
    gui::beginScrollView(view, scroll, {0, 0, view.width - 16, std::max(contentHeight_, view.height)});
    float ry = 0;
    for (size_t i = 0; i < boards.size(); ++i) {
        const auto& b = boards[i];
        // The row the keys point at carries a gold edge.
        if (int(i) == selected)
            gui::box({0, ry, view.width - 20, 40}, "", panelStyle(engine::Color(1, 0.8f, 0.3f, 0.9f), 8));
        auto best = bests.find(b.id);
        const std::string text = stadiumOf(b.id, boards) +
                                 (best == bests.end() ? std::string("  ·  no score yet") : "  ·  your best " + std::to_string(best->second));
        // The button sits 3 units inside the 40-unit box on every side, and that rim is the
        // visible gold edge. A press only asks the service for the board; reload runs from update,
        // not from inside this loop.
        if (gui::button({3, ry + 3, view.width - 26, 34}, text))
            if (engine::GamesService* games = gamesService()) games->showLeaderboardUI(b.id);
        ry += kBoardRow;
    }
    gui::endScrollView();
}

void GamesScreens::drawScores(float w, float h) {
    const float pw = std::min(460.0f, w - 40), x = (w - pw) / 2, y = 16, ph = h - 32;
    gui::box({x, y, pw, ph}, "", panelStyle(engine::Color(0.08f, 0.10f, 0.18f, 0.97f), 10));
    gui::label({x + 16, y + 8, pw - 230, 30}, stadiumOf(shown.board, boards),
               textStyle(20, engine::Color(1, 0.85f, 0.4f, 1), gui::TextAnchor::MiddleLeft, true));
    gui::label({x + 16, y + 36, pw - 230, 18}, "Arcade high scores", textStyle(12, engine::Color(0.75f, 0.8f, 0.9f, 1)));
    // No return follows here, unlike Close: shown still holds this board, so the rest of the frame
    // is drawn as before and the next update changes over.
    if (gui::button({x + pw - 214, y + 12, 94, 30}, "All Boards"))
        if (engine::GamesService* games = gamesService()) games->showLeaderboardUI(std::nullopt);
    if (gui::button({x + pw - 110, y + 12, 94, 30}, "Close")) {
        close();
        return;
    }
    const engine::Rect view{x + 10, y + 62, pw - 20, ph - 72};
    contentHeight_ = float(scores.size()) * (kScoreRow + 3);
    viewHeight_ = view.height;
    gui::beginScrollView(view, scroll, {0, 0, view.width - 16, std::max(contentHeight_, view.height)});
    const float rw = view.width - 20;
    float ry = 0;
    for (const auto& sc : scores) {
        // The empty test matters when no profile name is known: without it, rows with an empty
        // name would be marked as the player's.
        const bool mine = !player.empty() && sc.name == player;
        gui::box({0, ry, rw, kScoreRow}, "",
                 panelStyle(mine ? engine::Color(0.55f, 0.40f, 0.08f, 0.95f) : engine::Color(0.14f, 0.16f, 0.24f, 0.95f)));
        const engine::Color c = mine ? engine::Color(1, 0.95f, 0.8f, 1) : engine::Color(0.9f, 0.9f, 0.95f, 1);
        gui::label({10, ry, 44, kScoreRow}, "#" + std::to_string(sc.rank), textStyle(14, c, gui::TextAnchor::MiddleLeft, true));
        gui::label({58, ry, rw - 170, kScoreRow}, mine ? sc.name + "  (you)" : sc.name, textStyle(14, c));
        gui::label({rw - 110, ry, 100, kScoreRow}, std::to_string(sc.score), textStyle(14, c, gui::TextAnchor::MiddleRight, true));
        ry += kScoreRow + 3;
    }
    if (scores.empty())
        gui::label({0, 0, rw, 40}, "No scores yet: play this stadium's arcade mode.",
                   textStyle(14, engine::Color(0.8f, 0.8f, 0.9f, 1), gui::TextAnchor::MiddleCenter));
    gui::endScrollView();
}

void GamesScreens::inspect(engine::Inspector& in) const {
    // Indexed by the number of the kind, so the order must stay that of engine::GamesScreen's
    // kinds.
    const char* kinds[] = {"none", "achievements", "leaderboards"};
    in.field("screen", kinds[int(shown.kind)]);
    in.field("board", shown.board);
    std::string unlockedIds;
    int unlocked = 0;
    for (const auto& a : achievements)
        if (a.unlocked) {
            ++unlocked;
            unlockedIds += (unlockedIds.empty() ? "" : ",") + a.id;
        }
    in.field("achievements", int(achievements.size()));
    in.field("unlocked", unlocked);
    in.field("unlockedIds", unlockedIds);
    in.field("scores", int(scores.size()));
    if (!scores.empty()) {
        in.field("topScore", double(scores.front().score));
        in.field("topName", scores.front().name);
    }
}

}  // namespace game
