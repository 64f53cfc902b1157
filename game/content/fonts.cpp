/*
 * Finds a system font file by trying a fixed list of paths in order and returning the first
 * regular file, or throwing when none is there.
 */
#include "game/content/fonts.h"

#include <filesystem>
#include <stdexcept>

namespace game::content {

std::vector<std::string> fontSearchPaths(FontStyle style) {
    const std::string file = style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // Debian's location first; the second is where other distributions put the same package.
    return {"/usr/share/fonts/truetype/dejavu/" + file, "/usr/share/fonts/TTF/" + file};
}

std::string fontPath(FontStyle style) {
    const auto candidates = fontSearchPaths(style);
    // With an error code the check returns false instead of throwing, so a failed lookup just
    // leads to the next candidate.
    std::error_code ec;
    for (const std::string& path : candidates)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    throw std::runtime_error("font file " + candidates.front() +
                             " not found: install the fonts-dejavu-core package (sudo apt-get install fonts-dejavu-core)");
}

}  // namespace game::content
