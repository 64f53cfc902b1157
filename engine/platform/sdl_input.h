#pragma once
// The desktop input source: mouse, fingers, keyboard and gamepads from SDL, mapped the way the
// game expects a phone to behave.
//   mouse              -> primary pointer (buttons 0..2), and touch 0 while no finger is down
//   fingers            -> touches with phases
//   gamepad accelerometer (where the pad has one), else its left stick, else arrows / WASD
//                      -> device acceleration in g (face up at rest: (0, 0, -1)) and orientation
//   arrows / the steer keys, left stick -> "Horizontal", "Vertical"; mouse -> "Mouse X", "Mouse Y"
//   keys are bound by position (SDL's scancode names), so AZERTY's Z Q S D steer as W A S D do
//   the keys of the input module's KeyBindings (default W S A D, Space, Left Ctrl, Left Alt) steer
//   and press "Launch" (with "Jump"), "Fire1", "Fire2"; right / left mouse also "Fire2" / "Fire1"
//   the pad buttons of its PadBindings (default right trigger, A, X, Start) press "Launch" (with
//   the pad's "Padn Jump"), "Fire1", "Fire2" and the menu key; the triggers count as buttons
//   every key also as the named button "Key <SDL key name>", every pad control as
//   "Gamepad <SDL name>" (for "press a key / button" prompts)
//   each pad's raw axes, buttons and sensor -> "Padn Axis leftx", "Padn Button a", "Padn Tilt X"
//   Escape (and the Android back key), a pad's B and Back -> back; F10 -> menu
//   a pad's D-pad -> the arrow keys, its A -> Enter (whatever action A also does)
//   per device (input.h): W A S D / Space -> "Keys1 ..."; arrows / Enter -> "Keys2 ...";
//   pad n's left stick / A -> "Padn Horizontal", "Padn Vertical", "Padn Jump", plus "Padn Connected"
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine::platform {

class SdlInput : public InputSource {
public:
    explicit SdlInput(SDL_Window* window);
    ~SdlInput() override;

    // Buffers one event; the next poll hands it to the input module.
    void handle(const SDL_Event& e);
    void poll(InputFeed& feed) override;

    // Said when a pad comes or goes ("Gamepad connected: NAME"); a toast unless replaced.
    std::function<void(const std::string&)> announce;
    // Adds the controller mappings of the file SDL_GAMECONTROLLERCONFIG_FILE names (SDL reads
    // SDL_GAMECONTROLLERCONFIG itself); how many were added, 0 without the variable, -1 when
    // the file could not be read.
    static int addMappingsFromEnvironment();
    int padCount() const { return int(pads_.size()); }

    // Rumbles the first pad that can; false when none can.
    bool rumble(float strength, uint32_t milliseconds);
    bool hasAccelerometer() const;

    // How far (in g along x and y) a full stick deflection or a held key tilts the device.
    float tiltAmount = 0.6f;
    // Whether keys and stick also tilt the device. Off: the tops steer by the "Horizontal" and
    // "Vertical" axes, which they ramp in and out; a jump to full tilt threw them out of the bowl.
    bool keysTilt = false;
    float mouseAxisScale = 0.1f;  // "Mouse X"/"Mouse Y" per pixel moved

    // What tilt keys and stick give, as a pure function (for tests): x/y in -1..1.
    static Vector3 tiltToAcceleration(float x, float y, float amount);
    // Accelerometer reading of a pad (m/s², SDL's pad axes) to the phone's acceleration in g.
    static Vector3 padAccelerometerToDevice(const float sdl[3]);
    static DeviceOrientation orientationOf(Vector3 g);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        bool accelerometer = false;
        Vector3 accel{0, 0, -1};
        bool accelSeen = false;
        float stickX = 0, stickY = 0;
        std::string name;
        int slot = 0;  // n of "Padn", 1..4 (0: beyond four pads)
        float lastH = 0, lastV = 0;
        std::set<std::string> held;  // controls held, by SDL name (triggers past their threshold)
    };
    Vector2 toScreen(int x, int y) const;
    Vector2 fingerToScreen(float x, float y) const;
    // The pad's slot, or -1 when it was not opened.
    int openPad(int deviceIndex);
    void closePad(SDL_JoystickID id);
    int fingerSlot(SDL_FingerID id, bool create);
    void releaseAll(InputFeed& feed);
    void boundKey(InputFeed& feed, const SDL_Keysym& key, bool down);
    void feedPadTest(InputFeed& feed);
    // A pad control went down or up: the fixed menu meanings, then the action bound to it.
    void padControl(InputFeed& feed, Pad& p, const std::string& control, bool down);
    // Whether any pad holds the control bound to the action.
    bool padHolds(const InputFeed& feed, std::string_view action) const;
    void releasePad(InputFeed& feed, Pad& p);
    std::set<std::string> keysHeld_;

    SDL_Window* window_;
    std::vector<SDL_Event> pending_;
    std::map<SDL_JoystickID, Pad> pads_;
    std::map<SDL_FingerID, int> fingers_;
    PointerTouchMirror mirror_;
    bool mouseHeld_[3] = {false, false, false};
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    bool fire1Key_ = false, fire2Key_ = false;
    bool launchKey_ = false;  // the bound key -> "Launch"
    bool padLaunch_ = false, padFire1_ = false, padFire2_ = false, padPause_ = false;
    Vector3 lastAccel_{0, 0, -1};
    DeviceOrientation lastOrientation_ = DeviceOrientation::Unknown;
    float lastH_ = 0, lastV_ = 0;
    bool axesMoved_ = false;
    bool wheelMoved_ = false;
    // The two keyboard halves, each its own device.
    struct Half {
        bool left = false, right = false, up = false, down = false;
        float lastH = 0, lastV = 0;
    } keys1_, keys2_;
};

}  // namespace engine::platform
