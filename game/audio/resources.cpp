/*
 * Turns resource names into clips from the generated sounds, through a small fixed table.
 */
#include "game/audio/resources.h"

#include <utility>

#include "game/content/audio/sounds.h"

namespace game {

namespace {
// Resource names the behaviours use, and the generated sound behind each.
constexpr std::pair<std::string_view, std::string_view> kResources[] = {
    {"TopLaunch", "whoosh"},
    {"ButtonClick", "click"},
    {"Clash", "clash"},
    {"Hit", "hit"},
    {"SpinLoop", "hum"},
    {"Toast", "chime"},
};
}  // namespace

engine::AudioClipPtr loadSound(std::string_view resource) {
    for (auto& [name, sound] : kResources)
        if (name == resource) return content::Sounds::get(sound);
    // A name outside the table is tried as a sound name itself, so "hum" works as well as
    // "SpinLoop".
    return content::Sounds::get(resource);
}

std::vector<engine::AudioClipPtr> fireworkSounds() {
    std::vector<engine::AudioClipPtr> bangs;
    // Missing clips are skipped, so the list can be shorter than three or empty.
    for (const char* name : {"firework1", "firework2", "firework3"})
        if (auto clip = content::Sounds::get(name)) bangs.push_back(clip);
    return bangs;
}

}  // namespace game
