/*
 * Draws the Graphics, Audio and Controls windows of the options screen and keeps their settings in
 * the store. start loads the stored numbers into fields and matching toggle flags; the windows
 * edit the flags and slider values, and update calls apply every frame to write them back and pass
 * them to the device, the clock and the music player. Since apply overwrites the store, start must
 * have loaded the fields first. onGui draws each open window through list, which shares one scroll
 * position with swipe, while CheckRes keeps the row count and scale in step with the screen.
 */
#include "game/ui/options/autocalibrateonoff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/ui/gui.h"
#include "game/battle/drag_pointer.h"
#include "game/content/audio/sounds.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

namespace gui = engine::gui;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {
const engine::Color kValueColour{0, 0.69f, 1, 1};

int screenW() { return engine::World::current().device().screenWidth; }
int screenH() { return engine::World::current().device().screenHeight; }
}  // namespace

// ---- pure rules ----

int32_t autocalibrateonoff::rowsFor(int screenHeight, int32_t tune) {
    // The clamp keeps the divisor between 380 and 1080, so it cannot be zero. The division drops
    // the remainder: a tune of 10000 gives 10000 / 1050 = 9 rows at height 1080, and 10000 / 980 =
    // 10 at height 600.
    int clamped = std::min(std::max(screenHeight, 0), 1000);
    return screenHeight > 700 ? tune / (clamped + 50) : tune / (clamped + 380);
}

Vector2 autocalibrateonoff::scaleFor(int screenWidth, int screenHeight) {
    return gui::layoutScale(screenWidth, screenHeight, gui::LayoutScaleRule{640, 360, 1024, 600, 1020});
}

std::string autocalibrateonoff::fpsLabel(bool limiterOn, int32_t fpsV) {
    return limiterOn ? "FPS : " + std::to_string(fpsV) : "FPS : No Limit";
}

std::string autocalibrateonoff::volumeLabel(float volume) {
    char buf[32];
    // The volume is a fraction from 0 to 1 and is shown as a whole percentage: 0.734 reads
    // "Volume: 73%".
    std::snprintf(buf, sizeof buf, "Volume: %.0f%%", double(volume) * 100.0);
    return buf;
}

std::string autocalibrateonoff::sensitivityLabel(float sensitivity) {
    char buf[48];
    // Only the text is rounded to one decimal; the setting keeps its full value, so 1.26 reads 1.3
    // but stays 1.26.
    std::snprintf(buf, sizeof buf, "Sensitivity (default 1.0): %.1f", double(sensitivity));
    return buf;
}

// ---- lifecycle ----

const engine::Invocables& autocalibrateonoff::invocables() const {
    // invokeRepeating finds the method by this name, so the string here and the one in awake must
    // match.
    return engine::invocablesOf<autocalibrateonoff>({{"CheckRes", &autocalibrateonoff::CheckRes}});
}

// The first call has no delay; after that a changed screen size is picked up within about half a
// second.
void autocalibrateonoff::awake() { invokeRepeating("CheckRes", 0, 0.5f); }

