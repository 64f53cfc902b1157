#pragma once
// The interface fonts: DejaVu Sans as fontconfig finds it (fonts-dejavu-core on Debian). The game
// ships no font files of its own; the renderer rasterises these.
#include <string>
#include <vector>

namespace game::content {

enum class FontStyle { Regular, Bold };

// Path of the font file. Throws std::runtime_error naming the package to install when the file
// is missing, so a broken set-up fails at start with a clear message instead of drawing nothing.
std::string fontPath(FontStyle style = FontStyle::Regular);
// Where fontPath() looks, in order.
std::vector<std::string> fontSearchPaths(FontStyle style);

}  // namespace game::content
