#pragma once
// What the game asks of the operating system: opening an address in the desktop's browser or mail
// program, vibration, quitting. Everything here is recorded in the current world's event log, so
// scenario reports show it.
//
// Whether anything real happens follows World::device().headless: a headless run records the
// address it would open but starts no program.
#include <functional>
#include <string>
#include <string_view>

namespace engine::services {

// Why an address is refused, or Ok. Only http and https addresses with a host and mailto
// addresses are opened: anything else handed to the desktop's opener could start a local program
// or read a local file.
enum class UrlCheck { Ok, Empty, TooLong, ForbiddenCharacter, NoScheme, SchemeNotAllowed, NoHost };
UrlCheck checkUrl(std::string_view url);
const char* describe(UrlCheck c);

// Longest address accepted; browsers and mail programs need no more.
inline constexpr size_t kMaxUrlLength = 4096;

// Opens the address with the desktop's opener. Returns false (with a log line and an "open"
// event that says why) when the address is refused or the opener could not be started.
bool openUrl(std::string_view url);

// What hands an accepted address to the desktop. The default is SDL's URL opener (xdg-open with
// a cleaned environment, never a shell); tests put their own in place to see what would open. An
// empty function restores the default. Only addresses checkUrl accepts ever reach it.
using Opener = std::function<bool(const std::string& url)>;
void setOpener(Opener o);

// Vibration: records a "vibrate" event and calls the rumble hook, which the window layer points
// at the gamepad's rumble when a pad with rumble is connected (none: recorded only).
void vibrate();
void setRumbleHook(std::function<void()> hook);

// Records a "quit" event and asks the current world to stop after this frame.
void quit();

}  // namespace engine::services
