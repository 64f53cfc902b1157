#pragma once
// The key schema of the settings store: every key the game reads or writes by a fixed name, and
// the rules that build the keys of the numbered families. Keys are case-sensitive and used exactly
// as written here (spaces included). Every absent key reads as 0, 0.0 or "" (see engine/store).
//
// Types: (i) 32-bit int, (f) 32-bit float, (s) string. Flags are ints, 1 on and 0 off.
#include <string>
#include <string_view>

namespace game::keys {

// ---- controls and calibration ----
inline constexpr const char* kTouchControl = "TouchControl";    // (i) 0 tilt, 1 swipe, 2 joystick
inline constexpr const char* kLeftHanded = "LeftHanded";        // (i) launcher turned for the left hand
inline constexpr const char* kSensitivity = "Sensitivity";      // (f) steering gain, 0.6..2.0; default 1.0
inline constexpr const char* kAutoCalibrate = "AutoCalibrate";  // (i) calibrate at every match start; default 1
inline constexpr const char* kCalibrateX = "CalibrateX";        // (f) accelerometer rest x, as measured
inline constexpr const char* kCalibrateY = "CalibrateY";        // (f) accelerometer rest y, negated
inline constexpr const char* kVibration = "Vibration";          // (i) vibrate on hits; default 0

// ---- graphics and display ----
inline constexpr const char* kHQGraphics = "HQGraphics";  // (i) quality level 0/1; default 1
inline constexpr const char* kMSAA = "MSAA";              // (i) 1: anti-aliasing, samples = value * 2
inline constexpr const char* kWidth = "Width";            // (i) full screen width, rewritten at start
inline constexpr const char* kHeight = "Height";          // (i) full screen height, rewritten at start
inline constexpr const char* kWidthLow = "WidthLow";      // (i) width / 1.5 clamped to 300..10000
inline constexpr const char* kHeightLow = "HeightLow";    // (i) height / 1.5 clamped to 200..10000
inline constexpr const char* kLowRes = "LowRes";          // (i) reduced resolution; deleted at every start
inline constexpr const char* kTrails = "Trails";          // (i) motion trails; default 1
inline constexpr const char* k32Bit = "32Bit";            // (i) 32-bit display buffer; default 1
inline constexpr const char* kVignetting = "Vignetting";  // (i) vignetting effect; 1 at every start
inline constexpr const char* kFPS = "FPS";                // (i) frame-rate counter toggle, stored only
inline constexpr const char* kFPSLimitOn = "FPSLimitOn";  // (i) 1: cap the frame rate at FPSLimit
inline constexpr const char* kFPSLimit = "FPSLimit";      // (i) frame-rate cap, 30..70
inline constexpr const char* kShadows = "Shadows";        // (i) nothing writes it; 0 removes shadow objects

// ---- audio ----
inline constexpr const char* kMusic = "Music";              // (i) 1: background music plays
inline constexpr const char* kMusicVolume = "MusicVolume";  // (f) 0..1; default 0.7

// ---- help and prompts ----
inline constexpr const char* kTutorial = "Tutorial";          // (i) first-run help created or closed
inline constexpr const char* kTutorialDone = "TutorialDone";  // (i) remove the tutorial panel; nothing writes it
inline constexpr const char* kRated = "Rated";                // (i) 0 never answered, 1 done, 2 declined once

// ---- statistics and experience ----
inline constexpr const char* kExp = "Exp";                      // (i) experience points, the market currency
inline constexpr const char* kWins = "Wins";                    // (i) matches won
inline constexpr const char* kMatchesPlayed = "Matches Played"; // (i) matches finished
inline constexpr const char* kStopped = "Stopped";              // (i) opponents that stopped spinning
inline constexpr const char* kFallenOut = "FallenOut";          // (i) times the player's top fell out
inline constexpr const char* kTime = "Time";                    // (i) total seconds played over all runs
inline constexpr const char* kLastTime = "LastTime";            // (i) run seconds at the last accumulation
inline constexpr const char* kDays = "Days";                    // (i) consecutive days started
inline constexpr const char* kLastDay = "LastDay";              // (s) English weekday of the last start

// ---- arcade ----
inline constexpr const char* kArcade = "Arcade";  // (i) 1: arcade matches; 1 at every start

// ---- part selection ----
inline constexpr const char* kAttackState = "AttackState";  // (i) selected attack ring 1..15; default 1
inline constexpr const char* kBaseState = "BaseState";      // (i) selected base 1..15; default 1
inline constexpr const char* kDiskState = "DiskState";      // (i) selected weight disk 1..15; default 1
inline constexpr const char* kChipState = "ChipState";      // (i) selected chip 1..15; default 1
inline constexpr const char* kSelectedTop = "SelectedTop";  // (s) "Top" + n of the chosen top; default "Top1"
inline constexpr const char* kRCord = "RCord";              // (i) launch cord in use, 0..3

// ---- ownership that is always granted ----
inline constexpr const char* kRiC0 = "RiC0";  // (i) launch cord 0, always owned

// ---- regional tournament gold ----
inline constexpr const char* kRt1 = "rt1";  // (i) gold of regional tournament 1 collected
inline constexpr const char* kRt2 = "rt2";  // (i) gold of regional tournament 2 collected

// ---- games service and consent ----
inline constexpr const char* kGPG = "GPG";          // (i) absent: ask; 1 sign in; 0 declined
inline constexpr const char* kConsent = "Consent";  // (s) "true" / "false"; anything else: not asked

// ---- the desktop window, as the last run left it ----
inline constexpr const char* kFullscreen = "Fullscreen";      // (i) 1: the window covers the screen
inline constexpr const char* kWindowX = "WindowX";            // (i) the window's left edge on the desktop
inline constexpr const char* kWindowY = "WindowY";            // (i) its top edge
inline constexpr const char* kWindowWidth = "WindowWidth";    // (i) its size when not full screen
inline constexpr const char* kWindowHeight = "WindowHeight";  // (i)

// ---- leftovers of earlier versions, only removed or migrated ----
inline constexpr const char* kAp = "ap";              // with "unlocked": deleted when "ap" exists
inline constexpr const char* kUnlocked = "unlocked";
inline constexpr const char* kCount = "Count";        // deleted by the resolution notice

// ---- market ----
inline constexpr const char* kEvent1 = "Event1";  // (i) entry to the Champions' Night event bought

// ---- platform services ----
// (s) achievements earned while nobody was signed in, reported at the next sign-in: identifiers
// separated by ","
inline constexpr const char* kPendingAchievements = "PendingAchievements";
// (s) the address of the published version file; absent: the maker's server
inline constexpr const char* kVersionCheckUrl = "VersionCheckUrl";

// ---- numbered families (n in decimal, no leading zeros) ----
enum class PartKind { Attack, Disk, Base, Chip };

// Ownership flags: "Top" + n, "Attack" + n, "Base" + n, "Chip" + n, "Disk" + n (n = 1..15).
std::string topKey(int n);
std::string attackKey(int n);
std::string baseKey(int n);
std::string chipKey(int n);
std::string diskKey(int n);
std::string partKey(PartKind kind, int n);
// The selection key of a kind: "AttackState", "DiskState", "BaseState", "ChipState".
const char* selectionKey(PartKind kind);
// Launch cord c owned: "RiC" + c.
std::string cordKey(int c);
// Best arcade score of stadium n: "SCircle" + n.
std::string scircleKey(int n);
// Earlier top grant: "bey" + n (n = 4..11).
std::string beyKey(int n);
// Regional tournament t (1 or 2), roster slot s (2..8) beaten: "b" + s + "r" + t.
std::string beatenKey(int slot, int tournament);
// Regional gold of tournament t: "rt" + t.
std::string goldKey(int tournament);

// The model family abbreviation of catalogue index n (1 "KD" .. 15 "WA"); "" outside 1..15.
// It names the part models and the earlier per-model ownership keys.
std::string_view partAbbreviation(int n);
// Earlier per-model ownership flag: abbreviation + "attack" / "base" / "chip" ("DgSattack").
// Weight disks had none: "" for PartKind::Disk and for n outside 1..15.
std::string legacyPartKey(PartKind kind, int n);

// ---- local versus ----
// Series won by each player colour: "VersusWins" + "Red", "Blue", "Green", "Yellow" (i).
inline constexpr const char* kVersusWinsPrefix = "VersusWins";

// ---- desktop keys ----
// The keyboard key of each action, by the desktop's key name ("A", "Space", "Left Ctrl") (s):
// "Key" + the action ("KeySteerLeft", "KeyLaunch", "KeyFire1"); absent: the action's default.
inline constexpr const char* kKeyBindingPrefix = "Key";
// The gamepad button of each action, by SDL's game-controller name ("a", "x", "start",
// "righttrigger") (s): "PadButton" + the action ("PadButtonLaunch", "PadButtonFire1",
// "PadButtonPause"); absent: the action's default.
inline constexpr const char* kPadBindingPrefix = "PadButton";

}  // namespace game::keys
