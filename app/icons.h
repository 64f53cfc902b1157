#pragma once
// The desktop icons, drawn by the game's own renderer from the icon scene: hicolor PNGs of every
// usual size, so the repository keeps no binary art.
#include <string>

namespace app {

// Writes DIR/hicolor/NxN/apps/net.korvalin.Korvalin.png for N = 16 .. 512. Without a display it
// draws on SDL's offscreen driver. Returns 0, or 1 with a message on standard error.
int writeIcons(const std::string& dir);

}  // namespace app
