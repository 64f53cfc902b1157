#pragma once
// Facts and settings of the device the game runs on. The platform layer fills in the facts and
// applies the settings (window, GL context); headless runs keep them as plain values.
namespace engine {

struct Device {
    // Facts.
    int processorCount = 1;
    int screenWidth = 1280, screenHeight = 720;  // current screen (window) size in pixels
    bool headless = true;

    // Settings the game changes at run time.
    int qualityLevel = 1;        // 0 low (plain vertex-lit), 1 high (glossy, shadows)
    int antiAliasing = 0;        // multisample count; 0 off
    bool keepAwake = false;      // keep the screen from sleeping
    int fullWidth = 0, fullHeight = 0;  // the full resolution the game remembers
    bool showFrameRate = false;  // a frame-rate counter in the top corner (F9 in a window)

    // The desktop window, kept current by the platform layer and applied when it opens.
    bool fullscreen = false;                // covers the screen (F11, Alt+Enter)
    int windowX = -1, windowY = -1;         // the window's place on the desktop; -1: centred
    int windowWidth = 0, windowHeight = 0;  // its size when not full screen; 0: as asked
};

}  // namespace engine