void autocalibrateonoff::start() {
    engine::Store& s = engine::store();
    using namespace keys;
    w = float(s.getInt(kWidth));
    h = float(s.getInt(kHeight));
    autocalibrate = s.getInt(kAutoCalibrate);
    musicvolume = std::clamp(s.getFloat(kMusicVolume), 0.0f, 1.0f);
    fpsV = s.getInt(kFPSLimit);
    // A cap from nowhere (absent, or written by something else) starts where the slider can show it.
    if (fpsV == 0) fpsV = kDefaultFrameRate;
    // The cap must lie within the slider's range, because apply writes this field back to the
    // store.
    fpsV = std::clamp<int32_t>(fpsV, int32_t(kFpsMin), int32_t(kFpsMax));
    left = s.getInt(kLeftHanded);
    touch = s.getInt(kTouchControl);
    fps = s.getInt(kFPS);
    hqgraphics = s.getInt(kHQGraphics);
    fpslimit = s.getInt(kFPSLimitOn);
    lowres = s.getInt(kLowRes);
    trails = s.getInt(kTrails);
    Bit = s.getInt(k32Bit);
    aa = s.getInt(kMSAA);
    sensitivity = s.getFloat(kSensitivity);
    // Zero counts as not set and becomes 1. The test comes before the clamp, which could otherwise
    // turn 0 into the lower limit and hide it.
    if (sensitivity == 0) sensitivity = 1;
    sensitivity = std::clamp(sensitivity, kSensitivityMin, kSensitivityMax);
    vignetting = s.getInt(kVignetting);
    vibration = s.getInt(kVibration);
    musics = s.getInt(kMusic);
    // This is also the name makeFallbackMusicPlayer gives its object, so a player that outlived an
    // earlier scene is found again instead of being doubled.
    musicvol = world().findIncludingInactive("audioplayer(Clone)");

    // These three flags are on only for exactly 1, the ones below for anything but 0. A stored 2
    // would read as off here and as on there; apply writes just 0 and 1, so this matters only for
    // values from elsewhere.
    togglecalib = autocalibrate == 1;
    vibrate = vibration == 1;
    music = musics == 1;
    lefthanded = left != 0;
    fpson = fps != 0;
    hqgraphicson = hqgraphics != 0;
    fpslimiton = fpslimit != 0;
    lowreson = lowres != 0;
    trailson = trails != 0;
    Biton = Bit != 0;
    aaon = aa != 0;
    vignettingOn = vignetting != 0;
    // The stored style is 0 for tilt, 1 for swipe and 2 for the on-screen joystick. Any other
    // number leaves the three flags as they were.
    switch (touch) {
        case 0: tiltcontrol = true, touchcontrol = false, touchcontrolA = false; break;
        case 1: tiltcontrol = false, touchcontrol = true, touchcontrolA = false; break;
        case 2: tiltcontrol = false, touchcontrol = false, touchcontrolA = true; break;
        default: break;
    }
    // Taking the device's present state as already seen lets the stored choice win in the first
    // apply; only a later flip of the device flag overrides it.
    frameRateShown_ = world().device().showFrameRate;
    keysPage_.reload();
}

void autocalibrateonoff::CheckRes() {
    int H = screenH();
    numRows = rowsFor(H, tune);
    scale = scaleFor(screenW(), H);
}

void autocalibrateonoff::update() {
    // A key taken by a rebinding is that and nothing else (Escape then only refuses itself).
    bool keyTaken = showcontrol && controlPage == ControlPage::Keys && keysPage_.update(world());
    // Escape shuts the open window first (a Controls sub-page returns to the Controls page); the
    // screen's own Escape leaves once none is open.
    if (!keyTaken && anyWindowOpen() && engine::Input::getKeyDown(engine::Key::Escape)) {
        // If Audio or Video is open as well, Close is called instead, as it shuts those before
        // Controls.
        if (showcontrol && !showaudio && !showvideo && controlPage != ControlPage::Main)
            openControlPage(ControlPage::Main);
        else
            Close();
    }
    apply();
    swipe();
}

