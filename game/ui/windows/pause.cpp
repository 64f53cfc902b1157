/*
 * Draws the pause over the match and carries out its buttons. back and restartbutton look each
 * other up on their shared object: resuming through either switches both off and the restart
 * component on again. Leaving, replaying and resuming each call pace::run before a scene is loaded
 * or components are switched. The windows lay themselves out with the scale from
 * scaledwindow::start, while pausebutton works out its own as it draws and hands the pause itself
 * to the restarter.
 */
#include "game/ui/windows/pause.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/gui.h"
#include "game/modes/series/restart.h"
#include "game/state/state_manager.h"

namespace game {

namespace gui = engine::gui;

namespace {

// Integer halves and twentieths of the screen, as the windows are laid out.
struct ScreenBox {
    int w = 0, h = 0;
};

ScreenBox box(engine::Vector2 s) { return {int(s.x), int(s.y)}; }

bool pauseKeyDown() {
    return engine::Input::getKeyDown(engine::Key::Escape) || engine::Input::getKeyDown(engine::Key::Menu);
}

// The veil behind the pause: the match stays visible, dimmed, with a title over it.
void pauseVeil(engine::Vector2 screen, engine::Vector2 scale) {
    gui::GuiStyle veil = gui::skin().box;
    // Styles are changed on copies, so the skin's own box and label stay as they are for other
    // windows.
    veil.normal.background = engine::Color(0.02f, 0.03f, 0.08f, 0.45f);
    veil.border = engine::Color::clear();
    gui::box({0, 0, screen.x, screen.y}, "", veil);
    gui::GuiStyle title = gui::skin().label;
    title.fontSize = 30 * scale.y;
    title.fontStyle = gui::FontStyle::Bold;
    title.alignment = gui::TextAnchor::MiddleCenter;
    title.normal.text = engine::Color(1, 0.85f, 0.3f, 1);
    const float tw = 300 * scale.x, th = 44 * scale.y;
    // The title ends at mid-height and the hint starts 4 scaled pixels below it, so the two do not
    // overlap.
    gui::label({(screen.x - tw) / 2, screen.y / 2 - th, tw, th}, "PAUSED", title);
    gui::GuiStyle hint = gui::skin().label;
    hint.fontSize = 11 * scale.y;
    hint.alignment = gui::TextAnchor::MiddleCenter;
    hint.normal.text = engine::Color(1, 1, 1, 0.75f);
    const float hw = 420 * scale.x, hh = 20 * scale.y;
    gui::label({(screen.x - hw) / 2, screen.y / 2 + 4 * scale.y, hw, hh},
               "Esc: resume   Tab or arrows: choose   Enter: press", hint);
}

}  // namespace

// ---------------------------------------------------------------- scale

void scaledwindow::start() {
    const engine::Device& d = world().device();
    gui::LayoutScaleRule rule;
    rule.referenceWidth = originalWidth;
    rule.referenceHeight = originalHeight;
    scale = gui::layoutScale(d.screenWidth, d.screenHeight, rule);
}

engine::Vector2 scaledwindow::screen() {
    engine::Vector2 s = gui::screenSize();
    // Falls back to the device's size when the interface reports none. The method is static, so it
    // goes through the current world.
    if (s.x <= 0 || s.y <= 0) {
        const engine::Device& d = engine::World::current().device();
        s = {float(d.screenWidth), float(d.screenHeight)};
    }
    return s;
}

// ---------------------------------------------------------------- back

void back::onGui() {
    gui::StateScope scope;
    gui::setSkin(skin);
    const engine::Vector2 s = screen();
    // Drawn before the buttons so that they lie over the veil, and after setSkin because it copies
    // the skin's styles.
    pauseVeil(s, scale);
    const ScreenBox b = box(s);
    // On a 640 x 360 screen with scale 1 the row is at 18 + 2 = 20, with "Exit" from 178 to 278
    // and "Resume" from 362 to 462.
    const float y = float(b.h / 20) + scale.y * 2;
    if (gui::button({float(b.w / 2) - 142 * scale.x, y, scale.x * 100, scale.y * 25}, "Exit")) exit();
    if (gui::button({float(b.w / 2) + 42 * scale.x, y, scale.x * 100, scale.y * 25}, "Resume")) resume();
}

void back::exit() {
    click(clip);
    pace::run();
    // Runs before the scene is loaded, while the match's world is still there to be ended.
    if (beforeExit) beforeExit(world());
    // A set exitScene takes precedence over basescene.
    if (!exitScene.empty()) world().loadScene(exitScene);
    else world().loadScene(basescene ? kMenuScene : kSelectionScene);
}

void back::resume() {
    click(clip);
    pace::run();
    // Both lookups may find nothing; the window still closes itself.
    if (auto* b = getComponent<game::restartbutton>()) b->setEnabled(false);
    if (auto* r = getComponent<game::restart>()) r->setEnabled(true);
    setEnabled(false);
}

// ---------------------------------------------------------------- restartbutton

void restartbutton::onEnable() { enabledFrame_ = world().time().frameCount; }

void restartbutton::update() {
    // The key that opened the pause in this frame must not close it again.
    if (world().time().frameCount == enabledFrame_) return;
    if (pauseKeyDown()) resume();
}

void restartbutton::onGui() {
    gui::StateScope scope;
    gui::setSkin(skin);
    const ScreenBox b = box(screen());
    // One row under "Exit" and "Resume": at their height the three buttons would overlap.
    const float y = float(b.h / 20) + scale.y * 2 + scale.y * 30;
    // With the same 640 x 360 numbers this button starts at 50, below the upper row's end at 45.
    if (gui::button({float(b.w / 2) - 50 * scale.x, y, 100 * scale.x, 25 * scale.y}, "Restart")) restartRound();
}

void restartbutton::restartRound() {
    click(clip);
    pace::run();
    // Loading the active scene again by its index starts the round afresh.
    world().loadScene(world().activeSceneIndex());
}

// Reached from the key in update. Unlike back::resume it plays no click, and it closes the other
// window as well as this one.
void restartbutton::resume() {
    pace::run();
    if (auto* w = getComponent<game::back>()) w->setEnabled(false);
    if (auto* r = getComponent<game::restart>()) r->setEnabled(true);
    setEnabled(false);
}

// ---------------------------------------------------------------- restartorquit

void restartorquit::awake() {
    if (restart) restart->setEnabled(true);
    if (back) back->setEnabled(true);
}

// ---------------------------------------------------------------- pausebutton

void pausebutton::onGui() {
    // Hidden while the restarter is missing, inactive or already paused, and outside play.
    if (!restarter || !restarter->isActiveAndEnabled() || restarter->paused() || !StateManager::playing) return;
    gui::StateScope scope;
    const engine::Vector2 s = gui::screenSize();
    const engine::Vector2 k = gui::layoutScale(int(s.x), int(s.y));
    // For the pointer only: the keyboard pauses with its own key.
    gui::setKeyboardFocusable(false);
    gui::GuiStyle style = gui::skin().button;
    style.alignment = gui::TextAnchor::MiddleCenter;
    // Measured from the right edge: 62 minus the width of 56 leaves a margin of 6, the same as at
    // the top.
    if (gui::button({s.x - 62 * k.x, 6 * k.y, 56 * k.x, 22 * k.y}, "Pause", style)) restarter->pause();
}

}  // namespace game
