/*
 * Draws the help and change log window and scrolls it by swipe. Each update() passes the scroll
 * position to SwipeScroll, which follows a drag and glides on after a quick release; onGui() then
 * draws the page chosen by show inside a scroll view and measures its height for the next pass.
 * scrollPosition is shared by the swipe, the view and the page switches, so code that resets it
 * must reset the swipe's target too. Closing goes through finish(), which restores the camera and
 * the menu state before it deactivates the object.
 */
#include "game/ui/help/help_window.h"

#include <algorithm>
#include <cmath>

#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/platform/services/system.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/ui/gui.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "game/ui/help/help_content.h"
#include "game/ui/help/links.h"
#include "game/ui/menu/menu.h"

namespace game {

using engine::Input;
using engine::Vector2;
namespace gui = engine::gui;
using State = StateManager::State;

namespace {

const engine::Color kHeading(0, 0.69f, 1, 1);

// Works on a copy, so the skin itself is unchanged. It reads the current skin, so call it after
// onGui() has set one.
gui::GuiStyle headingStyle() {
    gui::GuiStyle s = gui::skin().label;
    s.normal.text = kHeading;
    s.fontStyle = gui::FontStyle::Bold;
    s.wordWrap = true;
    return s;
}

gui::GuiStyle bodyStyle() {
    gui::GuiStyle s = gui::skin().label;
    s.normal.text = engine::Color::white();
    s.wordWrap = true;
    return s;
}

Vector2 firstTouch() {
    engine::Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

}  // namespace

// ---------------------------------------------------------------- SwipeScroll

void SwipeScroll::step(float& scrollY, float height, double now, float dt) {
    const Vector2 p = firstTouch();
    // The drag below divides by the height.
    if (height <= 0) height = 1;
    // More than the view's rounding of a scroll to whole pixels.
    constexpr float kMovedByView = 1.5f;
    // A scroll that differs from what the last step left was moved from elsewhere, such as the
    // scrollbar. Its position becomes the new target and any glide ends, or the easing below would
    // pull the page back. stepped skips the test on the first call, when there is no earlier
    // value.
    if (stepped && std::fabs(scrollY - lastScrollY) > kMovedByView) {
        scrollPositionL = scrollY;
        bTranslating = false;
        // A press on the scrollbar drags the bar, not the page.
        tracking = false;
    }
    if (Input::getMouseButtonDown(0)) {
        tracking = true;
        bTranslating = false;
        v3StartPos = v3LastPos = p;
        fStartTime = now;
    } else if (Input::getMouseButtonUp(0) && tracking) {
        tracking = false;
        // A pointer that rests at the moment of release starts no glide.
        if (!(p.x == v3LastPos.x && p.y == v3LastPos.y)) {
            // The speed is averaged since the press or the last standstill, in pixels per second:
            // 60 pixels in 0.1 s give 600. The floor of a millisecond avoids a division by zero
            // when press and release share one time.
            const double elapsed = std::max(now - fStartTime, 1e-3);
            v3Delta = {float((p.x - v3StartPos.x) / elapsed), float((p.y - v3StartPos.y) / elapsed)};
            bTranslating = true;
            // A vertical speed under 300 pixels per second counts as a plain drag and adds no
            // glide.
            if (std::fabs(v3Delta.y) < 300) v3Delta.y = 0;
        }
    } else if (Input::getMouseButton(0) && tracking) {
        // Holding still restarts the measurement, so a long hold followed by a flick is judged by
        // the flick alone.
        if (p.x == v3LastPos.x && p.y == v3LastPos.y) {
            v3StartPos = p;
            fStartTime = now;
        }
        scrollY += (p.y - v3LastPos.y) / height * coef;
        // The target follows the finger, so nothing is left to ease towards when the drag ends
        // without a glide.
        scrollPositionL = scrollY;
        v3LastPos = p;
    }
    if (bTranslating && v3Delta.magnitude() > 10) {
        // The glide moves the target, not the page; the easing below lets the page catch up while
        // the speed shrinks by fResistanceFactor at each step.
        scrollPositionL += v3Delta.y * smoothcoef;
        v3Delta = v3Delta * fResistanceFactor;
        if (v3Delta.magnitude() < fStopThreshold) bTranslating = false;
    } else if (bTranslating && v3Delta.magnitude() <= 10) {
        bTranslating = false;
    }
    // Eases only while the button is up, as a drag must follow the finger directly. At dt = 0.02
    // the page covers 0.16 of the remaining way.
    if (!Input::getMouseButton(0)) scrollY = engine::mathf::lerp(scrollY, scrollPositionL, dt * 8);
    scrollY = std::max(0.0f, scrollY);
    scrollPositionL = std::max(0.0f, scrollPositionL);
    // Stored after every change of this step, so the next one can tell outside moves from its own.
    lastScrollY = scrollY;
    stepped = true;
}

// ---------------------------------------------------------------- GUITouchScrollJS

const engine::Invocables& GUITouchScrollJS::invocables() const {
    // The name must match the string awake() passes to invokeRepeating.
    return engine::invocablesOf<GUITouchScrollJS>({{"CheckRes", &GUITouchScrollJS::CheckRes}});
}

void GUITouchScrollJS::awake() {
    scrh = float(world().device().screenHeight);
    if (engine::GameObject* main = findWithTag("MainCamera")) cam = main->getComponent<engine::Camera>();
    // Texts and pictures already set on the component are kept; the built-in ones fill in only
    // when there are none.
    if (teksti.empty()) teksti = help::helpTexts();
    if (kuva.empty()) kuva = help::helpPictures();
    // Repeated twice a second so that the row count and the scale follow a change of screen size.
    invokeRepeating("CheckRes", 0, 0.5f);
}

void GUITouchScrollJS::onEnable() {
    // The pause after the last closing ended with the window; a fresh opening scrolls at once.
    scrollable = true;
    // A drag cut off by the last closing must not continue with the new pointer position.
    swipe.tracking = false;
    // The window may come back after a scene's camera changed.
    if (!cam)
        if (engine::GameObject* main = findWithTag("MainCamera")) cam = main->getComponent<engine::Camera>();
    CheckRes();
}

// The next opening starts on the help page, whichever page was closed.
void GUITouchScrollJS::onDisable() { show = 1; }

void GUITouchScrollJS::CheckRes() {
    const int w = world().device().screenWidth, h = world().device().screenHeight;
    const int content = show == 2 ? changelogTune : tune;
    // Held to 0..1000, so the divisors below are never zero. For content 7700 a height of 720
    // gives 7700 / 770 = 10 rows.
    const int hc = std::min(std::max(h, 0), 1000);
    numRows = h > 700 ? content / (hc + 50) : content / (hc + 380);
    scale = gui::layoutScale(w, h, {originalWidth, originalHeight, 1024, 600, 1020});
}

void GUITouchScrollJS::update() {
    // Swipe speed is timed in real time, while the easing uses the frame's game time.
    if (scrollable) swipe.step(scrollPosition.y, scrh, world().time().realtimeSinceStartup, world().time().deltaTime);
}

void GUITouchScrollJS::setFar(float d) {
    if (cam) cam->farClipPlane = d;
}

const std::string& GUITouchScrollJS::text(size_t i) const {
    // Gives the returned reference something lasting to refer to when the index is out of range.
    static const std::string none;
    return i < teksti.size() ? teksti[i] : none;
}

engine::TexturePtr GUITouchScrollJS::image(size_t i) const { return i < kuva.size() ? kuva[i] : nullptr; }

void GUITouchScrollJS::onGui() {
    gui::StateScope keep;
    gui::setSkin(optionsSkin);
    const Vector2 screen = gui::screenSize();
    windowRect = {windowMargin.x, windowMargin.y, screen.x - 2 * windowMargin.x, screen.y - 2 * windowMargin.y};
    const bool page = show != 2;
    // Set before the page is drawn: a close button pressed during this pass calls finish(), whose
    // Neutral state and far plane must have the last word.
    StateManager::state = page ? State::HelpScreen : State::ChangeLog;
    setFar(page ? 0.25f : 0.2f);
    const float bw = 240 * scale.x, bh = 32 * scale.y;
    gui::window(0, windowRect, page ? "Korvalin Help/Info" : "Korvalin ChangeLog", [&](int) {
        const engine::Rect list{listMargin.x, listMargin.y, windowRect.width - 2 * listMargin.x,
                                windowRect.height - 2 * listMargin.y};
        const float contentW = std::min(rowSize.x, list.width - 16);
        // The rows give the content its height, but never less than the texts really take, so
        // the buttons at the end can always be scrolled to.
        gui::beginScrollView(list, scrollPosition, {0, 0, contentW, std::max({1.0f, numRows * rowSize.y, measured_})});
        // A button on the page may change show, so the page drawn in this pass is remembered for
        // the comparison below.
        const int shown = show;
        if (page) helpPage(bw, bh);
        else changeLog(bw, bh);
        // The cursor now stands below the last item, which gives the true content height;
        // beginScrollView uses it in the next pass.
        measured_ = gui::layout::cursor().y + 8;
        gui::endScrollView();
        // The other page starts at its top; set here, as the view writes its own scroll back at its end.
        if (show != shown) {
            scrollPosition.y = 0;
            swipe.scrollPositionL = 0;
        }
    });
}

void GUITouchScrollJS::links(float bw, float bh) {
    if (gui::layout::button("Rate (Google Play Store)", bw, bh)) {
        playClick(clip);
        // Stored on the click itself, whether or not the player goes on to rate.
        engine::store().setInt(keys::kRated, 1);
        engine::services::openUrl(links::kStorePage);
    }
    if (gui::layout::button("Send E-mail To Developer", bw, bh)) {
        playClick(clip);
        engine::services::openUrl(links::kSupportMail);
    }
    if (gui::layout::button(links::kHomePage, bw, bh)) {
        playClick(clip);
        engine::services::openUrl(links::kHomePage);
    }
}

void GUITouchScrollJS::helpPage(float bw, float bh) {
    // The helpers below take indices into the texts and pictures: h draws a heading, t a
    // paragraph, k a picture, which is skipped if missing. The order of the calls is the order on
    // the page, not that of the indices.
    const gui::GuiStyle heading = headingStyle(), body = bodyStyle();
    auto blank = [] { gui::layout::space(14); };
    auto h = [&](size_t i) { gui::layout::label(text(i), heading); };
    auto t = [&](size_t i) { gui::layout::label(text(i), body); };
    auto k = [&](size_t i) {
        if (engine::TexturePtr img = image(i)) {
            const float w = std::min(float(img->width), gui::layout::cursor().x + 420.0f);
            // The height follows from the width to keep the proportions: 256 by 128 drawn 256 wide
            // is 128 high.
            gui::layout::texture(img, w, w * float(img->height) / float(std::max(1, img->width)));
        }
    };
    gui::layout::label("<b>Hello, and welcome to Korvalin!</b>", body);
    blank();
    if (gui::layout::button("Close/Continue", bw, bh)) {
        DisableHelp(false);
        return;
    }
    blank();
    blank();
    h(33), h(14), t(35), k(3), blank();
    h(20), h(14), t(22);
    h(23), t(24), k(1);
    h(25), t(26), k(2), blank();
    h(43), h(14), t(45), k(4);
    h(52), h(14), blank(), t(54), k(5), blank();
    h(81), h(14), t(83), t(84), t(85), k(7), blank();
    h(88), t(89), t(90), t(92), blank();
    h(100), h(99), k(9);
    links(bw, bh);
    blank();
    if (gui::layout::button("Changelog", bw, bh)) {
        // The swipe target is cleared with the position, or the easing would scroll the new page
        // to the old place. CheckRes() comes after show, which decides the content length it uses.
        show = 2;
        measured_ = 0;
        scrollPosition.y = 0;
        swipe.scrollPositionL = 0;
        CheckRes();
    }
    if (gui::layout::button("Close/Continue", bw, bh)) {
        // Closing from the end of the page marks the tutorial as done; the button at the top
        // leaves the flag alone.
        engine::store().setInt(keys::kTutorial, 1);
        finish(1000);
        playClick(clip);
    }
}

void GUITouchScrollJS::changeLog(float bw, float bh) {
    const gui::GuiStyle heading = headingStyle(), body = bodyStyle();
    if (gui::layout::button("Close/Continue", bw, bh)) {
        closeFromChangeLog();
        // The window has just closed, so the rest of the page is not drawn.
        return;
    }
    for (const help::Release& r : help::changeLog()) {
        gui::layout::label(std::string(r.version) + " " + r.date, heading);
        gui::layout::label(r.notes, body);
    }
    gui::layout::label("Planned for future updates", heading);
    gui::layout::label(help::plannedFeatures(), body);
    links(bw, bh);
    gui::layout::space(14);
    if (gui::layout::button("Close/Continue", bw, bh)) {
        closeFromChangeLog();
        return;
    }
    if (engine::TexturePtr img = image(9)) gui::layout::texture(img, 256, 128);
}

void GUITouchScrollJS::closeFromChangeLog() {
    if (show == 2) {
        finish(1000);
        playClick(clip);
    } else {
        DisableHelp(true);
    }
}

// Closes the window: the options screen's controls come back and the menu answers again.
void GUITouchScrollJS::finish(float farClip) {
    // cal1 and cal2 are optional; cal2 is enabled only when cal1 is set too.
    if (cal1) {
        cal1->setEnabled(true);
        if (cal2) cal2->setEnabled(true);
    }
    setFar(farClip);
    StateManager::state = State::Neutral;
    // Last, because it switches off the object this code belongs to.
    gameObject().setActive(false);
}

void GUITouchScrollJS::DisableHelp(bool changelog) {
    startRoutine(ToggleScroll());
    playClick(clip);
    scrollPosition.y = 0;
    if (changelog) {
        // While the tutorial flag is not 1, leaving the change log leads back to the help page
        // instead of closing the window. An absent flag reads as 0 and counts as not done.
        if (engine::store().getInt(keys::kTutorial) != 1) {
            show = 1;
            measured_ = 0;
            setFar(0.25f);
            CheckRes();
            return;
        }
        finish(50);
    } else {
        swipe.scrollPositionL = 0;
        finish(50);
    }
}

engine::Routine GUITouchScrollJS::ToggleScroll() {
    // update() skips the swipe while this is false, so the closing press cannot scroll the page.
    scrollable = false;
    co_await engine::waitSeconds(0.5);
    scrollable = true;
}

void GUITouchScrollJS::inspect(engine::Inspector& in) const {
    in.field("show", show);
    in.field("numRows", numRows);
    in.field("scrollable", scrollable);
    in.field("scrollY", scrollPosition.y);
}

}  // namespace game
