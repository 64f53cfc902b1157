/*
 * Turns pause input into a slowed world and an open window, and reloads the arena for another
 * round. The shared update() reads the input and calls the virtual pause(), which restart answers
 * by disabling itself and duelrestarter by staying enabled and working as a toggle. Both set
 * StateManager::playing at the beginning, without which update() ignores the pause key.
 */
#include "game/modes/series/restart.h"

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/modes/series/three_round.h"
#include "game/state/state_manager.h"
#include "game/ui/windows/pause.h"

namespace game {

// Scale and step belong together: a pause takes them from 1 and 0.033 to 0.01 and 0.00132, and
// whoever ends it has to restore both.
void pace::set(float scale, float step) {
    engine::Time& t = engine::World::current().time();
    t.timeScale = scale;
    t.fixedDeltaTime = step;
}

// Without a main camera the sound plays at the origin; without a clip nothing happens.
void click(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    engine::Camera* cam = engine::Camera::main();
    engine::playClipAtPoint(clip, cam ? cam->transform().position() : engine::Vector3{}, 1.0f);
}

namespace {
bool pauseKeyDown() {
    return engine::Input::getKeyDown(engine::Key::Escape) || engine::Input::getKeyDown(engine::Key::Menu);
}
}  // namespace

// ---------------------------------------------------------------- shared

void roundrestarter::onEnable() { enabledFrame_ = world().time().frameCount; }

// The two triggers are alternatives, so one frame calls pause() at most once; in a tournament a
// second call would undo the first.
void roundrestarter::update() {
    // The key that closed the pause in this frame must not open it again.
    if (world().time().frameCount == enabledFrame_) return;
    // Once the match is decided there is nothing left to pause.
    if (pauseKeyDown() && StateManager::playing) pause();
    // A window that goes to the background mid-match comes back to the pause window.
    else if (engine::Input::getButtonDown(engine::kFocusLostButton) && StateManager::playing) pause();
}

bool roundrestarter::paused() const { return back && back->enabled(); }

engine::Routine roundrestarter::restart_() {
    // World and scene index are read before the wait because the restarter may be gone after it.
    // From then on the routine uses only its locals, and `self` is tested before beforeReload() is
    // called on it.
    engine::Ref<roundrestarter> self(this);
    engine::World& w = world();
    const int arena = w.activeSceneIndex();
    co_await engine::waitSeconds(kRestartDelay);
    if (w.activeSceneIndex() != arena) co_return;
    if (self) self->beforeReload();
    w.loadScene(arena);
}

void roundrestarter::inspect(engine::Inspector& in) const {
    const engine::Time& t = world().time();
    in.field("paused", paused());
    in.field("timeScale", t.timeScale);
    in.field("fixedDeltaTime", t.fixedDeltaTime);
}

// ---------------------------------------------------------------- restart

void restart::start() {
    world().device().keepAwake = true;
    // With `show` false no search is started and `system` stays unset.
    if (show) startRoutine(find());
    StateManager::playing = true;
}

engine::Routine restart::find() {
    co_await engine::waitSeconds(kFindDelay);
    if (engine::GameObject* o = engine::Behaviour::find("3round(Clone)")) system = o->getComponent<threeroundsystem>();
}

void restart::pause() {
    click(clip);
    pace::set(pace::kPauseScale, pace::kPauseStep);
    if (restartbutton) restartbutton->setEnabled(true);
    if (back) back->setEnabled(true);
    // While disabled, update() no longer reads the pause key; enabling it again passes through
    // onEnable(), which stamps the frame that update() skips.
    setEnabled(false);
}

// ---------------------------------------------------------------- tournament restarters

template <class Series>
void duelrestarter<Series>::awake() {
    this->world().device().keepAwake = true;
    StateManager::playing = true;
    this->startRoutine(find());
}

template <class Series>
void duelrestarter<Series>::lookUp() {
    // Unlike restart::find(), this clears `system` when no object of that name exists, so a
    // repeated lookup leaves no earlier controller behind.
    engine::GameObject* o = engine::Behaviour::find(seriesName());
    system = o ? o->getComponent<Series>() : nullptr;
}

template <class Series>
engine::Routine duelrestarter<Series>::find() {
    co_await engine::waitSeconds(kFindDelay);
    lookUp();
}

template <class Series>
void duelrestarter<Series>::pause() {
    // The pause key again, while paused, resumes: a player without a pointer has no other way.
    if (this->paused()) {
        // paused() is true only when `back` is set, so it needs no check of its own here.
        this->back->resume();
        return;
    }
    click(this->clip);
    pace::set(pace::kDuelPauseScale, pace::kDuelPauseStep);
    if (this->back) this->back->setEnabled(true);
}

// The template bodies are in this file and the header declares these two instances extern; a
// further series type needs a line in both places, or its users will not link.
template struct duelrestarter<threeroundsystemc>;
template struct duelrestarter<threeroundsystemcr>;

}  // namespace game
