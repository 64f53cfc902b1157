/*
 * Opens an SDL window with an OpenGL context, ties it to a World and runs the frame loop on
 * wall-clock time. A normal pass of the loop pumps events, advances the world by the time since
 * the last pass, takes a requested picture, presents the frame and sleeps off what is left of the
 * frame budget. Window and World meet in the Device facts, where the window writes its size, place
 * and mode. Order matters at both ends: the context must exist before the renderer and the
 * interface attach to it, and they let go of it before it is deleted.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/services/system.h"
#include "engine/render/renderer.h"
#include "engine/ui/interface.h"
#include "engine/ui/toast.h"

namespace engine {

// Splits at the first x or X and requires each half to be one whole number, so "1280x720" gives
// 1280 and 720, while "1280x720x2" fails because the second number stops before the end of the
// text. The results go through locals so that a refusal leaves the caller's values alone.
bool parseWindowSize(std::string_view text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != text.data() + text.size())
        return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

std::filesystem::path nextScreenshotPath(const std::filesystem::path& folder) {
    // The next number after the highest taken, so a deleted picture's number is not reused.
    int highest = 0;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception, and the result is then korvalin-0001.png.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        int n = 0;
        // 17 characters are the 9 of "korvalin-", 4 digits and the 4 of ".png". Checking the
        // length first also keeps substr(13) and the digit range below inside the name.
        if (name.size() != 17 || name.rfind("korvalin-", 0) != 0 || name.substr(13) != ".png") continue;
        auto [end, err] = std::from_chars(name.data() + 9, name.data() + 13, n);
        // The end check drops names such as korvalin-00a1.png, where parsing stops early at the
        // letter.
        if (err == std::errc() && end == name.data() + 13) highest = std::max(highest, n);
    }
    char name[32];
    std::snprintf(name, sizeof name, "korvalin-%04d.png", std::min(highest + 1, 9999));
    return folder / name;
}

namespace platform {

std::unique_ptr<Window> Window::open(World& world, const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) {
        // SDL's message is read here, before the return destroys a half-open window whose teardown
        // calls could replace it.
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        // A machine without pads still gets a window.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("video");
    }
    // A controller database the player points at (community mapping files) adds to SDL's own.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SdlInput::addMappingsFromEnvironment();
    // Created only after the subsystems are up, because the destructor quits them. From here on an
    // early return runs that destructor, which is why it tests the context and the window for
    // null.
    std::unique_ptr<Window> win(new Window(world));
    win->gles_ = o.gles;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. The reset drops whatever an earlier window in the same process asked for.
    SDL_GL_ResetAttributes();
    if (o.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn (and multisampled, as the device settings ask) offscreen, so the
    // window's own framebuffer needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The place the last run left the window at, if some display still shows it.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (world.device().windowX >= 0 && world.device().windowY >= 0) {
        // Tests a point 32 units inside the saved corner, so that a usable piece of the window is
        // on a display. On a single 1920x1080 display a saved 1800,100 is kept (1832,132 is
        // inside), but 1900,100 falls back to centred (1932 is past the edge).
        SDL_Point corner{world.device().windowX + 32, world.device().windowY + 32};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
                x = world.device().windowX;
                y = world.device().windowY;
            }
        }
    }
    win->window_ = SDL_CreateWindow(o.title.c_str(), x, y, std::max(o.width, 64), std::max(o.height, 64), flags);
    if (!win->window_) return fail("window");
    win->fullscreen_ = o.fullscreen;
    // A window that starts fullscreen has not been through setFullscreen(true), so the size to
    // return to is taken from the options.
    win->windowedW_ = std::max(o.width, 64);
    win->windowedH_ = std::max(o.height, 64);
    world.device().fullscreen = o.fullscreen;
    win->rememberPlace();
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) return fail(o.gles ? "OpenGL ES 3.0 context" : "OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(win->window_, win->context_);
    // -1 asks for adaptive sync, where a late frame is swapped at once. Drivers without it report
    // an error and get plain vsync. The interval belongs to the current context, so this must
    // follow SDL_GL_MakeCurrent.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);

    Device& d = world.device();
    d.processorCount = std::max(1, SDL_GetCPUCount());
    d.headless = false;
    win->updateDrawableSize();

    Renderer& r = Renderer::of(world);
    if (!r.attachContext(o.gles)) {
        if (error) *error = "the renderer could not start (see the log)";
        return nullptr;
    }
    // updateDrawableSize above skips the renderer when the world has none yet, so the size is
    // handed over again now that one is attached.
    r.setDrawableSize(win->drawW_, win->drawH_);
    log::info(std::string("GL: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    if (Input* in = world.module<Input>(); in && o.liveInput) {
        win->input_ = std::make_shared<SdlInput>(win->window_);
        in->addSource(win->input_);
        // The listener and the rumble hook keep this bare pointer, so both must be gone before
        // input_ is released; the destructor sees to that.
        SdlInput* src = win->input_.get();
        win->addEventListener([src](const SDL_Event& e) { src->handle(e); });
        services::setRumbleHook([src] { src->rumble(0.7f, 250); });
    }
    if (Interface* ui = world.module<Interface>()) {
        // The version line has to match the kind of context made above, or the interface's shaders
        // would not compile.
        ui->enableGlRendering(o.gles ? "#version 300 es" : "#version 330 core");
        Renderer* rp = &r;
        ui->setTextureResolver([rp](const Texture& t) { return std::uintptr_t(rp->textureHandle(t)); });
    }
    return win;
}

// Takes things down in the reverse order of open: input first, then the users of the context, then
// the context, the window and SDL's subsystems. The world must outlive the window, since its
// modules are looked up here.
Window::~Window() {
    if (input_) {
        services::setRumbleHook(nullptr);
        if (Input* in = world_.module<Input>()) in->removeSource(input_.get());
        listeners_.clear();
        input_.reset();  // closes its pads while the subsystem still runs
    }
    if (Interface* ui = world_.module<Interface>()) ui->disableGlRendering();
    if (Renderer* r = world_.module<Renderer>()) r->detachContext();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// The drawable size is in real pixels and can exceed the window size: 1280x720 at a display scale
// of 2 gives 2560x1440. The device facts are kept at 1 or more so that ratios taken from them
// never divide by zero.
void Window::updateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    Device& d = world_.device();
    d.screenWidth = std::max(drawW_, 1);
    d.screenHeight = std::max(drawH_, 1);
    if (Renderer* r = world_.module<Renderer>()) r->setDrawableSize(drawW_, drawH_);
}

// Ids count up from 1 and are not reused, so an old id cannot remove a newer listener. Listeners
// must not add or remove listeners while being called, because pumpEvents is walking the same
// vector.
int Window::addEventListener(EventListener l) {
    listeners_.push_back({++nextListener_, std::move(l)});
    return nextListener_;
}

void Window::removeEventListener(int id) {
    std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
}

void Window::rememberPlace() {
    Device& d = world_.device();
    d.fullscreen = fullscreen_;
    // In fullscreen only the mode is noted, so the last windowed place and size survive for the
    // next start.
    if (fullscreen_) return;
    SDL_GetWindowPosition(window_, &d.windowX, &d.windowY);
    SDL_GetWindowSize(window_, &d.windowWidth, &d.windowHeight);
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    // Must be read before the switch, since afterwards SDL reports the fullscreen size.
    if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    // If SDL refuses, the flag and the device fact still describe the mode the window is really
    // in.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    fullscreen_ = on;
    world_.device().fullscreen = on;
    // Back in a window, the size it had before (not every desktop restores it by itself).
    if (!on && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    updateDrawableSize();
}

// Drains the whole queue even after a close request, so listeners still get the events behind it.
bool Window::pumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateDrawableSize();
                        rememberPlace();
                        break;
                    case SDL_WINDOWEVENT_MOVED: rememberPlace(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                    case SDL_WINDOWEVENT_CLOSE: open = false; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // Leaves only the switch: holding F11 does not flip the mode over and over, yet
                // listeners still receive the repeats.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                    setFullscreen(!fullscreen_);
                if (e.key.keysym.sym == SDLK_F9) world_.device().showFrameRate = !world_.device().showFrameRate;
                // Only noted here, because this frame is not drawn yet; runWindowed collects the
                // request after the world has advanced.
                if (e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
                break;
            default: break;
        }
        // Runs after the window's own handling, so a listener already finds the new size, focus
        // and mode in place.
        for (auto& [id, l] : listeners_) l(e);
    }
    return open;
}

void Window::present() {
    if (Renderer* r = world_.module<Renderer>()) r->present();
    SDL_GL_SwapWindow(window_);
}

bool Window::screenshotInto(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = nextScreenshotPath(folder);
    // An existing folder is no error for create_directories. The toast comes after the pixels are
    // read, so a picture does not show its own message.
    const bool ok = !ec && screenshot(path.string());
    ui::toast(world_, ok ? "Screenshot saved: " + path.filename().string() : "The screenshot could not be saved", 2.5f);
    return ok;
}

bool Window::screenshot(const std::string& path) const {
    Renderer* r = world_.module<Renderer>();
    if (!r) return false;
    Texture img = r->readPixels();
    if (!writePng(img, path)) {
        log::error("could not write the screenshot " + path);
        return false;
    }
    log::info("screenshot written: " + path);
    return true;
}

}  // namespace platform

void showStartupProblem(const std::string& title, const std::string& text) {
    log::warn(title + ": " + text);
    const char* quiet = std::getenv("KORVALIN_NO_DIALOGS");
    // Only the first character counts: "1" silences the box, while "0" or an empty value does not.
    if (quiet && *quiet == '1') return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

namespace {
// When the program's own code began (after the dynamic loader), for the start-up figure the log
// gives with the first frame.
const auto kProgramStart = std::chrono::steady_clock::now();

// Reads the kernel's figure in kB, so a line "VmRSS: 123456 kB" gives 120. The result is -1 where
// the file or the line does not exist.
long residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
    return -1;
}
}  // namespace

int runWindowed(World& world, const WindowOptions& options) {
    std::string error;
    auto win = platform::Window::open(world, options, &error);
    if (win && options.onEvent) win->addEventListener(options.onEvent);
    if (!win) {
        log::error("no window: " + error);
        // A screenshot run is likely unattended, and an error box would block it until someone
        // clicked.
        if (options.screenshotPath.empty())
            showStartupProblem("Korvalin cannot start",
                               "The game window could not be opened:\n" + error +
                                   "\n\nKorvalin needs OpenGL 3.3. Check that your graphics driver is installed, "
                                   "or try starting it with --windowed.");
        world.shutdown();
        if (options.onShutdown) options.onShutdown(world);
        return 1;
    }
    const bool screenshotRun = !options.screenshotPath.empty();
    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    uint64_t frames = 0;
    bool firstShown = false;
    int code = 0;
    // -1 equals neither wanted value, so the first pass always applies one. That matters because
    // SDL keeps the screen saver off by default.
    int keepAwake = -1;  // as last applied
    bool wasFocused = true;
    while (true) {
        if (!win->pumpEvents()) break;
        if (int want = world.device().keepAwake ? 1 : 0; want != keepAwake) {
            if (want)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
            keepAwake = want;
        }
        Uint64 start = SDL_GetPerformanceCounter();
        double dt = double(start - last) / freq;
        last = start;
        const bool background = options.pauseWhenUnfocused && !screenshotRun && !win->focused();
        // On losing focus, the first pass still has wasFocused true and runs a frame; the next
        // pass finds it false and waits here. The null argument leaves the waking event in the
        // queue for pumpEvents.
        if (background && !wasFocused) {
            // In the background the world stands still (its time scale untouched) and the loop
            // sleeps on the event queue instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            // Restarts the clock so that the wait, up to 100 ms, is not handed to the world as
            // elapsed time on return.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        // The frame in which the focus went still runs, so the game sees it go (and pauses).
        wasFocused = !background;
        if (options.step)
            options.step(world, dt);
        else
            world.frame(dt);
        // Comes before present, while the frame just drawn can still be read. The request is taken
        // first, so it is cleared even when no folder is set.
        if (win->takeScreenshotRequest() && !options.screenshotFolder.empty()) win->screenshotInto(options.screenshotFolder);
        if (screenshotRun && world.time().time >= options.screenshotAt) {
            code = win->screenshot(options.screenshotPath) ? 0 : 1;
            break;
        }
        win->present();
        if (!firstShown) {
            firstShown = true;
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
            log::info("first frame shown " + std::to_string(std::lround(ms)) + " ms after the start, " +
                      std::to_string(residentMiB()) + " MiB resident");
        }
        if (world.quitRequested()) break;
        // Counts presented frames, so a limit of 3 ends the loop after the third; with 0 the
        // counter is not touched.
        if (options.maxFrames && ++frames >= options.maxFrames) break;

        // Keep to the target frame rate when the swap does not (no vsync, or a faster display).
        int target = world.time().targetFrameRate;
        if (target > 0) {
            double budget = 1.0 / double(target);
            double spent = double(SDL_GetPerformanceCounter() - start) / freq;
            // At a target of 60 the budget is 16.67 ms; a pass that took 10 ms sleeps 6, as the
            // conversion drops the fraction and so errs towards waking early. With vsync the swap
            // has usually used up the budget already.
            if (spent < budget - 0.001) SDL_Delay(Uint32((budget - spent) * 1000.0));
        }
    }
    // The world shuts down while the window and its context still exist, so modules can release
    // what they hold there; the window goes last.
    world.shutdown();
    if (options.onShutdown) options.onShutdown(world);
    win.reset();
    return code;
}

}  // namespace engine
