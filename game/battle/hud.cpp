/*
 * Draws the texts and the pull meter of a battle, and decides when a top is out. start gathers the
 * scene parts when findParts is set and lists the tops to watch, the player's first. update
 * refreshes since_, the time since the level loaded, and runs watch on each top, which raises a
 * flash message for a short while. onGui draws from that state, and its early returns rank the
 * screen: pause windows, then service screens, then the result, then the fight. inspect reports
 * the texts with a similar ranking.
 */
#include "game/battle/hud.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/gui.h"
#include "game/services/modal.h"
#include "game/ui/windows/pause.h"

namespace game {

namespace {

// Names the controls the player set, so a rebound launch is what the hint asks for.
std::string launchHint() {
    // Without a current input the default bindings are named, so the hint still reads properly.
    const engine::Input* in = engine::Input::current();
    std::string key(in ? in->keyBindings().keyFor("Launch") : engine::KeyBindings::defaults().keyFor("Launch"));
    std::string pad(in ? in->padBindings().keyFor("Launch") : engine::PadBindings::defaults().keyFor("Launch"));
    std::string held;
    if (!key.empty()) held = key;
    if (!pad.empty()) {
        std::string button = engine::padControlLabel(pad);
        // Only longer labels lose their capital: "Start" would become "start", while a single
        // letter such as "A" stays as it is printed on the button.
        if (button.size() > 1) button[0] = char(std::tolower(static_cast<unsigned char>(button[0])));
        // A key K and a pad button A give "K / the pad's A"; with either one unbound, the other
        // stands alone.
        held += (held.empty() ? "" : " / ") + std::string("the pad's ") + button;
    }
    if (held.empty()) return "Drag it sideways fast and let go";
    return "Drag it sideways fast, or hold " + held + " and let go";
}

engine::gui::GuiStyle textStyle(float size, engine::Color colour, engine::gui::TextAnchor anchor = engine::gui::TextAnchor::MiddleCenter) {
    engine::gui::GuiStyle st;
    st.fontSize = size;
    st.fontStyle = engine::gui::FontStyle::Bold;
    st.alignment = anchor;
    st.normal.text = colour;
    st.richText = false;
    return st;
}

engine::gui::GuiStyle panelStyle(engine::Color fill, engine::Color border, float rounding) {
    engine::gui::GuiStyle st;
    st.normal.background = fill;
    st.border = border;
    st.borderWidth = 2;
    st.rounding = rounding;
    return st;
}

// Text with a dark shadow under it, so it reads over a bright floor as well as over the sky.
void shadowed(engine::Rect r, const std::string& text, float size, engine::Color colour) {
    // The shadow grows with the text, about 4 pixels at size 76, and is at least 1 pixel. Its
    // alpha follows the text's, so both fade together, and it is drawn first so that the text
    // covers it.
    const float d = std::max(1.0f, size / 18);
    engine::gui::label({r.x + d, r.y + d, r.width, r.height}, text, textStyle(size, engine::Color(0, 0, 0, colour.a * 0.8f)));
    engine::gui::label(r, text, textStyle(size, colour));
}

}  // namespace

BattleHud& addBattleHud(engine::World& world, spin& player) {
    engine::GameObject& o = world.create("Battle HUD");
    auto& hud = o.add<BattleHud>();
    // The player has to be set before start runs, since start copies it into the list of watched
    // tops.
    hud.player = &player;
    hud.speedLabel = player.RPMtext;
    hud.findParts = true;
    return hud;
}

void BattleHud::start() {
    if (findParts) {
        if (engine::GameObject* l = world().findIncludingInactive("Launcher")) launcher = l->getComponent<DragLauncher>();
        for (spin* s : world().findObjectsOfType<spin>())
            if (s->AI) opponents.push_back(s);
        // "Results" is an arcade run's own panel: it ends the run as "Win" and "Lose" end a match.
        // "ScorePanel" is the retained arcade's.
        for (const char* name : {"Win", "Lose", "Results", "ScorePanel"})
            if (engine::GameObject* r = world().findIncludingInactive(name)) results.push_back(r);
        if (!speedLabel && player) speedLabel = player->RPMtext;
        pauseWindows = world().findIncludingInactive("Main Camera");
        pausePanel = world().findIncludingInactive("Pause panel");  // the retained arcade's pause
    }
    if (speedLabel) {
        // The original size and offset are kept because onGui scales from them on every draw;
        // scaling the label's current values would compound.
        baseFont_ = speedLabel->fontSize;
        baseOffset_ = speedLabel->pixelOffset;
    }
    // The player's top must come first: update picks the message by index, and 0 means the player.
    watched_.push_back({player});
    for (auto& o : opponents) watched_.push_back({o});
}

std::string BattleHud::countdownAt(float t) {
    if (t < kFreeAt) return "Get ready";
    // Rounded up, so 2.3 s before kGoAt shows 3 and the last second shows 1.
    if (t < kGoAt) return std::to_string(int(std::ceil(kGoAt - t)));
    if (t < kGoAt + 0.8f) return "GO!";
    return "";
}

std::string BattleHud::goWord() const {
    // The word shows only within 0.8 s from kGoAt, so a top launched before that moment gets it
    // once kGoAt is reached.
    if (!player || player->launches == 0 || since_ < kGoAt || since_ >= kGoAt + 0.8f) return "";
    // A launcher left alone fires with no spin: no cheer for that.
    return player->spinvelocity <= 0 ? "TOO LATE!" : "GO!";
}

std::string BattleHud::hint() const {
    if (!player || player->launches > 0) return "";
    if (since_ < kFreeAt) return "";
    return "Pull the launcher!";
}

void BattleHud::watch(Watched& w, const std::string& who) {
    if (!w.top || w.out) return;
    // Remembers that the top has spun after a launch. A top still waiting in the launcher also
    // reads a speed of 0 and would otherwise be reported as out.
    if (w.top->launches > 0 && w.top->speed > 0) w.wasLaunched = true;
    if (!w.wasLaunched) return;
    const bool fell = w.top->transform().position().y < kOutBelow;
    // Falling below kOutBelow counts even while the top still spins; otherwise it is out once its
    // speed reaches 0.
    if (!fell && w.top->speed > 0) return;
    // Set once and not cleared here, so each top adds a single knockout. A later knockout replaces
    // the message still on show.
    w.out = true;
    ++knockouts_;
    flash_ = who;
    flashUntil_ = since_ + kFlashSeconds;
}

void BattleHud::update() {
    // Must come before the watch calls, which set the end of a flash from since_.
    since_ = float(world().time().timeSinceLevelLoad);
    for (size_t i = 0; i < watched_.size(); ++i) watch(watched_[i], i == 0 ? "YOUR TOP IS OUT!" : "KNOCKED OUT!");
    if (!flash_.empty() && since_ > flashUntil_) flash_.clear();
}

void BattleHud::onGui() {
    const engine::Vector2 screen = engine::gui::screenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    const float w = screen.x, h = screen.y;
    // At 1080 pixels of height s is 1.5, and every size below that is multiplied by it grows
    // alike.
    const float s = h / 720.0f;  // laid out for 720 pixels of height

    // The spin number keeps its place and size relative to the window.
    if (speedLabel && baseFont_ > 0) {
        // A base size of 40 becomes 60 at 1080 pixels of height; 10 is the floor in very small
        // windows.
        speedLabel->fontSize = std::max(10, int(std::lround(baseFont_ * s)));
        speedLabel->pixelOffset = baseOffset_ * s;
    }
    if (speedLabel) {
        const float right = w + (speedLabel ? speedLabel->pixelOffset.x : -24 * s);
        // GUI y runs downward while the label's offset counts up from the bottom edge. At height
        // 720, with offset 20 and size 40, the number's top is at 660 and the caption starts at
        // 634.
        const float numberTop = h - (speedLabel->pixelOffset.y + speedLabel->fontSize);
        engine::gui::label({right - 220 * s, numberTop - 26 * s, 220 * s, 24 * s}, "SPIN",
                           textStyle(18 * s, engine::Color(1, 0.95f, 0.7f, 0.85f), engine::gui::TextAnchor::LowerRight));
    }

    // The pause windows take the screen: the countdown would cover their buttons.
    if (pauseOpen()) return;

    // Nor over a service screen (the leaderboards opened from the result window).
    if (services::modalOpen()) return;

    // Once the result is up, nothing of the fight is drawn over it or its window.
    if (engine::GameObject* r = shownResult()) {
        if (auto* text = r->getComponent<engine::ScreenText>()) {
            // A panel behind the result, with the result drawn again over it.
            const engine::Vector3 at = r->transform().position();
            // The result's position is a fraction of the screen with y upward. On 1280 x 720,
            // (0.5, 0.6) gives the centre (640, 288) and a panel from (340, 208), 600 by 160.
            const float cx = at.x * w, cy = (1 - at.y) * h;
            resultPanel_ = {cx - 300 * s, cy - 80 * s, 600 * s, 160 * s};
            engine::gui::box(resultPanel_, "",
                             panelStyle(engine::Color(0.04f, 0.05f, 0.1f, 0.78f), engine::Color(1, 0.85f, 0.3f, 0.9f), 18 * s));
            shadowed(resultPanel_, text->text, 76 * s, text->color);
        }
        // Returns even when the result has no screen text of its own, so the fight's texts stay
        // hidden behind such a panel too.
        return;
    }

    const float top = h * 0.04f + countdownDrop * s;
    const bool launched = player && player->launches > 0;
    if (!launched) {
        const std::string cd = countdownAt(since_);
        if (!cd.empty()) {
            // More than one character means a phrase such as "Get ready", drawn at 56; a single
            // digit gets 104.
            const bool word = cd.size() > 1;
            shadowed({0, top, w, 110 * s}, cd, (word ? 56 : 104) * s, engine::Color(1, 0.9f, 0.35f, 1));
        }
        const std::string line = hint();
        if (!line.empty()) {
            shadowed({0, top + 108 * s, w, 44 * s}, line, 34 * s, engine::Color(1, 1, 1, 1));
            shadowed({0, top + 150 * s, w, 30 * s}, launchHint(), 18 * s, engine::Color(0.92f, 0.94f, 1, 0.95f));
        }
    } else if (const std::string go = goWord(); !go.empty()) {
        const bool late = go != "GO!";
        shadowed({0, top, w, 110 * s}, go, (late ? 72 : 104) * s,
                 late ? engine::Color(1, 0.45f, 0.35f, 1) : engine::Color(1, 0.9f, 0.35f, 1));
    }

    // The pull meter while the launcher waits.
    if (launcher && !launcher->launched() && since_ >= kFreeAt) {
        const float f = launcher->pullFraction();
        const engine::Rect bar{w * 0.5f - 180 * s, h - 86 * s, 360 * s, 26 * s};
        engine::gui::box(bar, "", panelStyle(engine::Color(0.05f, 0.06f, 0.1f, 0.7f), engine::Color(1, 1, 1, 0.6f), 6 * s));
        if (f > 0) {
            // Above 92% of the pull the fill turns from yellow to red.
            const engine::Color fill = f > 0.92f ? engine::Color(1, 0.35f, 0.15f, 0.95f) : engine::Color(1, 0.8f, 0.2f, 0.95f);
            // The fill sits 3 units inside the frame: at s 1 a half pull is (360 - 6) * 0.5 = 177
            // wide.
            engine::gui::box({bar.x + 3 * s, bar.y + 3 * s, (bar.width - 6 * s) * f, bar.height - 6 * s}, "",
                             panelStyle(fill, engine::Color::clear(), 4 * s));
        }
        shadowed({bar.x, bar.y - 26 * s, bar.width, 24 * s}, "PULL " + std::to_string(int(std::lround(f * 100))) + "%", 18 * s,
                 engine::Color(1, 1, 1, 0.95f));
    }

    if (!flash_.empty()) {
        // Full strength until the last 0.4 s, then a fade: with 0.1 s left the alpha is 0.25. The
        // clamp also covers a draw after the flash has run out.
        const float left = std::clamp((flashUntil_ - since_) / 0.4f, 0.0f, 1.0f);
        // The player's message is recognised by its first word, so rewording it in update would
        // also change its colour here.
        const bool mine = flash_.rfind("YOUR", 0) == 0;
        shadowed({0, h * 0.2f, w, 70 * s}, flash_, 54 * s,
                 mine ? engine::Color(1, 0.45f, 0.35f, left) : engine::Color(0.55f, 1, 0.6f, left));
    }
}

// There are two kinds of pause: a panel object that counts while active, and window components on
// the main camera that count while enabled.
bool BattleHud::pauseOpen() const {
    if (pausePanel && pausePanel->activeInHierarchy()) return true;
    if (!pauseWindows) return false;
    auto* b = pauseWindows->getComponent<back>();
    auto* r = pauseWindows->getComponent<restartbutton>();
    return (b && b->enabled()) || (r && r->enabled());
}

engine::GameObject* BattleHud::shownResult() const {
    // The first active panel wins, in the order the list was filled.
    for (auto& r : results)
        if (r && r->activeInHierarchy()) return r.get();
    return nullptr;
}

void BattleHud::inspect(engine::Inspector& in) const {
    // What is on the screen: the fight's texts give way to the result.
    const bool launched = player && player->launches > 0;
    // Blanks the fight's texts as onGui does for a pause or a result, so that the report matches
    // the screen.
    const bool over = shownResult() != nullptr || pauseOpen();
    in.field("countdown", launched || over ? std::string() : countdownAt(since_));
    in.field("hint", over ? std::string() : hint());
    in.field("go", over ? std::string() : goWord());
    in.field("flash", over ? std::string() : flash_);
    in.field("result shown", shownResult() != nullptr);
    in.field("pull", launcher ? launcher->pullFraction() : 0.0f);
    in.field("knockouts", knockouts_);
    // Comes from the last result panel drawn, so it stays at its starting value until a result
    // with text has been on screen.
    in.field("result panel bottom", resultPanel_.y + resultPanel_.height);
}

}  // namespace game
