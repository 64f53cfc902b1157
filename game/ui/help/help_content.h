#pragma once
// What the help window shows: its paragraphs, its pictures and the change log.
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace game::help {

// The help page's paragraphs, addressed by index (101 entries; unused ones are empty).
const std::vector<std::string>& helpTexts();
// The help page's pictures, addressed by index (10 entries), drawn by code.
const std::vector<engine::TexturePtr>& helpPictures();

struct Release {
    const char* version;
    const char* date;   // "(d.m.yyyy)"
    const char* notes;  // bullet lines "* ...", separated by line breaks
};
// Every release, newest first.
const std::vector<Release>& changeLog();
const char* plannedFeatures();

}  // namespace game::help
