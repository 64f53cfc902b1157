#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, the real frame loop with
// wall-clock time, fullscreen switching, pausing while the window is in the background, and
// screenshots. The app's main calls runWindowed(); tests and tools may drive a Window directly.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/world.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
    int width = 1280, height = 720;   // --window WxH
    bool fullscreen = false;          // --fullscreen (desktop resolution)
    bool hidden = false;              // no visible window (tests, benchmarks)
    bool resizable = true;
    bool vsync = true;
    std::string title = "Korvalin";
    // --screenshot FILE --at SECONDS: once game time reaches `screenshotAt`, the frame is written
    // as PNG and the loop ends (exit code 0, or 1 when the file could not be written).
    std::string screenshotPath;
    double screenshotAt = 0;
    // Stop advancing the world while the window is in the background (never during screenshots).
    bool pauseWhenUnfocused = true;
    // Ask for an OpenGL ES 3.0 context instead of desktop GL 3.3 core (the shaders suit both).
    bool gles = false;
    // Ends the loop after this many frames (0: no limit); for tests and tools.
    uint64_t maxFrames = 0;
    // Called after world.shutdown() when the loop ends (the app saves its settings store here).
    std::function<void(World&)> onShutdown;
    // F12 writes korvalin-NNNN.png here (the next free number) and toasts its name; empty: F12
    // does nothing.
    std::string screenshotFolder;
    // Replay playback: the player's own mouse, keys and pads do not reach the game (the recorded
    // input does), every SDL event goes to onEvent, and step replaces world.frame(dt) so the
    // caller decides how many frames a stretch of wall time is worth.
    bool liveInput = true;
    std::function<void(const SDL_Event&)> onEvent;
    std::function<void(World&, double)> step;
};

// The next free korvalin-NNNN.png in the folder: one past the highest number there.
std::filesystem::path nextScreenshotPath(const std::filesystem::path& folder);

// Parses "1280x720"; false (outputs untouched) for anything else or sizes outside 64..16384.
bool parseWindowSize(std::string_view text, int& width, int& height);

namespace platform {

class Window {
public:
    // Opens the window and context and attaches them to the world: device facts, the renderer's
    // context, the SDL input source (when the world has an Input module) and the interface's
    // drawing (when it has an Interface module). nullptr and a message on failure.
    static std::unique_ptr<Window> open(World& world, const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event; false once the user asked to close the window.
    bool pumpEvents();
    // Shows the frame drawn by the last world.frame().
    void present();
    // Saves the frame drawn by the last world.frame() (call before present()).
    bool screenshot(const std::string& path) const;
    // Writes the frame as the next korvalin-NNNN.png in the folder (made if missing) and toasts
    // the file's name, or that it failed.
    bool screenshotInto(const std::string& folder);
    // F12 was pressed since the last call.
    bool takeScreenshotRequest() { return std::exchange(screenshotRequested_, false); }

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    bool focused() const { return focused_; }
    bool gles() const { return gles_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    SDL_Window* handle() const { return window_; }

    // Every SDL event also goes to these (the input source is one of them).
    using EventListener = std::function<void(const SDL_Event&)>;
    int addEventListener(EventListener l);
    void removeEventListener(int id);

private:
    Window(World& w) : world_(w) {}
    void updateDrawableSize();
    void rememberPlace();  // the window's place, size and mode into the device facts

    World& world_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool screenshotRequested_ = false;
    int drawW_ = 0, drawH_ = 0;
    int windowedW_ = 0, windowedH_ = 0;  // size to return to when leaving fullscreen
    std::vector<std::pair<int, EventListener>> listeners_;
    int nextListener_ = 0;
    std::shared_ptr<class SdlInput> input_;
};

}  // namespace platform

// Tells a player who started the game from a desktop menu (and sees no terminal) what went wrong
// at start and what to try: an error box with the title and text. Nothing when the environment
// sets KORVALIN_NO_DIALOGS=1 (tests, automation). The text goes to the log as well.
void showStartupProblem(const std::string& title, const std::string& text);

// Opens the window, runs the frame loop until the game quits, the window is closed, the
// screenshot is taken or maxFrames passed, then shuts the world down. Returns the exit code.
int runWindowed(World& world, const WindowOptions& options);

}  // namespace engine