// Pushes the fields out to the store and the running game. The windows are drawn after update, so
// a change made in one takes effect at the next frame's call.
void autocalibrateonoff::apply() {
    engine::Store& s = engine::store();
    engine::World& wd = world();
    engine::Device& device = wd.device();
    using namespace keys;

    // The cap as stored (this frame's choice takes effect from the next frame).
    int32_t stored = std::clamp<int32_t>(s.getInt(kFPSLimit), int32_t(kFpsMin), int32_t(kFpsMax));
    // With the limiter off the target goes back to kDefaultFrameRate, which undoes a cap set
    // earlier. Both values are read before the writes further down.
    wd.time().targetFrameRate = s.getInt(kFPSLimitOn) == 1 ? stored : kDefaultFrameRate;

    s.setFloat(kMusicVolume, musicvolume);
    s.setFloat(kSensitivity, sensitivity);
    // Looked up afresh every frame, because the player may have been made or removed since the
    // last one.
    musicvol = wd.findIncludingInactive("audioplayer(Clone)");
    if (musicvol)
        if (auto* src = musicvol->getComponent<engine::AudioSource>()) src->volume = musicvolume;

    s.setInt(kFPSLimit, fpsV);

    autocalibrate = togglecalib ? 1 : 0;
    s.setInt(kAutoCalibrate, autocalibrate);
    vibration = vibrate ? 1 : 0;
    s.setInt(kVibration, vibration);
    left = lefthanded ? 1 : 0;
    s.setInt(kLeftHanded, left);
    // F9 flips the counter anywhere; the toggle follows it so the two never disagree.
    if (device.showFrameRate != frameRateShown_) fpson = device.showFrameRate;
    fps = fpson ? 1 : 0;
    s.setInt(kFPS, fps);
    device.showFrameRate = fpson;
    // Both sides now agree, so a difference in the next frame means the device flag was flipped
    // from outside. If the counter is off and F9 turns it on, the device says true against false
    // here, fpson follows and 1 is stored.
    frameRateShown_ = fpson;
    hqgraphics = hqgraphicson ? 1 : 0;
    s.setInt(kHQGraphics, hqgraphics);
    device.qualityLevel = hqgraphics;
    fpslimit = fpslimiton ? 1 : 0;
    s.setInt(kFPSLimitOn, fpslimit);
    aa = aaon ? 1 : 0;
    s.setInt(kMSAA, aa);
    // The toggle becomes a sample count: 1 gives 2 samples, as the window's text says, and 0 gives
    // none.
    device.antiAliasing = 2 * aa;
    vignetting = vignettingOn ? 1 : 0;
    s.setInt(kVignetting, vignetting);

    // The desktop window keeps the size and mode the player gave it; the choice is only stored.
    lowres = lowreson ? 1 : 0;
    s.setInt(kLowRes, lowres);

    trails = trailson ? 1 : 0;
    s.setInt(kTrails, trails);
    Bit = Biton ? 1 : 0;
    s.setInt(k32Bit, Bit);

    if (music) {
        // Runs every frame while music is on, so a player that has vanished is replaced; it
        // returns at once when there is a live one.
        ensureMusicPlayer();
        s.setInt(kMusic, 1);
    } else {
        // The player is removed rather than muted. Switching music on again goes through
        // ensureMusicPlayer, which makes a new one.
        if (musicvol) wd.destroy(*musicvol);
        musicvol = nullptr;
        s.setInt(kMusic, 0);
    }
}

void autocalibrateonoff::ensureMusicPlayer() {
    // A player already marked as destroyed does not count, even though the reference still holds
    // it.
    if (musicvol && !musicvol->destroyed()) return;
    engine::World& wd = world();
    // The template is used only if this world has it registered under that name; otherwise a plain
    // player is built in code.
    if (audioplayer && wd.hasTemplate(audioplayer.name))
        musicvol = wd.instantiate(audioplayer);
    else
        musicvol = &makeFallbackMusicPlayer(wd);
    // A new player's source need not have the chosen volume, so it is set here instead of waiting
    // for the next apply.
    if (musicvol)
        if (auto* src = musicvol->getComponent<engine::AudioSource>()) src->volume = musicvolume;
}

engine::GameObject& makeFallbackMusicPlayer(engine::World& world) {
    engine::GameObject& o = world.create("audioplayer(Clone)");
    // The music carries on through scene changes, and the next options screen finds the object by
    // its name.
    world.dontDestroyOnLoad(o);
    auto& src = o.add<engine::AudioSource>();
    src.loop = true;
    // There is no options object to ask here, so the volume comes from the store, clamped to the
    // same range as in start.
    src.volume = std::clamp(engine::store().getFloat(keys::kMusicVolume), 0.0f, 1.0f);
    src.clip = content::Sounds::get("music_menu");
    // Loop, volume and clip are set first, so playback starts with all of them in place.
    src.play();
    return o;
}

