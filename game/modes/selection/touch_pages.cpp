/*
 * Polls the touches of each frame and reacts when one begins inside a button's picture. Choosing
 * and loading are separate steps: a selectplay writes its scene into the loader's `arenatoload`,
 * and the loader's go() reads that name when it is tapped itself. The selectplay buttons of a page
 * reset one another through change().
 */
#include "game/modes/selection/touch_pages.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

namespace {

// Any finger may start the tap, not just the first; a missing picture is never hit.
bool began(const engine::ScreenTexture* gui) {
    if (!gui) return false;
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began && gui->hitTest(t.position)) return true;
    return false;
}

void playAtCamera(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    engine::Camera* cam = engine::Camera::main();
    engine::playClipAtPoint(clip, cam ? cam->gameObject().transform().position() : engine::Vector3{});
}

}  // namespace

bool loadarenastadium::touchBeganInside() const { return began(gui.get()); }

void loadarenastadium::go() {
    if (stadiums) stadiums->setActive(false);
    playAtCamera(clip);
    if (gui) gui->texture = pressed;
    world().loadScene(arenatoload);
}

void loadarenastadium::update() {
    if (touchBeganInside()) go();
    else if (engine::Input::touchCount() == 0 && gui) gui->texture = unpressed;
}

void loadarenastadiumr::update() {
    // Until `canload` is set a tap does nothing, and go() is not reached.
    if (canload && touchBeganInside()) go();
    else if (engine::Input::touchCount() == 0 && gui) gui->texture = unpressed;
}

void selectplay::start() {
    // Remembers the resting x as a whole number, fraction dropped, for change() to return to.
    if (gui) originalinset = int(gui->pixelInset.x);
}

void selectplay::update() {
    if (!began(gui.get())) return;
    playAtCamera(clip);
    gui->texture = pressed;
    // State 1 means at rest, 0 chosen. The check stops repeated taps from adding up: x goes from
    // -265 to -245 once, and a second tap leaves it there.
    if (state == 1) {
        engine::Rect r = gui->pixelInset;
        r.x += 20;
        gui->pixelInset = r;
        state = 0;
    }
    if (loader) loader->arenatoload = loadscene;
    if (currentarena) currentarena->setActive(true);
    for (engine::GameObject* o : {other1.get(), other2.get(), other3.get(), other4.get(), other5.get()})
        if (o) o->setActive(false);
    for (selectplay* s : {other11.get(), other22.get(), other33.get(), other44.get(), other55.get()})
        if (s) s->change();
}

// Setting the state back to 1 lets the next tap slide the button again.
void selectplay::change() {
    state = 1;
    if (!gui) return;
    engine::Rect r = gui->pixelInset;
    r.x = float(originalinset);
    gui->pixelInset = r;
    gui->texture = unpressed;
}

void selectplay_1::update() {
    if (began(gui.get())) gui->texture = pressed;
}

void wselect320::start() {
    if (world().device().screenHeight <= 320) gameObject().transform().setLocalPosition(pos);
}

}  // namespace game
