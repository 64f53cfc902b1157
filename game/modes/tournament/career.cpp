/*
 * Handles input on the career pages: the page's 3D buttons, the lock over a page, the prompt after
 * a bracket and the arcade switch. The page polls its buttons and turns the pressed name into a
 * scene load, but it stops polling while an active lock exists, so the lock's own button set
 * answers instead. Progress and the arcade choice are read from the store, so they carry over from
 * scene to scene.
 */
#include "game/modes/tournament/career.h"

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/ui/toast.h"
#include "game/content/audio/sounds.h"
#include "game/state/keys.h"

namespace game {

using engine::Input;

namespace {

bool pointerWentDown() {
    if (Input::getMouseButtonDown(0)) return true;
    for (const engine::Touch& t : Input::touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}

// A lock that covers the page takes every press; the page's own buttons wait behind it.
bool pageLocked(const engine::World& w) {
    // A lock that has switched its object off in start no longer counts, which is what frees the
    // page's buttons.
    CareerLock* lock = w.findObjectOfType<CareerLock>();
    return lock && lock->isActiveAndEnabled();
}

}  // namespace

// ---------------------------------------------------------------- page buttons

void career13d::start() {
    buttons.camera = mainCamera.get();
    // Buttons a page does not have are skipped, so a first page without Previous needs no special
    // case.
    for (engine::Ref<engine::GameObject>* b : {&back, &play, &next, &previous})
        if (*b) buttons.add(**b, pressed, unpressed);
    // Play starts focused, so Enter presses it without any moving of the focus first.
    if (play) buttons.focus(play->name);
}

void career13d::update() {
    // Returning before the poll also leaves Back and Escape to the lock, which handles them
    // itself.
    if (pageLocked(world())) return;
    const menu::ButtonEvent e = buttons.poll();
    if (e.back) {
        world().loadScene("mainmenu2");
        return;
    }
    if (e.pressed.empty()) return;
    // Models share the button set with the real buttons, so they are sorted out by prefix before
    // any press is shown or run.
    if (e.pressed.starts_with("bey")) {
        // A pickable model: the pointer's pick is the page picker's own; the keyboard's is handed on.
        if (e.fromKeyboard) keyboardPick = e.pressed;
        return;
    }
    buttons.showPressed(e.pressed);
    pressButton(e.pressed);
}

void career13d::pressButton(const std::string& name) {
    // An empty scene name turns Next or Previous into a press without effect.
    if (name == "Back") world().loadScene("mainmenu2");
    else if (name == "Next" && !nextcareer.empty()) world().loadScene(nextcareer);
    else if (name == "Previous" && !previouscareer.empty()) world().loadScene(previouscareer);
    else if (name == "Play") {
        // canload is true by default; regionalselect clears it until an opponent has been picked.
        if (canload) world().loadScene(playload);
        else engine::ui::toast("Select an opponent top first", kNoPickSeconds);
    }
}

void career13d::inspect(engine::Inspector& in) const {
    in.field("canload", canload);
    in.field("playload", playload);
    in.field("focused", buttons.focused());
}

// ---------------------------------------------------------------- lock

void CareerLock::start() {
    // A value other than 1, including that of a key not yet written, keeps the lock up. Switching
    // off the whole object removes the overlay and ends its polling.
    if (engine::store().getInt(lastCareerWinTag) == 1) {
        gameObject().setActive(false);
        return;
    }
    if (button) buttons.add(*button, {1, 0.55f, 0.15f, 1}, {0.3f, 0.3f, 0.36f, 1});
}

void CareerLock::update() {
    const menu::ButtonEvent e = buttons.poll();
    if (e.back) world().loadScene("mainmenu2");
    else if (button && e.pressed == button->name) {
        buttons.showPressed(e.pressed);
        BackToPrevious();
    }
}

void CareerLock::BackToPrevious() {
    if (!lastCareerLevel.empty()) world().loadScene(lastCareerLevel);
}

// ---------------------------------------------------------------- the end of a bracket

void touchcontinue::onEnable() { shownAt_ = world().time().time; }

// Input is ignored for the first 0.5 seconds after each onEnable, since the press that brought the
// prompt up could otherwise dismiss it at once. After that, reloading the active scene starts the
// page over.
void touchcontinue::update() {
    if (world().time().time - shownAt_ < kArmSeconds) return;
    if (Input::getKeyDown(engine::Key::Escape)) world().loadScene("mainmenu2");
    else if (pointerWentDown() || Input::getKeyDown(engine::Key::Enter)) world().loadScene(world().activeScene());
}

// ---------------------------------------------------------------- arcade toggle

void arcadebutton::start() {
    // Brings the clock back to normal speed, in case an earlier scene left it slowed or stopped.
    world().time().timeScale = 1;
    // Anything stored other than 1 counts as off, so arcade is 0 or 1 from here on.
    arcade = engine::store().getInt(keys::kArcade) == 1 ? 1 : 0;
    if (gui) gui->texture = arcade ? pressed : unpressed;
}

void arcadebutton::update() {
    if (!gui) return;
    for (const engine::Touch& t : Input::touches())
        if (t.phase == engine::TouchPhase::Began && gui->hitTest(t.position)) toggle();
    // The mouse counts only while there are no touches, so that a touch also reported as a click
    // is not handled twice.
    if (Input::getMouseButtonDown(0) && Input::touchCount() == 0) {
        engine::Vector3 p = Input::mousePosition();
        if (gui->hitTest({p.x, p.y})) toggle();
    }
}

// The store, the picture and the highscore object change at once, while the arcade field follows
// 0.2 seconds later through settle. A second press within that time still reads the old field, so
// it arrives at the same next value: from 0, both presses store 1.
void arcadebutton::toggle() {
    engine::Camera* cam = engine::Camera::main();
    engine::playClipAtPoint(content::Sounds::get("click"), cam ? cam->transform().position() : engine::Vector3{});
    const int next = arcade == 1 ? 0 : 1;
    engine::store().setInt(keys::kArcade, next);
    if (gui) gui->texture = next ? pressed : unpressed;
    if (highscore) highscore->setActive(next == 1);
    startRoutine(settle(next));
}

engine::Routine arcadebutton::settle(int value) {
    co_await engine::waitSeconds(0.2);
    arcade = value;
}

void arcadebutton::inspect(engine::Inspector& in) const { in.field("arcade", arcade); }

}  // namespace game