// Scrolls by dragging, then lets the list glide on after a flick. scrollPosition is what is shown
// and scrollPositionL is the target it eases towards; while the pointer is held the two move
// together. v3Delta is the flick's speed in pixels per second.
void autocalibrateonoff::swipe() {
    const float now = float(world().time().time);
    // Uses the stored height, else the screen's, and at least 1, because the drag distance is
    // divided by it.
    const float height = h > 0 ? h : float(std::max(screenH(), 1));
    Vector3 p = pointer::position();
    if (pointer::wentDown()) {
        // A new press stops a glide that is still running.
        bTranslating = false;
        v3StartPos = v3LastPos = p;
        fStartTime = now;
    } else if (pointer::wentUp()) {
        // A pointer that was lifted from where it last rested starts no glide; it must still be
        // moving at the release.
        if (!(p == v3LastPos)) {
            float dt = now - fStartTime;
            // Mean speed since the last standstill: 300 pixels in 0.25 s give 1200 per second. A
            // press and release at the same time give zero instead of a division by zero.
            v3Delta = dt > 0 ? (p - v3StartPos) * (1.0f / dt) : Vector3();
            bTranslating = true;
            if (std::fabs(v3Delta.y) < kFlickMinSpeed) v3Delta.y = 0;
        }
    } else if (pointer::held()) {
        // Resting restarts the measurement, so a slow drag with a pause before a quick flick is
        // judged by the flick alone.
        if (p == v3LastPos) {
            v3StartPos = p;
            fStartTime = now;
        }
        // The distance counts as a share of the height, so a drag feels alike on different
        // screens: 54 pixels of 1080 move the list by 0.05 * coef. Pointer y grows upwards, so
        // dragging up shows later rows.
        scrollPosition.y += (p.y - v3LastPos.y) / height * coef;
        scrollPositionL = scrollPosition.y;
        v3LastPos = p;
    }
    if (bTranslating && v3Delta.magnitude() > kGlideMinSpeed) {
        // The glide moves only the target, and its speed shrinks by a fixed factor per update
        // until it falls below the threshold. list keeps the target within the content.
        scrollPositionL += v3Delta.y * smoothcoef;
        v3Delta = v3Delta * fResistanceFactor;
        if (v3Delta.magnitude() < fStopThreshold) bTranslating = false;
    }
    // While the pointer is held the list follows it directly; easing here as well would work
    // against the drag.
    if (!pointer::held())
        scrollPosition.y = engine::mathf::lerp(scrollPosition.y, scrollPositionL, world().time().deltaTime * kSettleRate);
}

void autocalibrateonoff::click() {
    if (!clip) return;
    Vector3 at;
    // Without a main camera the sound plays at the default position.
    if (engine::Camera* cam = engine::Camera::main()) at = cam->transform().position();
    engine::playClipAtPoint(clip, at);
}

// ---- control style ----

void autocalibrateonoff::changetilt(bool v) {
    engine::Store& s = engine::store();
    if (v) {
        touchcontrol = touchcontrolA = false;
        tiltcontrol = true;
        s.setInt(keys::kTouchControl, 0);
    } else {
        tiltcontrol = false;
    }
    // After a tick both flags are false, so these lines act only when tilt is off, and then store
    // again the style that is on.
    if (touchcontrol) s.setInt(keys::kTouchControl, 1);
    if (touchcontrolA) s.setInt(keys::kTouchControl, 2);
}

