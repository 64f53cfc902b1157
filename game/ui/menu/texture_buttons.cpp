#include "game/ui/menu/texture_buttons.h"

#include "engine/input/input.h"
#include "engine/platform/services/system.h"
#include "engine/render/screen.h"
#include "game/ui/menu/menu.h"

namespace game {

using engine::Input;

bool TextureButton::pressedNow() const {
    if (keyboard && Input::getKeyDown(engine::Key::Enter)) return true;
    if (Input::touchCount() < 1 || !gui) return false;
    const engine::Touch& t = Input::getTouch(0);
    return t.phase == engine::TouchPhase::Began && gui->hitTest(t.position);
}

void TextureButton::show(const engine::TexturePtr& t) {
    if (gui && t) gui->texture = t;
}

void TextureButton::update() {
    if (pressedNow()) {
        playClick(clip);
        show(pressed);
        onPress();
    } else if (Input::touchCount() == 0) {
        onIdle();
    }
}

void mainmenubuttons::onPress() { world().loadScene(loadscene); }

void mainmenubuttons_credits::onPress() {
    if (Credits) Credits->setActive(true);
}

void mainmenubuttons_quit::update() {
    TextureButton::update();
    if (Input::getKeyDown(engine::Key::Escape)) onPress();
}

void mainmenubuttons_quit::onPress() {
    if (leaving_) return;
    leaving_ = true;
    startRoutine(leave());
}

engine::Routine mainmenubuttons_quit::leave() {
    co_await engine::waitSeconds(0.4);
    engine::services::quit();
}

void nextpage::onPress() {
    if (nextpage_) nextpage_->setActive(true);
    if (ffb) world().instantiate(ffb);
    if (currentpage) currentpage->setActive(false);
}

void optionsbuttons::setWindows(bool on) {
    if (!script) return;
    if (sound && showaudio) *showaudio = on;
    if (video && showvideo) *showvideo = on;
    if (control && showcontrol) *showcontrol = on;
}

void optionsbuttons::onPress() {
    setWindows(true);
    if (other1) other1->change();
    if (other2) other2->change();
}

void optionsbuttons::change() {
    show(unpressed);
    setWindows(false);
}

}  // namespace game
