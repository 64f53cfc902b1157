/*
 * Lists the places where a DejaVu Sans file may lie, best first, and picks the first that is a
 * regular file.
 */
#include "game/content/fonts.h"

#include <filesystem>
#include <stdexcept>

#include "engine/render/font.h"

namespace game::content {

std::vector<std::string> fontSearchPaths(FontStyle style) {
    const std::string file = style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // What fontconfig finds first, on any distribution; then the usual folders of the package.
    std::vector<std::string> paths;
    std::string found = engine::Font::findFile("DejaVu Sans", style == FontStyle::Bold ? engine::FontStyle::Bold
                                                                                       : engine::FontStyle::Normal);
    if (!found.empty()) paths.push_back(found);
    // These two are added whatever fontconfig says, so the list is never empty and fontPath() can
    // name its front entry in the error.
    paths.push_back("/usr/share/fonts/truetype/dejavu/" + file);
    paths.push_back("/usr/share/fonts/TTF/" + file);
    return paths;
}

std::string fontPath(FontStyle style) {
    const auto candidates = fontSearchPaths(style);
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    for (const std::string& path : candidates)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    throw std::runtime_error("font file " + candidates.front() +
                             " not found: install the fonts-dejavu-core package (sudo apt-get install fonts-dejavu-core)");
}

}  // namespace game::content
