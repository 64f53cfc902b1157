#pragma once
// The game's sounds and music, generated in code. Sound effects are mono (so they can be placed in
// the arena); music is stereo and loops seamlessly. Everything is deterministic: the same name
// always gives the same samples, so each clip is made once and kept in the cache folder.
//
//   sounds: "whoosh" (launch), "click" (button), "clash" (top against top), "hit" (hard hit),
//           "hum" (spinning loop), "chime" (toast), "firework1", "firework2", "firework3"
//   music:  "music_menu", "music_battle", "music_arcade"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"

namespace game::content {

constexpr int kSoundRate = 44100;

class Sounds {
public:
    // The named clip, made on first use and kept; nullptr for a name that is not listed.
    // Safe to call from any thread.
    static engine::AudioClipPtr get(std::string_view name);
    static bool has(std::string_view name);
    static const std::vector<std::string>& names();
    // Makes the clip afresh, without the cache (tools, checks of determinism, timing).
    static engine::AudioClipPtr generate(std::string_view name);
    // The clip from the cache folder, where each one is kept once made (a missing or damaged
    // file is made again and written back); get() goes through here.
    static engine::AudioClipPtr cached(std::string_view name);
    // Makes the clip and keeps it in the cache folder when no copy is kept there yet, without
    // holding it in memory: a thread can make the music ahead of the first time it is played.
    static void prepare(std::string_view name);
};

// A generated clip named `name`, kept in the cache folder under `key` and its generator's
// `version` (raise it whenever the generator makes other samples); `make` runs when no sound copy
// is kept.
engine::AudioClipPtr cachedClip(std::string_view name, std::string_view key, uint32_t version,
                                const std::function<engine::AudioClipPtr()>& make);

namespace sounds {
std::vector<float> whoosh();
std::vector<float> click();
std::vector<float> clash();
std::vector<float> hit();
std::vector<float> hum();  // exactly one second, periodic: the loop has no seam
std::vector<float> chime();
std::vector<float> firework(int variant);  // 1..3
}  // namespace sounds

}  // namespace game::content