void autocalibrateonoff::changetouch2(bool v) {
    engine::Store& s = engine::store();
    if (v) {
        tiltcontrol = touchcontrol = false;
        touchcontrolA = true;
    } else {
        touchcontrolA = false;
        // Off for the joystick may mean that tilt was just chosen, so tilt's 0 is written again.
        if (tiltcontrol) s.setInt(keys::kTouchControl, 0);
    }
    if (touchcontrol) s.setInt(keys::kTouchControl, 1);
    if (touchcontrolA) s.setInt(keys::kTouchControl, 2);
}

void autocalibrateonoff::changetouch1(bool v) {
    engine::Store& s = engine::store();
    if (v) {
        tiltcontrol = touchcontrolA = false;
        touchcontrol = true;
        s.setInt(keys::kTouchControl, 1);
    } else {
        touchcontrol = false;
        if (tiltcontrol) s.setInt(keys::kTouchControl, 0);
    }
    if (touchcontrolA) s.setInt(keys::kTouchControl, 2);
}

void autocalibrateonoff::Close() {
    // One call shuts one window, in this order, so with several open the others stay for the next
    // call.
    if (showaudio)
        showaudio = false;
    else if (showvideo)
        showvideo = false;
    else if (showcontrol)
        showcontrol = false;
    click();
    controlPage = ControlPage::Main;
    keysPage_.cancel();
    // The windows share one scroll position. The next one must start at its top, and a glide left
    // running would carry it away from there.
    scrollPosition.y = 0;
    scrollPositionL = 0;
    bTranslating = false;
    // The tabs learn it at the end of this frame's interface pass (onGui), after every update has
    // run, so an Escape that closed the window does not also leave the screen.
}

// ---- drawing ----

void autocalibrateonoff::onGui() {
    gui::StateScope keep;
    // The scale is not set until CheckRes has run, and drawing with zero would give rows and text
    // no size.
    if (scale.x <= 0) CheckRes();
    // The skin is copied so that neither the given nor the default one is changed, and rebuilt
    // only when the vertical scale does. A font size of 20 at scale 1.5 becomes 30, with a title
    // bar of 54.
    if (!scaledSkin_ || scaledFor_ != scale.y) {
        auto s = std::make_shared<gui::GuiSkin>(skin ? *skin : gui::GuiSkin::defaultSkin());
        s->fontSize *= scale.y;
        s->label.wordWrap = true;
        s->titleHeight = s->fontSize * 1.8f;
        scaledSkin_ = s;
        scaledFor_ = scale.y;
    }
    gui::setSkin(scaledSkin_);
    bool drawn = false;
    // Ties each flag to its title and to the method that draws its rows. A further window needs an
    // entry here and a branch in Close.
    struct Win {
        bool* flag;
        const char* title;
        void (autocalibrateonoff::*fn)(int);
    };
    const Win windows[] = {{&showvideo, "Graphics", &autocalibrateonoff::DoWindowG},
                           {&showcontrol, "Controls", &autocalibrateonoff::DoWindowC},
                           {&showaudio, "Audio", &autocalibrateonoff::DoWindowA}};
    const Vector2 screen = gui::screenSize();
    for (const Win& win : windows) {
        if (!*win.flag) continue;
        drawn = true;
        StateManager::optionsWindow = true;
        // The margin is taken off on both sides: a screen 1280 wide with a margin of 40 leaves a
        // window of 1200.
        windowRect = {windowMargin.x, windowMargin.y, screen.x - 2 * windowMargin.x, screen.y - 2 * windowMargin.y};
        // Copied so that the lambda holds the method pointer itself and not a reference into the
        // local array.
        auto fn = win.fn;
        gui::window(0, windowRect, win.title, [this, fn](int id) { (this->*fn)(id); });
    }
    if (!drawn) StateManager::optionsWindow = false;
}

