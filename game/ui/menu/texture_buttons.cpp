/*
 * Turns a touch that begins on a screen picture, or a key the button listens to, into one call of
 * onPress, and draws the round button pictures pixel by pixel. The shared update asks pressedNow,
 * plays the click, shows the pressed picture and then hands over to the derived class, which loads
 * a scene, opens or swaps objects, switches option windows or quits. While no finger is down,
 * onIdle runs instead and by default puts the released picture back.
 */
#include "game/ui/menu/texture_buttons.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/platform/services/system.h"
#include "engine/render/screen.h"
#include "game/ui/menu/menu.h"

namespace game {

using engine::Input;

bool TextureButton::pressedNow() const {
    if (keyboard && Input::getKeyDown(engine::Key::Enter)) return true;
    if (menuKey && Input::getKeyDown(engine::Key::Menu)) return true;
    // The keys were tested above, so they work without a picture; a touch needs gui for its hit
    // test.
    if (Input::touchCount() < 1 || !gui) return false;
    const engine::Touch& t = Input::getTouch(0);
    return t.phase == engine::TouchPhase::Began && gui->hitTest(t.position);
}

void TextureButton::show(const engine::TexturePtr& t) {
    if (gui && t) gui->texture = t;
}

void TextureButton::onEnable() { enabledFrame_ = uint64_t(world().time().frameCount); }

void TextureButton::update() {
    // A page opened by another button's onPress can be updated in the same frame, while that touch
    // still reads as Began. Skipping the frame noted in onEnable keeps one touch from pressing
    // both.
    if (uint64_t(world().time().frameCount) == enabledFrame_) return;
    if (pressedNow()) {
        playClick(clip);
        show(pressed);
        onPress();
    } else if (Input::touchCount() == 0) {
        // A finger still down leaves the pressed picture up; it goes back once the touch count is
        // zero.
        onIdle();
    }
}

void mainmenubuttons::onPress() { world().loadScene(loadscene); }

void mainmenubuttons_credits::onPress() {
    if (Credits) Credits->setActive(true);
}

void mainmenubuttons_quit::update() {
    TextureButton::update();
    // Escape goes straight to onPress, without the click or the pressed picture.
    if (escape && Input::getKeyDown(engine::Key::Escape)) onPress();
}

void mainmenubuttons_quit::onPress() {
    // Further presses during the 0.4 s wait must not start a second routine.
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
    // The switches point into the behaviour held by script, so they are not touched once it is
    // gone.
    if (!script) return;
    if (sound && showaudio) *showaudio = on;
    if (video && showvideo) *showvideo = on;
    if (control && showcontrol) *showcontrol = on;
}

void optionsbuttons::onPress() {
    // Own windows go on before the siblings' go off, so a switch shared with a sibling would end
    // up off.
    setWindows(true);
    if (other1) other1->change();
    if (other2) other2->change();
}

void optionsbuttons::change() {
    show(unpressed);
    setWindows(false);
}

namespace {

engine::TexturePtr badge(bool pressed, bool power) {
    const int n = 64;
    auto t = std::make_shared<engine::Texture>(n, n);
    t->repeat = false;
    const engine::Color rim = pressed ? engine::Color(1, 0.55f, 0.2f, 1) : engine::Color(0.55f, 0.75f, 1, 1);
    const engine::Color fill = pressed ? engine::Color(0.55f, 0.22f, 0.08f, 0.95f) : engine::Color(0.08f, 0.18f, 0.4f, 0.9f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f, r = std::hypot(dx, dy);
            // Coverage of a pixel whose centre lies d pixels outside an edge: 1 up to -0.5, a half
            // at 0, and 0 from 0.5. This softens the edges.
            auto cover = [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); };
            engine::Color c = fill;
            c.a *= cover(r - 30);
            // The rim is a band around radius 29: full from 28 to 30, faded out at 27 and 31.
            const float rimA = cover(std::fabs(r - 29) - 1.5f);
            c = engine::Color::lerp(c, rim, rimA);
            c.a = std::max(c.a, rimA);
            if (power) {
                // A ring open at the top, and a bar through the gap.
                const float ang = std::atan2(dx, -dy);  // 0 straight up (rows run downwards)
                // The ring has radius 15 and leaves a gap of 0.6 radians, about 34 degrees, on
                // each side of straight up.
                float sym = std::fabs(ang) > 0.6f ? cover(std::fabs(r - 15) - 2.5f) : 0.0f;
                // Pixel centres sit at halves, so the bar is 4 pixels wide and 18 high.
                if (std::fabs(dx) < 2.5f && dy > -22 && dy < -4) sym = 1;
                c = engine::Color::lerp(c, rim, sym);
                c.a = std::max(c.a, sym);
            }
            t->set(x, y, c);
        }
    return t;
}

}  // namespace

engine::TexturePtr badgeTexture(bool pressed) {
    // Both looks are drawn on the first call and then shared by every caller, so changing a
    // returned texture changes it for all of them.
    static const engine::TexturePtr up = badge(false, false), down = badge(true, false);
    return pressed ? down : up;
}

engine::TexturePtr powerBadgeTexture(bool pressed) {
    static const engine::TexturePtr up = badge(false, true), down = badge(true, true);
    return pressed ? down : up;
}

}  // namespace game
