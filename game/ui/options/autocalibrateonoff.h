#pragma once
// The options windows of the options screen: "Graphics", "Audio" and "Controls", each a window that
// fills the screen less a margin and holds a list the player scrolls with the wheel, the scrollbar
// or a swipe with inertia. The tabs of the screen open one by setting showvideo, showaudio or
// showcontrol; "Close" shuts it.
//
// Every option is applied to the running game and written to the store on every frame while the
// screen is open, so leaving the screen needs no save step: the frame-rate cap and the counter,
// quality, anti-aliasing, the music player and its volume, sensitivity, control style, left hand,
// vibration and automatic calibration.
//
// While a window is drawn StateManager::optionsWindow is set, which is what the tabs read to
// ignore presses meant for the window.
#include <cstdint>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/ui/skin.h"
#include "game/ui/options/keys_page.h"

namespace game {

class autocalibrateonoff : public engine::Behaviour {
public:
    float w = 0, h = 0;  // full screen resolution from the store
    engine::gui::GuiSkinPtr skin;
    engine::AudioClipPtr clip;

    int32_t autocalibrate = 1, vibration = 1, musics = 1, left = 0, touch = 0, fps = 0, fpsV = 0, hqgraphics = 0,
            fpslimit = 0, aa = 0, vignetting = 1, lowres = 0, trails = 1, Bit = 1;
    bool togglecalib = true, vibrate = true, music = true, lefthanded = false, touchcontrol = false,
         touchcontrolA = false, tiltcontrol = true, fpson = false, hqgraphicson = false, fpslimiton = false,
         lowreson = false, trailson = true, Biton = true, aaon = false, vignettingOn = true;

    engine::Template audioplayer{"audioplayer"};  // the music player; its instance is "audioplayer(Clone)"
    float musicvolume = 0.9f;
    float sensitivity = 1;
    engine::GameObject* musicvol = nullptr;  // looked up by name every frame it is used

    bool showvideo = true, showcontrol = true, showaudio = true;
    // Which page the Controls window shows: its own options, "Keys and Gamepad" or "Pad Test".
    enum class ControlPage { Main, Keys, PadTest };
    ControlPage controlPage = ControlPage::Main;

    float originalWidth = 640, originalHeight = 360;
    engine::Vector2 scale{0, 0};
    engine::Vector2 scrollPosition{0, 0};
    int32_t numRows = 0;
    // Content width (0: as wide as the list) and height of one row of the list's content.
    engine::Vector2 rowSize{0, 40};
    engine::Vector2 windowMargin{24, 24};
    engine::Vector2 listMargin{16, 40};
    engine::Rect windowRect;
    int32_t tune = 20000;

    // Swipe scrolling.
    float fStopThreshold = 1, coef = 850, smoothcoef = 0.05f, fResistanceFactor = 0.9f;
    bool bTranslating = false;
    engine::Vector3 v3StartPos, v3LastPos, v3Delta, v3Startb;
    float fStartTime = 0;
    float scrollPositionL = 0;

    // Constants of the scrolling and layout rules.
    static constexpr float kSwipeDeadPixels = 10;       // a release this far from the press is a swipe
    static constexpr float kFlickMinSpeed = 300;        // slower vertical flicks do not glide
    static constexpr float kGlideMinSpeed = 10;
    static constexpr float kSettleRate = 8;             // easing towards the target offset, per second
    static constexpr int32_t kDefaultFrameRate = 60;    // the target without a cap
    static constexpr float kFpsMin = 30, kFpsMax = 70;
    static constexpr float kSensitivityMin = 0.6f, kSensitivityMax = 2.0f;

    void awake() override;
    void start() override;
    void update() override;
    void onGui() override;
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;

    void CheckRes();
    void DoWindowG(int id);
    void DoWindowA(int id);
    void DoWindowC(int id);
    void Close();
    void changetilt(bool v);
    void changetouch1(bool v);
    void changetouch2(bool v);

    // The layout rules, as pure functions of the screen.
    static int32_t rowsFor(int screenHeight, int32_t tune = 20000);
    static engine::Vector2 scaleFor(int screenWidth, int screenHeight);
    // The value labels.
    static std::string fpsLabel(bool limiterOn, int32_t fpsV);
    static std::string volumeLabel(float volume);
    static std::string sensitivityLabel(float sensitivity);

    bool anyWindowOpen() const { return showvideo || showcontrol || showaudio; }

private:
    void click();
    void apply();
    void swipe();
    void ensureMusicPlayer();
    // The frame's frame with its list: draws the window's rows through `rows`.
    template <class Rows>
    void list(Rows&& rows);
    bool toggleRow(float& y, float width, bool value, const char* text);
    void noteRow(float& y, float width, const char* text);
    void valueRow(float& y, float width, const std::string& text);

    void openControlPage(ControlPage p);
    KeysPage keysPage_;
    int padsShown_ = 0;  // on the pad-test page, as last drawn
    bool swipedThisPass_ = false;  // the release of this pass ended a swipe: controls are inert
    bool frameRateShown_ = false;  // the counter as this behaviour last set it
    engine::gui::GuiSkinPtr scaledSkin_;
    float scaledFor_ = 0;
    float contentHeight_ = 0;  // what the rows of the last pass needed
};

// A music player object named "audioplayer(Clone)" that survives scene loads, playing the menu
// music in a loop at the stored volume. Used when no "audioplayer" template is registered.
engine::GameObject& makeFallbackMusicPlayer(engine::World& world);

}  // namespace game