bool autocalibrateonoff::toggleRow(float& y, float width, bool value, const char* text) {
    // Rows grow with the screen: a height of 1080 gives 60 + 10 = 70 pixels. y is then moved on,
    // so the caller's next row lands below this one.
    float rowH = float(screenH()) / 18.0f + 10.0f;
    bool v = gui::toggle({0, y, width, rowH}, value, text);
    y += rowH;
    return v;
}

void autocalibrateonoff::noteRow(float& y, float width, const char* text) {
    // The height is measured for the text wrapped at this width, so a long note pushes the rows
    // below it down instead of running into them.
    float th = gui::textHeight(text, width, gui::skin().label) + 4;
    gui::label({0, y, width, th}, text);
    y += th;
}

void autocalibrateonoff::valueRow(float& y, float width, const std::string& text) {
    // The style is a copy, so the colour stays with this row and does not reach other labels.
    gui::GuiStyle style = gui::skin().label;
    style.normal.text = kValueColour;
    float th = gui::textHeight(text, width, style) + 4;
    gui::label({0, y, width, th}, text, style);
    y += th;
}

// Runs a window's rows inside the shared scroll view. rows gets a y starting at 0 and must advance
// it past everything it draws, because the final y becomes the content height for the next pass.
template <class Rows>
void autocalibrateonoff::list(Rows&& rows) {
    // The pointer is measured from the bottom and the window from the top: y 200 on a screen of
    // 1080 becomes 880.
    Vector2 pointerTopLeft{pointer::position().x, float(screenH()) - pointer::position().y};
    bool insideWindow = windowRect.contains(pointerTopLeft);
    // When a drag ends, the release would also press whatever control lies beneath it. If the
    // pointer has moved further than the dead zone since the press, the controls are disabled for
    // this pass.
    swipedThisPass_ = pointer::wentUp() && std::fabs(pointer::position().y - v3Startb.y) > kSwipeDeadPixels;
    gui::setEnabled(!swipedThisPass_);

    const Rect view{listMargin.x, listMargin.y, windowRect.width - 2 * listMargin.x,
                    windowRect.height - 2 * listMargin.y};
    // Without a fixed row width, the rows leave room for the scrollbar and 8 pixels more, and
    // never shrink below 1.
    const float contentW = rowSize.x > 0 ? rowSize.x : std::max(view.width - gui::skin().scrollbarSize * scale.x - 8, 1.0f);
    // The row count sizes the list; a list whose rows need more keeps them all reachable.
    float contentH = std::max(float(numRows) * rowSize.y, contentHeight_);
    const float before = scrollPosition.y;
    gui::beginScrollView(view, scrollPosition, {0, 0, contentW, contentH});
    float y = 0;
    rows(y, contentW);
    gui::endScrollView();
    contentHeight_ = y + 8;
    // The wheel and the scrollbar move the list too; the swipe's easing then starts from there.
    if (scrollPosition.y != before) scrollPositionL = scrollPosition.y;
    // Stops the target at the ends of the list: content of 900 in a view of 600 allows 0 to 300,
    // and content shorter than the view allows only 0. A glide that overshoots eases back to the
    // end.
    scrollPositionL = std::clamp(scrollPositionL, 0.0f, std::max(contentH - view.height, 0.0f));

    // Enabled again so that a swipe in this list does not disable what is drawn after it.
    gui::setEnabled(true);
    // Only a press inside the window sets the start that the swipe test above compares with at the
    // release.
    if (pointer::wentDown() && insideWindow) v3Startb = pointer::position();
}

