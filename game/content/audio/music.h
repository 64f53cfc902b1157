#pragma once
// The game's three music tracks, written for the sequencer: a calm one for the menus, a driving
// one for matches and a bright chip-style one for the arcade mode. Each loops seamlessly.
#include "game/content/audio/sequencer.h"

namespace game::content::music {

Song menuSong();    // D major, 88 BPM, 16 bars
Song battleSong();  // A minor, 144 BPM, 32 bars
Song arcadeSong();  // C major, 160 BPM, 32 bars

}  // namespace game::content::music
