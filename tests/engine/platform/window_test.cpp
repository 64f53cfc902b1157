/*
 * Runs the window, the renderer and the main loop on a real or virtual display and judges them by
 * pixels, files, clocks and device fields. Tests that drive frames themselves fill a World, open a
 * window over it, call frame and read the picture back. Others hand the World to runWindowed,
 * which owns the window and the loop, so they look at its exit code and at what hooks and
 * behaviours saw. Keys and focus changes are faked as SDL events, which wait in the queue until
 * pumpEvents runs. Parsing window sizes and numbering screenshots need no display and stand
 * outside the fixture.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <set>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/interface.h"
#include "tests/engine/platform/xvfb.h"

using namespace engine;

namespace {

// Takes full extents and returns a box centred on the origin, with 6 x 4 = 24 vertices and 6 x 6 =
// 36 indices.
MeshPtr boxMesh(Vector3 size) {
    // Four corners per face, so each face is lit flat; fronts wound clockwise from outside.
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    // Each row is a face normal followed by the two axes that span the face, ordered so that the
    // second crossed with the third gives the first.
    const Vector3 axes[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                                {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
                                {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (auto& a : axes) {
        Vector3 n = a[0], u = a[1], v = a[2];
        // Multiplies component by component, so an axis picks out its own half extent: {0, 1, 0}
        // with the floor's half size {4, 0.1, 4} gives {0, 0.1, 0}. The normal is stored unscaled
        // and keeps length 1.
        auto scaled = [&](Vector3 d) { return Vector3::scale(d, h); };
        uint32_t base = uint32_t(m->positions.size());
        for (auto [su, sv] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
            m->positions.push_back(scaled(n) + scaled(u) * float(su) + scaled(v) * float(sv));
            m->normals.push_back(n);
        }
        // Pick the winding whose front faces along n.
        Vector3 f = Vector3::cross(m->positions[base + 1] - m->positions[base], m->positions[base + 2] - m->positions[base]);
        // The first two edges run along v and along u + v, so their cross product points along v x
        // u, which is against n for the rows above. The else branch then swaps two corners of each
        // triangle. Testing the sign keeps the winding right even if a row is reordered.
        if (Vector3::dot(f, n) > 0)
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return m;
}

// A small lit scene: a red box on a grey floor under a light from straight above, a green
// picture in the bottom-left corner and a white text in the top-left.
void buildScene(World& w, bool vignette = false) {
    auto& cam = w.create("Main Camera");
    cam.tag = "MainCamera";
    auto& c = cam.add<Camera>();
    c.clearFlags = CameraClear::SolidColor;
    // Reads back as about 26 (0.1 x 255 = 25.5) and 77 (0.3 x 255 = 76.5), the values the
    // background checks expect within 3.
    c.backgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
    c.fieldOfView = 40;
    // Six up and six back, so the view falls at 45 degrees on the middle of the floor and shows
    // both the box's top and the ground beneath it.
    cam.transform().setPosition({0, 6, -6});
    cam.transform().lookAt({0, 0, 0});
    if (vignette) cam.add<Vignette>().intensity = 0.8f;

    auto& sun = w.create("sun");
    auto& l = sun.add<Light>();
    l.color = Color::white();
    l.intensity = 1;
    l.shadowStrength = 1;
    sun.transform().setEulerAngles({90, 0, 0});  // straight down
    renderSettings(w).ambientLight = Color(0.2f, 0.2f, 0.2f, 1);

    auto& floor = w.create("floor");
    auto floorMat = makeMaterial(Color(0.6f, 0.6f, 0.6f, 1));
    // Highlights and reflections are turned off so that the floor's brightness comes down to light
    // and shadow, which the shadow test compares.
    floorMat->setColor("_SpecColor", Color::black());
    floorMat->setFloat("_Reflectivity", 0);
    floor.add<MeshRenderer>(boxMesh({8, 0.2f, 8}), floorMat);
    // Half the 0.2 thickness below zero, which puts the walking surface exactly at y = 0.
    floor.transform().setPosition({0, -0.1f, 0});

    auto& box = w.create("box");
    auto boxMat = makeMaterial(Color(0.9f, 0.1f, 0.1f, 1));
    boxMat->setFloat("_Reflectivity", 0);
    box.add<MeshRenderer>(boxMesh({1, 1, 1}), boxMat);
    // The box floats with its underside at y = 1.5, so its shadow on the floor stays in the
    // camera's sight instead of being hidden under it.
    box.transform().setPosition({0, 2, 0});

    auto& pic = w.create("picture");
    auto& t = pic.add<ScreenTexture>();
    t.color = Color(0, 1, 0, 1);
    // A 40-pixel square from the corner, so its middle is (20, 20), the pixel the drawing test
    // reads.
    t.pixelInset = {0, 0, 40, 40};

    auto& label = w.create("label");
    auto& text = label.add<ScreenText>();
    text.text = "MMMM";
    text.fontSize = 32;
    // For screen text the position is a fraction of the screen with y counted upwards, so {0, 1}
    // is the top-left corner.
    label.transform().setPosition({0, 1, 0});
}

struct Rgb {
    int r, g, b;
};
// Screen pixel (x, y from the bottom-left) of a frame read back top row first.
Rgb at(const Texture& img, int x, int y) {
    // Flips y because the top row comes first. In a 320 x 240 frame, (20, 20) lies in row 219 and
    // starts at byte (219 x 320 + 20) x 4 = 280400. Nothing checks the range, so x and y must lie
    // inside the image.
    const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

struct WindowFixture : ::testing::Test {
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a machine without a display
        // reports a skip and not a failure.
        if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    }
    WindowOptions hidden(int w = 320, int h = 240) {
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        // Presenting then does not wait for the display's refresh.
        o.vsync = false;
        return o;
    }
};

TEST_F(WindowFixture, DrawsCamerasAndScreenElementsOnBothApisAndQualities) {
    struct Case {
        bool gles;
        int quality;
    };
    for (Case k : {Case{false, 1}, Case{false, 0}, Case{true, 1}, Case{true, 0}}) {
        SCOPED_TRACE(std::string(k.gles ? "ES 3.0" : "GL 3.3") + " quality " + std::to_string(k.quality));
        World w;
        // Set before the window opens and the first frame is drawn, so the whole run uses one
        // quality level.
        w.device().qualityLevel = k.quality;
        buildScene(w);
        WindowOptions o = hidden();
        o.gles = k.gles;
        std::string error;
        auto win = platform::Window::open(w, o, &error);
        ASSERT_TRUE(win) << error;
        EXPECT_FALSE(w.device().headless);
        EXPECT_GE(w.device().processorCount, 1);
        EXPECT_EQ(w.device().screenWidth, win->drawableWidth());
        // GL can hold several error flags and each call clears one, so loop until none is left.
        // The check after present then speaks only for this frame.
        while (glGetError() != GL_NO_ERROR) {
        }
        w.frame(1.0 / 60);
        win->present();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        Texture img = w.module<Renderer>()->readPixels();
        ASSERT_EQ(img.width, win->drawableWidth());
        ASSERT_EQ(img.height, win->drawableHeight());

        // The box is in the middle of the view, lit red.
        Vector3 sp = Camera::main()->worldToScreenPoint({0, 2.5f, 0});
        // The projected point is the centre of the box's top face (2 + 0.5 = 2.5), which the
        // straight-down light hits squarely.
        Rgb mid = at(img, int(sp.x), int(sp.y));
        EXPECT_GT(mid.r, 120);
        EXPECT_LT(mid.g, 60);
        // Beyond the floor's far edge: the camera's clear colour.
        Rgb sky = at(img, img.width - 20, img.height - 10);
        EXPECT_NEAR(sky.r, 26, 3);
        EXPECT_NEAR(sky.b, 77, 3);
        // The picture covers the bottom-left corner.
        Rgb pic = at(img, 20, 20);
        EXPECT_EQ(pic.g, 255);
        EXPECT_EQ(pic.r, 0);
        // The text draws white glyphs near the top-left.
        int white = 0;
        // Looks only at the top 40 rows and the left 120 columns; the threshold of 200 leaves out
        // the dark background and the soft edges of the glyphs.
        for (int y = img.height - 40; y < img.height; ++y)
            for (int x = 0; x < 120; ++x) {
                Rgb p = at(img, x, y);
                white += p.r > 200 && p.g > 200 && p.b > 200;
            }
        EXPECT_GT(white, 50);
        EXPECT_GT(w.module<Renderer>()->stats().drawCalls, 3);
        // Shut the world down while win still exists. Being declared after w, win is destroyed
        // first when the scope ends.
        w.shutdown();
    }
}

TEST_F(WindowFixture, ShadowsAtHighQualityOnlyAndTheVignetteDarkensCorners) {
    // Each call builds its own world and window, so quality and vignette are the only differences
    // between the pictures compared below.
    auto floorUnderBox = [&](int quality, bool vignette, Rgb* corner) {
        World w;
        w.device().qualityLevel = quality;
        buildScene(w, vignette);
        std::string error;
        auto win = platform::Window::open(w, hidden(), &error);
        // An ASSERT would not compile here, since it returns nothing and the lambda returns an
        // Rgb. A failed open gives a black pixel instead.
        EXPECT_TRUE(win) << error;
        if (!win) return Rgb{};
        w.frame(1.0 / 60);
        Texture img = w.module<Renderer>()->readPixels();
        // The floor just in front of the box, where the straight-down light casts its shadow.
        Vector3 sp = Camera::main()->worldToScreenPoint({0, 0, -0.3f});
        // Near the bottom-left corner, where a vignette is strong, but to the right of the green
        // picture, which ends at x = 40.
        if (corner) *corner = at(img, 60, 5);
        Rgb p = at(img, int(sp.x), int(sp.y));
        w.shutdown();
        return p;
    };
    Rgb lit = floorUnderBox(0, false, nullptr);
    Rgb shadowed = floorUnderBox(1, false, nullptr);
    EXPECT_GT(lit.r, 100);
    EXPECT_LT(shadowed.r, lit.r / 2) << "no shadow under the box at high quality";

    Rgb plain{}, dark{};
    floorUnderBox(1, false, &plain);
    floorUnderBox(1, true, &dark);
    // Multiplied before dividing to keep integer precision: a plain sum of 300 demands a dark sum
    // below 200.
    EXPECT_LT(dark.r + dark.g + dark.b, (plain.r + plain.g + plain.b) * 2 / 3);
}

TEST_F(WindowFixture, CamerasDrawIntoTheirRectsInDepthOrder) {
    World w;
    buildScene(w);
    // The picture and the label would otherwise cover the corners read below and hide what the
    // cameras left there.
    w.find("picture")->setActive(false);
    w.find("label")->setActive(false);
    // The main camera shaken off to the right: it draws only into its part of the screen.
    Camera* main = Camera::main();
    // Left, bottom, width and height as fractions: on a 320-pixel screen drawing starts at x = 80,
    // and the rect reaches past the right edge.
    main->rect = {0.25f, 0, 1, 1};
    // An overlay camera drawn later into the top-left quarter, clearing to its own colour.
    auto& overlay = w.create("overlay");
    auto& oc = overlay.add<Camera>();
    // The higher depth makes this camera clear after the main one. Its clear must stay within its
    // own rect, or the main camera's background at the far right would turn yellow.
    oc.depth = 5;
    oc.rect = {0, 0.5f, 0.25f, 0.5f};
    oc.backgroundColor = Color(1, 1, 0, 1);
    // High above the scene and looking level, so nothing but its background colour comes into
    // view.
    overlay.transform().setPosition({0, 50, 0});
    std::string error;
    auto win = platform::Window::open(w, hidden(), &error);
    ASSERT_TRUE(win) << error;
    w.frame(1.0 / 60);
    Texture img = w.module<Renderer>()->readPixels();
    Rgb left = at(img, 10, 10);             // no camera draws here
    Rgb over = at(img, 10, img.height - 10);
    Rgb scene = at(img, img.width - 20, img.height - 10);
    // The uncovered strip must be black, not whatever an earlier frame or buffer held.
    EXPECT_EQ(left.r + left.g + left.b, 0);
    EXPECT_EQ(over.r, 255);
    EXPECT_EQ(over.g, 255);
    EXPECT_NEAR(scene.b, 77, 3);  // the main camera's own clear colour
    w.shutdown();
}

TEST_F(WindowFixture, MultisamplingFollowsTheDeviceSetting) {
    World w;
    buildScene(w);
    std::string error;
    auto win = platform::Window::open(w, hidden(), &error);
    ASSERT_TRUE(win) << error;
    Renderer* r = w.module<Renderer>();
    // Changed with the window already open: the renderer picks the setting up at the next frame,
    // and 0 means no multisampling.
    w.device().antiAliasing = 0;
    w.frame(1.0 / 60);
    EXPECT_EQ(r->samples(), 0);
    w.device().antiAliasing = 4;
    w.frame(1.0 / 60);
    // The driver may grant fewer samples than asked for, so anything from 2 to 4 passes.
    EXPECT_GE(r->samples(), 2);
    EXPECT_LE(r->samples(), 4);
    w.shutdown();
}

TEST_F(WindowFixture, ScreenshotRunWritesAPngAndShutsDown) {
    const std::string path = std::string(KORVALIN_BINARY_DIR) + "/window_test_shot.png";
    // A picture left by an earlier run would otherwise satisfy the load below.
    std::filesystem::remove(path);
    World w;
    buildScene(w);
    WindowOptions o = hidden(320, 200);
    o.screenshotPath = path;
    // Counted in seconds of world time. The run takes its picture then and ends by itself, with
    // the world's clock still readable in onShutdown.
    o.screenshotAt = 0.25;
    bool shutdownHook = false;
    o.onShutdown = [&](World& world) {
        shutdownHook = true;
        EXPECT_GE(world.time().time, 0.25);
    };
    EXPECT_EQ(runWindowed(w, o), 0);
    EXPECT_TRUE(shutdownHook);
    int x = 0, y = 0, n = 0;
    // Asking for 4 channels makes every pixel 4 bytes wide whatever the file holds, which the i *
    // 4 below relies on; n receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &x, &y, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 200);
    std::set<uint32_t> colours;
    int red = 0;
    for (int i = 0; i < x * y; ++i) {
        const unsigned char* p = data + i * 4;
        // Packs a pixel into one number so the set counts distinct colours: (26, 26, 77) becomes
        // 0x1A1A4D. A blank picture would yield just one.
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        red += p[0] > 150 && p[1] < 60 && p[2] < 60;
    }
    stbi_image_free(data);
    EXPECT_GT(colours.size(), 8u);
    EXPECT_GT(red, 100);  // the box

    // A file that cannot be written makes the run fail.
    World w2;
    // A fresh world, because the first run has already shut w down.
    buildScene(w2);
    o.screenshotPath = "/nonexistent-dir/shot.png";
    o.onShutdown = nullptr;
    EXPECT_EQ(runWindowed(w2, o), 1);
    EXPECT_FALSE(std::filesystem::exists(o.screenshotPath));
}

TEST_F(WindowFixture, LoopEndsWhenTheGameQuitsAndFocusLossIsTracked) {
    World w;
    buildScene(w);
    std::string error;
    auto win = platform::Window::open(w, hidden(), &error);
    ASSERT_TRUE(win) << error;
    ASSERT_TRUE(win->focused());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL window events name their window by ID, so the faked one carries the ID of win.
    e.window.windowID = SDL_GetWindowID(win->handle());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    int seen = 0;
    // Added after the push but before the pump, which is soon enough, since delivery happens in
    // pumpEvents. The display may send window events of its own, hence at least one and not
    // exactly one.
    int id = win->addEventListener([&](const SDL_Event& ev) { seen += ev.type == SDL_WINDOWEVENT; });
    EXPECT_TRUE(win->pumpEvents());
    EXPECT_FALSE(win->focused());
    EXPECT_GE(seen, 1);
    win->removeEventListener(id);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    win->pumpEvents();
    EXPECT_TRUE(win->focused());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A false return is how pumpEvents tells its caller that SDL asked to quit.
    EXPECT_FALSE(win->pumpEvents());
    // Closed here so that runWindowed below opens its own window with no other around.
    win.reset();

    // The game asking to quit ends the loop after that frame.
    World w2;
    buildScene(w2);
    struct Quitter : Behaviour {
        void update() override {
            if (world().time().frameCount >= 3) world().quit();
        }
    };
    w2.create("quitter").add<Quitter>();
    WindowOptions o = hidden();
    // A backstop: if quit were ignored, the loop would still end at 100 frames and the check for
    // fewer than 10 would fail instead of hanging.
    o.maxFrames = 100;
    EXPECT_EQ(runWindowed(w2, o), 0);
    EXPECT_LT(w2.time().frameCount, 10u);
}

TEST_F(WindowFixture, F11AndAltEnterToggleFullscreenAndTheScreenSizeFollows) {
    World w;
    WindowOptions o = hidden(320, 240);
    // Shown, because this test depends on the desktop really resizing the window.
    o.hidden = false;
    std::string error;
    auto win = platform::Window::open(w, o, &error);
    ASSERT_TRUE(win) << error;
    // Queues a key press and pumps at once, so its effect on the window's state can be checked on
    // return. The modifier travels in the event; no real key is held.
    auto press = [&](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(win->handle());
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        win->pumpEvents();
    };
    // The desktop may apply the change a little later.
    auto settle = [&](auto&& done) {
        // Waits at most 50 x 20 ms = 1 second. Pumping inside the loop matters because the new
        // size arrives as window events.
        for (int i = 0; i < 50 && !done(); ++i) {
            SDL_Delay(20);
            win->pumpEvents();
        }
        return done();
    };
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(win->fullscreen());
    EXPECT_TRUE(settle([&] { return w.device().screenWidth > 320; }));
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(win->fullscreen());
    EXPECT_TRUE(settle([&] { return w.device().screenWidth == 320 && w.device().screenHeight == 240; }));
    press(SDLK_RETURN, KMOD_NONE);  // Enter alone is a plain key
    EXPECT_FALSE(win->fullscreen());
    // The renderer draws at the new size.
    w.frame(1.0 / 60);
    EXPECT_EQ(w.module<Renderer>()->readPixels().width, win->drawableWidth());
}

TEST_F(WindowFixture, TheWorldStandsStillWhileTheWindowIsInTheBackground) {
    World w;
    buildScene(w);
    // Steps through three moments, one per frame: it asks for the focus loss in frame 5, takes its
    // starting times in frame 6, and takes the closing times in the next frame that runs, which
    // should be frame 7.
    struct Watcher : Behaviour {
        SDL_Window* window = nullptr;
        // Zero means the moment has not come yet, which works because the first one recorded is
        // frame 5.
        uint64_t lostAt = 0, goingAt = 0, backAt = 0;
        double timeAtLoss = 0, timeBack = 0, realAtLoss = 0, realBack = 0;
        std::thread helper;
        void update() override {
            const Time& t = world().time();
            if (t.frameCount == 5) {
                lostAt = t.frameCount;
                timeAtLoss = t.time;
                realAtLoss = double(SDL_GetTicks64()) / 1000.0;
                // Only queued here; the loop meets it after this frame, which is why the next
                // frame takes the starting times again.
                push(SDL_WINDOWEVENT_FOCUS_LOST);
                // Another program has the focus for a while, then hands it back.
                helper = std::thread([this] {
                    // The return of focus has to come from another thread, because no update runs
                    // while the world stands still.
                    SDL_Delay(300);
                    push(SDL_WINDOWEVENT_FOCUS_GAINED);
                });
            } else if (lostAt && !goingAt) {
                // The frame in which the focus goes still runs, so the game can see it go.
                goingAt = t.frameCount;
                timeAtLoss = t.time;
                realAtLoss = double(SDL_GetTicks64()) / 1000.0;
            } else if (goingAt && !backAt) {
                backAt = t.frameCount;
                timeBack = t.time;
                realBack = double(SDL_GetTicks64()) / 1000.0;
                world().quit();
            }
        }
        // Called from the loop's thread and from helper. SDL_PushEvent may be used from any
        // thread, and the event is a local copy.
        void push(Uint8 what) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = SDL_GetWindowID(window);
            e.window.event = what;
            SDL_PushEvent(&e);
        }
    };
    auto& watcher = w.create("watcher").add<Watcher>();
    WindowOptions o = hidden();
    o.maxFrames = 1000;
    // The window exists only inside runWindowed; the watcher finds it through SDL.
    struct Finder : Behaviour {
        Watcher* watcher = nullptr;
        // Works because start runs on the thread where the window's GL context is current, and
        // before frame 5 needs the pointer.
        void start() override { watcher->window = SDL_GL_GetCurrentWindow(); }
    };
    w.create("finder").add<Finder>().watcher = &watcher;
    EXPECT_EQ(runWindowed(w, o), 0);
    // A std::thread destroyed while still joinable ends the program, and helper uses the watcher,
    // so join it before w goes away.
    if (watcher.helper.joinable()) watcher.helper.join();
    ASSERT_GT(watcher.backAt, 0u);
    EXPECT_EQ(watcher.goingAt, watcher.lostAt + 1);
    EXPECT_EQ(watcher.backAt, watcher.goingAt + 1);      // no frame ran in the background
    // The helper waits 0.3 seconds; 0.25 leaves room for the time between its start and frame 6.
    EXPECT_GE(watcher.realBack - watcher.realAtLoss, 0.25);
    // Had the pause been added to the world's clock, this difference would be about 0.3.
    EXPECT_LT(watcher.timeBack - watcher.timeAtLoss, 0.1);  // and the pause is not caught up on
    EXPECT_EQ(w.time().timeScale, 1.0f);
}

TEST(WindowSize, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // Either case of x is accepted, but the whole text must match: a trailing space, a sign or a
    // stray letter fails, and so does a width of 20000.
    const Case cases[] = {{"1280x720", true, 1280, 720}, {"800X600", true, 800, 600}, {"64x64", true, 64, 64},
                          {"1280", false, 0, 0},         {"x720", false, 0, 0},      {"1280x", false, 0, 0},
                          {"12a0x720", false, 0, 0},     {"-5x100", false, 0, 0},    {"20000x100", false, 0, 0},
                          {"1280x720 ", false, 0, 0},    {"", false, 0, 0}};
    for (const Case& c : cases) {
        // Starting from -1 shows that a refused text leaves both outputs untouched.
        int w = -1, h = -1;
        EXPECT_EQ(parseWindowSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_EQ(w, -1) << c.text;
        }
    }
}

}  // namespace

namespace {

TEST(ScreenshotNames, OnePastTheHighestNumberInTheFolder) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korvalin-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(engine::nextScreenshotPath(dir).filename(), "korvalin-0001.png");  // no folder yet
    std::filesystem::create_directories(dir);
    // Only 0002 and 0007 count; the others have a non-digit, another prefix or another ending. The
    // answer is 7 + 1 = 8, so gaps such as 0003 are not filled.
    for (const char* name : {"korvalin-0002.png", "korvalin-0007.png", "korvalin-9x99.png", "other-0050.png",
                             "korvalin-0040.png.tmp"})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(engine::nextScreenshotPath(dir).filename(), "korvalin-0008.png");
    std::filesystem::remove_all(dir);
}

TEST_F(WindowFixture, F12WritesTheNextNumberedPictureAndToastsItsNameF9TogglesTheCounter) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korvalin-f12-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    World w;
    w.addModule(std::make_shared<engine::Interface>());
    buildScene(w);
    auto win = platform::Window::open(w, hidden(), nullptr);
    ASSERT_TRUE(win);
    auto press = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(win->handle());
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
        win->pumpEvents();
    };
    press(SDLK_F12);
    // Draws a frame first, so there is a finished picture to save.
    w.frame(1.0 / 60);
    // The key press leaves a request that reading clears, so the second call finds none.
    ASSERT_TRUE(win->takeScreenshotRequest());
    EXPECT_FALSE(win->takeScreenshotRequest()) << "one press, one picture";
    // The folder was removed above, so the first call has to create it; the second must see 0001
    // and move on to 0002.
    EXPECT_TRUE(win->screenshotInto(dir.string()));
    EXPECT_TRUE(win->screenshotInto(dir.string()));
    EXPECT_TRUE(std::filesystem::exists(dir / "korvalin-0001.png"));
    EXPECT_GT(std::filesystem::file_size(dir / "korvalin-0002.png"), 1000u);
    int toasts = 0;
    for (const auto& e : w.events().events())
        if (e.kind == "toast" && e.fields.find("text")->asString() == "Screenshot saved: korvalin-0002.png") ++toasts;
    EXPECT_EQ(toasts, 1);

    EXPECT_FALSE(w.device().showFrameRate);
    // The toggle takes effect while press pumps the event, with no frame needed in between.
    press(SDLK_F9);
    EXPECT_TRUE(w.device().showFrameRate);
    press(SDLK_F9);
    EXPECT_FALSE(w.device().showFrameRate);
    std::filesystem::remove_all(dir);
}

}  // namespace
