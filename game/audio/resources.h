#pragma once
// Sound resources that behaviours load by name ("TopLaunch"), mapped onto the generated sounds.
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"

namespace game {

// The clip of a named sound resource, or nullptr when there is none.
engine::AudioClipPtr loadSound(std::string_view resource);

// The bangs of a fireworks show.
std::vector<engine::AudioClipPtr> fireworkSounds();

}  // namespace game