void autocalibrateonoff::DoWindowG(int) {
    list([this](float& y, float width) {
        fpson = toggleRow(y, width, fpson, "FPS Counter");
        noteRow(y, width, "Show framerate in-game");
        hqgraphicson = toggleRow(y, width, hqgraphicson, "High Quality Graphics");
        noteRow(y, width,
                "Realtime shadows and specular lighting, looks a lot better but may cause slowdown on older devices.");
        noteRow(y, width, "(NOTE: Due to an unknown reason the shadows may disappear until restarting the game)");
        aaon = toggleRow(y, width, aaon, "Anti-Aliasing");
        noteRow(y, width,
                "Add 2X anti-aliasing (MSAA) smoothes pixelated edges of objects, some devices may not support this.");
        Biton = toggleRow(y, width, Biton, "32-Bit Display Buffer");
        noteRow(y, width,
                "Enable 32-Bit color values, fixes possible color banding and makes transparent things look better "
                "but may be a bit slower.");
        fpslimiton = toggleRow(y, width, fpslimiton, "FPS Limiter");
        noteRow(y, width, "Limit framerate to chosen value, not normally needed (unless you want to save battery).");
        valueRow(y, width, fpsLabel(fpslimiton, fpsV));
        float sh = 24 * scale.y;
        // The slider works in fractions but the cap is a whole number, so 59.8 becomes 59. The
        // value is kept while the limiter is off and applies again when it is turned on.
        fpsV = int32_t(std::trunc(gui::horizontalSlider({0, y, width, sh}, float(fpsV), kFpsMin, kFpsMax)));
        y += sh + 8 * scale.y;
        if (gui::button({0, y, 240 * scale.x, 32 * scale.y}, "Close")) Close();
        y += 32 * scale.y;
    });
}

void autocalibrateonoff::DoWindowA(int) {
    list([this](float& y, float width) {
        // Only the flag changes here; apply then makes or removes the player.
        music = toggleRow(y, width, music, "Music");
        noteRow(y, width, "No music yet... Maybe coming some time");
        valueRow(y, width, volumeLabel(musicvolume));
        float sh = 24 * scale.y;
        // The range is the one start clamps to, and the new volume reaches the playing source in
        // the next apply.
        musicvolume = gui::horizontalSlider({0, y, width, sh}, musicvolume, 0, 1);
        y += sh + 8 * scale.y;
        if (gui::button({0, y, 240 * scale.x, 32 * scale.y}, "Close")) Close();
        y += 32 * scale.y;
    });
}

void autocalibrateonoff::openControlPage(ControlPage p) {
    click();
    // A rebinding still waiting is dropped before the keys are loaded again, so the page opens on
    // the current bindings with nothing pending.
    keysPage_.cancel();
    keysPage_.reload();
    controlPage = p;
    scrollPosition.y = 0;
    scrollPositionL = 0;
    bTranslating = false;
}

