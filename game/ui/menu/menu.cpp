/*
 * Drives the main menu, the options tabs, the statistics panel, the title's continue prompt and
 * Escape. Both button screens read a ButtonEvent from Buttons3D::poll(), but the main menu acts on
 * a release close to its press while the options screen acts on the press itself. Escape first
 * goes through closeOpenWindow(), which closes or defers to an open window, and only an unclaimed
 * press leaves the screen or quits. The static StateManager::state links these parts, since it
 * tells them which overlay is up. Both ways of quitting raise quitting_, book the time played and
 * then call Quit by name after a short delay.
 */
#include "game/services/ads.h"
#include "game/services/google_play.h"
#include "game/services/modal.h"
#include "game/ui/menu/menu.h"

#include <array>
#include <system_error>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/services/ads_bridge.h"
#include "engine/platform/services/games_service.h"
#include "engine/platform/services/system.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/gui.h"
#include "game/content/audio/sounds.h"
#include "game/modes/achievements.h"
#include "game/state/binders.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "game/ui/help/help_window.h"
#include "game/ui/help/info.h"

namespace game {

using engine::Input;
using engine::Key;
using engine::Vector2;
using engine::Vector3;
using State = StateManager::State;

namespace {

Vector2 pointerPosition() {
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

// The name of the collider under the pointer, whatever it belongs to.
std::string colliderUnder(engine::Camera* cam, Vector2 at) {
    if (!cam) cam = engine::Camera::main();
    if (!cam) return {};
    engine::RaycastHit hit;
    // The reach of 100 equals the default rayLength of Buttons3D, so both picks see equally deep
    // into the scene.
    if (!engine::Physics::raycast(cam->screenPointToRay(at), hit, 100.0f) || !hit.collider) return {};
    return hit.collider->gameObject().name;
}

// Walks the key codes from 0 up to Key::Count, so it relies on that enumerator staying last and
// the values having no gaps.
bool anyKeyDown() {
    for (int k = 0; k < int(Key::Count); ++k)
        if (Input::getKeyDown(Key(k))) return true;
    return false;
}

}  // namespace

// A null clip falls back to the shared "click" sound, and without a main camera the sound plays at
// the origin.
void playClick(const engine::AudioClipPtr& clip) {
    engine::Camera* main = engine::Camera::main();
    Vector3 at = main ? main->transform().position() : Vector3{};
    engine::playClipAtPoint(clip ? clip : content::Sounds::get("click"), at);
}

// ---------------------------------------------------------------- MenuButtons3D

const engine::Invocables& MenuButtons3D::invocables() const {
    // invoke("Quit", ...) in q() names its target by string, so the name in this table and the one
    // there must stay the same.
    return engine::invocablesOf<MenuButtons3D>({{"Quit", &MenuButtons3D::Quit}});
}

// Button references left unset are skipped, so a scene may lack some of them.
void MenuButtons3D::start() {
    buttons_.camera = mainCamera.get();
    for (engine::GameObject* b : {career.get(), credits.get(), match.get(), options.get(), quit.get(),
                                  workshop.get(), market.get(), achievements.get()})
        if (b) buttons_.add(*b, pressed, unpressed);
    // Buttons3D gives the focus to the first button added, so it has to be moved to Match after
    // the loop.
    if (match) buttons_.focus(match->name);

    if (engine::GameObject* tops = find("Tops")) {
        // The slide starts from an offset to wherever the scene placed the tops but ends at the
        // fixed kTopsRest, so moving them in the scene changes only the start.
        tops->transform().setPosition(tops->transform().position() + kTopsOffset);
        engine::tween::move(*tops, kTopsRest, kTopsSlide).ease(engine::Ease::CubicOut);
    }
    // The state is static and outlives the scene: a HelpScreen or ChangeLog value left over would
    // make update() return early each frame.
    StateManager::state = State::Neutral;
    engine::store().save();
}

void MenuButtons3D::onEnable() {
    // Coming back from the credits panel: no half-finished press is carried over.
    nam.clear();
}

// A mouse press stores its point in pos and its target in nam; the release hands both to check().
// Enter goes through the same check() within one frame.
void MenuButtons3D::update() {
    if (quitting_) return;
    if (StateManager::state == State::ChangeLog || StateManager::state == State::HelpScreen) return;
    // While a prompt is up, Enter and the arrows are the prompt's; the mouse still reaches the menu.
    const Tutorial* hints = world().findObjectOfType<Tutorial>();
    const rate1* rating = world().findObjectOfType<rate1>();
    // Worked out anew each frame, so the keys come back to the menu as soon as neither prompt is
    // showing.
    buttons_.keyboard = !(hints && hints->showing()) && !(rating && rating->showing());
    // Polled before the modal test below because poll() itself lets go of a held press and
    // restores the colours when a modal opens.
    menu::ButtonEvent e = buttons_.poll();
    // A question over the menu has the pointer too: the press that answers it must not also
    // land on the showcase behind it and open the workshop.
    if (services::modalOpen()) {
        // Without this, a release after the modal has closed could still act on the name pressed
        // before it opened.
        nam.clear();
        return;
    }
    if (e.fromKeyboard) {
        // Enter presses and releases the focused button in one go, on the spot.
        nam = e.pressed;
        // Any point would do: check() compares it with itself, a difference of 0, which is within
        // tolerance.
        pos = {1, 1};
        check(pos);
        st();
        nam.clear();
        return;
    }
    if (Input::getMouseButtonDown(0)) {
        pos = pointerPosition();
        // The showcase "Tops" is not among the buttons added in start(), so poll() never names it;
        // the second ray finds it by its collider.
        nam = !e.pressed.empty() ? e.pressed : colliderUnder(mainCamera.get(), pos);
    }
    if (Input::getMouseButtonUp(0)) {
        check(pointerPosition());
        st();
        nam.clear();
    }
}

// Acts on nam only if the release is within 5 % of the press on both axes. For a press at (400,
// 200) the release must be less than 20 away in x and less than 10 in y. A name not listed here
// does nothing.
void MenuButtons3D::check(Vector2 p) {
    if (!menu::Buttons3D::releaseWithin(pos, p)) return;
    auto load = [this](const std::string& scene) {
        playClick(clip);
        lastRequest_ = scene;
        // An empty scene name still clicks and is recorded in lastRequest_, but loads nothing.
        if (!scene.empty()) world().loadScene(scene);
    };
    if (nam == "Career") load(loadcareer);
    else if (nam == "Match") load(loadmatch);
    else if (nam == "Options") load(loadoptions);
    else if (nam == "Workshop") load(loadworkshop);
    else if (nam == "Market") load(loadmarket);
    else if (nam == "Tops") load("workshop");
    else if (nam == "Credits") {
        playClick(clip);
        if (Credits) Credits->setActive(true);
    } else if (nam == "Quit") {
        playClick(clip);
        q();
    } else if (nam == "Achievements") {
        playClick(clip);
        services::openAchievements(world());
    }
}

void MenuButtons3D::st() { buttons_.showUnpressed(); }

// quitting_ keeps the time from being booked twice and stops update() from taking more input
// during the 0.2 seconds before Quit runs.
void MenuButtons3D::q() {
    if (quitting_) return;
    quitting_ = true;
    AchievementsManager::accountTime(false);
    invoke("Quit", 0.2f);
}

void MenuButtons3D::Quit() { engine::services::quit(); }

void MenuButtons3D::inspect(engine::Inspector& in) const {
    in.field("nam", nam);
    in.field("focused", buttons_.focused());
    in.field("quitting", quitting_);
    in.field("lastRequest", lastRequest_);
}

// ---------------------------------------------------------------- OptionsButtons3D

void OptionsButtons3D::start() {
    buttons_.camera = mainCamera.get();
    for (engine::GameObject* b : {audi.get(), graphics.get(), controls.get(), stats.get(), back.get()})
        if (b) buttons_.add(*b, pressed, unpressed);
    if (audi) buttons_.focus(audi->name);
}

void OptionsButtons3D::update() {
    // While this is set the buttons are not polled at all, so neither mouse nor keys reach the
    // tabs.
    if (state) return;
    menu::ButtonEvent e = buttons_.poll();
    // Restoring the colours comes before handling a press; the other way round it would wipe the
    // pressed look just painted.
    if (!e.released.empty() || Input::getMouseButtonUp(0)) st();
    if (!e.pressed.empty()) {
        // poll() already paints a mouse press but not one made with Enter, so the look is set here
        // for both.
        buttons_.showPressed(e.pressed);
        act(e.pressed);
        // Enter is reported as press and release in one event, so no later release would restore
        // the colours.
        if (e.fromKeyboard) st();
    }
}

// An unknown name returns before lastTab_ is written, so the inspector keeps showing the last name
// that was handled.
void OptionsButtons3D::act(const std::string& name) {
    if (name == "Audio") showWindows(true, false, false);
    else if (name == "Graphics") showWindows(false, true, false);
    else if (name == "Controls") showWindows(false, false, true);
    else if (name == "Stats") {
        if (statistics) statistics->setActive(true);
    } else if (name == "Back") world().loadScene("mainmenu2");
    else return;
    lastTab_ = name;
}

// Sets all three flags on each call, so opening one window closes the other two. Each pointer may
// be null, and without script nothing changes.
void OptionsButtons3D::showWindows(bool audio, bool video, bool control) {
    if (!script) return;
    if (showaudio) *showaudio = audio;
    if (showvideo) *showvideo = video;
    if (showcontrol) *showcontrol = control;
}

void OptionsButtons3D::st() { buttons_.showUnpressed(); }

void OptionsButtons3D::inspect(engine::Inspector& in) const {
    in.field("state", state);
    in.field("lastTab", lastTab_);
    in.field("focused", buttons_.focused());
}

// ---------------------------------------------------------------- StatisticsPanel

namespace {

// Hours are not wrapped into days: 3725 seconds give "1:02:05" and 360000 give "100:00:00".
std::string clock(long long seconds) {
    long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
    return buf;
}

}  // namespace

std::vector<StatisticsPanel::Row> StatisticsPanel::rows() {
    const engine::Store& s = engine::store();
    const long long matches = s.getInt(keys::kMatchesPlayed), wins = s.getInt(keys::kWins);
    // Stored wins may exceed stored matches; the losses then read 0 instead of a negative number.
    const long long lost = matches > wins ? matches - wins : 0;
    std::string rate = "-";
    if (matches > 0) {
        // Adding half the divisor rounds to the nearest percent: 2 wins in 3 matches give (200 +
        // 1) / 3 = 67. Wins are held between 0 and matches, so the result stays within 0 to 100.
        long long pct = (std::max(0LL, std::min(wins, matches)) * 100 + matches / 2) / matches;
        rate = std::to_string(pct) + " %";
    }
    return {
        {"Matches played", std::to_string(matches)},
        {"Matches won", std::to_string(wins)},
        {"Matches lost", std::to_string(lost)},
        {"Win rate", rate},
        {"Opponents stopped", std::to_string(s.getInt(keys::kStopped))},
        {"Fallen out of the stadium", std::to_string(s.getInt(keys::kFallenOut))},
        {"Experience points", std::to_string(s.getInt(keys::kExp))},
        {"Days in a row", std::to_string(s.getInt(keys::kDays))},
        {"Time played", clock(TimePlayedBinder::totalSeconds())},
    };
}

// The flag follows enabling and disabling rather than close(), so it drops again whatever hides
// the panel.
void StatisticsPanel::onEnable() {
    if (tabs) tabs->state = true;
}

void StatisticsPanel::onDisable() {
    if (tabs) tabs->state = false;
}

void StatisticsPanel::close() {
    playClick(clip);
    gameObject().setActive(false);
}

void StatisticsPanel::onGui() {
    namespace gui = engine::gui;
    gui::StateScope keep;
    const Vector2 screen = gui::screenSize();
    const Vector2 s = gui::layoutScale(int(screen.x), int(screen.y));
    // The height fits nine rows: the last ends at 30 + 8 * 24 + 22 = 244 and the Close button
    // starts at 258, in unscaled units. A tenth row would end at 268 and run into the button, so
    // adding one means raising 300.
    const float w = 360 * s.x, h = 300 * s.y;
    const engine::Rect r{(screen.x - w) / 2, (screen.y - h) / 2, w, h};
    gui::window(4, r, "Statistics", [&](int) {
        const auto list = rows();
        gui::GuiStyle value = gui::skin().label;
        value.normal.text = engine::Color(0, 0.69f, 1, 1);
        float y = 30 * s.y;
        for (const Row& row : list) {
            gui::label({16 * s.x, y, w * 0.62f, 22 * s.y}, row.label);
            gui::label({w * 0.66f, y, w * 0.3f, 22 * s.y}, row.value, value);
            y += 24 * s.y;
        }
        // The key is asked only if the button was not clicked, so one pass closes the panel at
        // most once.
        if (gui::button({(w - 160 * s.x) / 2, h - 42 * s.y, 160 * s.x, 30 * s.y}, "Close")) close();
        else if (closeKey_.pressed(world())) close();
    });
}

// ---------------------------------------------------------------- escape / back

bool closeOpenWindow() {
    // Returns true when the Escape press is used up and the caller must stay on its screen, false
    // when it may leave. The tests run in a fixed order and the first match ends the call, so one
    // press closes at most one window.
    if (!engine::World::hasCurrent()) return false;
    engine::World& w = engine::World::current();
    // An options window shuts itself on this Escape (whichever of the two sees it first): the
    // screen stays.
    if (StateManager::optionsWindow) return true;
    if (StateManager::state == State::HelpScreen || StateManager::state == State::ChangeLog) {
        if (engine::GameObject* help = w.find("Help")) {
            if (auto* h = help->getComponent<GUITouchScrollJS>()) {
                // The argument tells the help window whether it is the change log that is being
                // closed. If the object or its component is not found, the later tests still run.
                h->DisableHelp(StateManager::state == State::ChangeLog);
                return true;
            }
        }
    }
    if (StateManager::state == State::Credits) {
        // The panel, not the main menu's button of the same name.
        if (auto* credits = w.findObjectOfType<Credits>()) {
            credits->gameObject().setActive(false);
            return true;
        }
    }
    // A service screen or question under them answers this Escape itself; the menu stays.
    if (services::modalOpen()) return true;
    // The games service's achievements or leaderboards screen, shown over the menu.
    if (auto* games = w.module<engine::GamesService>(); games && games->screen().kind != engine::GamesScreen::None) {
        games->closeScreen();
        return true;
    }
    if (engine::GameObject* stats = w.find("Statistics")) {
        if (auto* p = stats->getComponent<StatisticsPanel>()) p->close();
        else stats->setActive(false);
        return true;
    }
    return false;
}

void bback::update() {
    if (Input::getKeyDown(Key::Escape)) back();
}

// Returns true if an open window took the press and false once the screen itself is being left,
// even when scene is empty and nothing is loaded.
bool bback::back() {
    if (closeOpenWindow()) return true;
    playClick(clip);
    engine::Time& t = world().time();
    // Normal speed and a physics step of 0.033 s, about 30 a second, are set before the load so
    // that a pause or slow motion cannot carry over.
    t.timeScale = 1;
    t.fixedDeltaTime = 0.033f;
    if (!scene.empty()) world().loadScene(scene);
    return false;
}

const engine::Invocables& bbquit::invocables() const {
    return engine::invocablesOf<bbquit>({{"Quit", &bbquit::Quit}});
}

void bbquit::update() {
    if (quitting_ || !Input::getKeyDown(Key::Escape)) return;
    // A window open over the menu closes first; only the next press leaves.
    if (closeOpenWindow()) return;
    // Set only after closeOpenWindow() has declined the press; set earlier, closing a window would
    // block quitting for good.
    quitting_ = true;
    playClick(clip);
    AchievementsManager::accountTime(false);
    removeCachedVideos(dataFolder());
    // The web view's cache lives beside the data folder on a phone; the desktop build has none,
    // and nothing outside our own folder is ever deleted.
    invoke("Quit", 0.2f);
}

void bbquit::Quit() { engine::services::quit(); }

// A store without a path, or with a bare file name, gives an empty folder, which
// removeCachedVideos() treats as nothing to do.
std::filesystem::path dataFolder() {
    const std::filesystem::path& store = engine::store().path();
    return store.empty() ? std::filesystem::path{} : store.parent_path();
}

// Deletes regular files directly inside adc/media whose names contain "m4v" anywhere, so
// "a.m4v.tmp" goes too, and returns how many went. Subfolders are not entered.
int removeCachedVideos(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) return 0;
    std::error_code ec;
    // Each folder on the way must be a real folder: a link could lead anywhere.
    const fs::path adc = folder / "adc", media = adc / "media";
    for (const fs::path& p : {adc, media}) {
        // symlink_status reports a link as a link instead of following it, so a linked folder
        // fails the directory test and ends the call.
        fs::file_status st = fs::symlink_status(p, ec);
        if (ec || st.type() != fs::file_type::directory) return 0;
    }
    int removed = 0;
    // increment(ec) is used because ++ would throw on a read error; here an error just ends the
    // loop with the count so far.
    for (fs::directory_iterator it(media, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code per file: a failure on one must not set ec and stop the scan of
        // the rest.
        std::error_code e2;
        fs::file_status st = it->symlink_status(e2);
        if (e2 || st.type() != fs::file_type::regular) continue;
        if (it->path().filename().string().find("m4v") == std::string::npos) continue;
        if (fs::remove(it->path(), e2)) ++removed;
    }
    return removed;
}

// ---------------------------------------------------------------- MenuContinue

void MenuContinue::update() {
    // Further presses before the new scene takes over must not click and load again.
    if (done_) return;
    bool touched = Input::touchCount() > 0 && Input::getTouch(0).phase == engine::TouchPhase::Began;
    if (!Input::getMouseButtonDown(0) && !touched && !anyKeyDown()) return;
    done_ = true;
    playClick(clip);
    world().loadScene("mainmenu2");
    // With the consent question answered, the advertising plug-in is prepared now.
    services::titleVisit();
}

// ---------------------------------------------------------------- MainMenuUIController

void MainMenuUIController::CloseDialog(engine::GameObject* obj) {
    // The state returns to Neutral even when obj is null; otherwise the main menu would go on
    // ignoring input after a help or change log dialog.
    if (obj) obj->setActive(false);
    StateManager::state = State::Neutral;
}

}  // namespace game