void autocalibrateonoff::DoWindowC(int) {
    if (controlPage != ControlPage::Main) {
        list([this](float& y, float width) {
            const float bw = 240 * scale.x, bh = 32 * scale.y;
            // In the column of the keys page's own buttons (see KeysPage::buttonColumn).
            const float x = controlPage == ControlPage::Keys ? KeysPage::buttonColumn(width, scale.x) : 0;
            if (gui::button({x, y, bw, bh}, "Back to Controls")) openControlPage(ControlPage::Main);
            y += bh + 8;
            if (controlPage == ControlPage::Keys)
                keysPage_.drawKeys(y, width, scale.x, scale.y);
            else
                padsShown_ = KeysPage::drawPadTest(y, width, scale.x, scale.y);
            // One button serves both sub-pages: on Keys it leads to Pad Test, on Pad Test to Keys.
            if (gui::button({x, y + 4, bw, bh}, controlPage == ControlPage::Keys ? "Pad Test" : "Keys and Gamepad"))
                openControlPage(controlPage == ControlPage::Keys ? ControlPage::PadTest : ControlPage::Keys);
            y += bh + 8;
        });
        // The main page's rows must not be drawn in the same pass, as both would use the same
        // window and scroll position.
        return;
    }
    list([this](float& y, float width) {
        // The keyboard's and the pads' pages sit beside the first button: on a desktop they are
        // what one looks for, and the rows below keep their places.
        {
            const float bw = 240 * scale.x, bh = 32 * scale.y, gap = 12;
            // The two buttons share what the first leaves over. At scale 1 and width 900 they get
            // their full 180 and 120; at width 450 they shrink to 111.6 and 74.4, which with the
            // gaps fills the row exactly. The floor of 1 keeps the widths positive.
            const float kw = std::min(bw * 0.75f, std::max((width - bw - 2 * gap) * 0.6f, 1.0f));
            const float pw = std::min(bw * 0.5f, std::max(width - bw - kw - 2 * gap, 1.0f));
            if (gui::button({bw + gap, y, kw, bh}, "Keys and Gamepad")) openControlPage(ControlPage::Keys);
            if (gui::button({bw + kw + 2 * gap, y, pw, bh}, "Pad Test")) openControlPage(ControlPage::PadTest);
        }
        if (gui::button({0, y, 240 * scale.x, 32 * scale.y}, "Calibrate Accelerometer")) {
            click();
            // The device's present position becomes the stored reference, with y negated and x as
            // read: a y of -0.4 is stored as 0.4. It goes straight to the store, because apply
            // does not handle these two keys.
            Vector3 a = engine::Input::acceleration();
            engine::store().setFloat(keys::kCalibrateY, -a.y);
            engine::store().setFloat(keys::kCalibrateX, a.x);
        }
        y += 32 * scale.y + 6;
        togglecalib = toggleRow(y, width, togglecalib, "AutoCalibrate");
        noteRow(y, width, "Calibrate the accelerometer at every match start");
        valueRow(y, width, sensitivityLabel(sensitivity));
        float sh = 24 * scale.y;
        sensitivity = gui::horizontalSlider({0, y, width, sh}, sensitivity, kSensitivityMin, kSensitivityMax);
        y += sh + 8 * scale.y;
        noteRow(y, width, " ");
        noteRow(y, width, "Control Style:");
        // Each call finishes before the next toggle is drawn, so later rows see flags already
        // updated. With tilt on and the joystick ticked, the first call stores 0, the second
        // clears tilt and stores 2, and the third gets false and stores 2 again.
        changetilt(toggleRow(y, width, tiltcontrol, "Tilt Control"));
        changetouch2(toggleRow(y, width, touchcontrolA, "On-Screen Joystick"));
        changetouch1(toggleRow(y, width, touchcontrol, "Swipe Control"));
        noteRow(y, width, " ");
        lefthanded = toggleRow(y, width, lefthanded, "Left-Handed");
        noteRow(y, width, "Swap the launcher 180 degrees to use with left hand");
        vibrate = toggleRow(y, width, vibrate, "Vibration");
        noteRow(y, width, "Uses the vibration motor for collision effects. (It may be a bit too powerful on some devices)");

        if (gui::button({0, y, 240 * scale.x, 32 * scale.y}, "Close")) Close();
        y += 32 * scale.y;
    });
}

void autocalibrateonoff::inspect(engine::Inspector& in) const {
    in.field("showvideo", showvideo);
    in.field("showaudio", showaudio);
    in.field("showcontrol", showcontrol);
    in.field("numRows", int(numRows));
    in.field("scaleX", scale.x);
    in.field("scaleY", scale.y);
    in.field("scrollY", scrollPosition.y);
    in.field("fpsV", int(fpsV));
    in.field("targetFrameRate", world().time().targetFrameRate);
    in.field("sensitivity", sensitivity);
    in.field("controlPage", controlPage == ControlPage::Keys ? "Keys" : controlPage == ControlPage::PadTest ? "PadTest" : "Main");
    in.field("rebinding", keysPage_.waitingFor());
    in.field("keysMessage", keysPage_.message());
    in.field("rebindingPad", keysPage_.waitingForPad());
    // Holds the result of the last pass that drew Pad Test, so it can be older than the page named
    // above.
    in.field("padsShown", padsShown_);
    in.field("musicvolume", musicvolume);
}

}  // namespace game
