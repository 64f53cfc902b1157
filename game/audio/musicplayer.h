#pragma once
// Background music: one persistent player ("audioplayer(Clone)") that menu scenes create when
// music is on and none plays yet, so that the soundtrack runs on across menus and arenas without
// restarting; the options screen removes it when music is switched off. Also the small sound
// helpers scenes use and the menu background's spectrum visualiser.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Audio;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

// Names of the persistent player and of its helper, as every scene finds them.
inline constexpr const char* kAudioPlayerTemplate = "audioplayer";
inline constexpr const char* kAudioPlayerName = "audioplayer(Clone)";
inline constexpr const char* kMusicEnablerTemplate = "musicenabler";
inline constexpr const char* kMusicEnablerName = "musicenabler(Clone)";

// The soundtrack: the menu, match and arcade tracks, in the order the player plays them.
std::vector<std::string> soundtrack();

class musicplayer : public engine::Behaviour {
public:
    std::vector<std::string> songs;  // music clips by sound name
    int currentsong = 0;
    int state = 1;

    void awake() override;
    void start() override;
    void inspect(engine::Inspector& in) const override;

    void music();
    void nextsong();
    engine::Routine wait();

    // How many times a song was started (the first start included): a restart of the music
    // would show here, so scenes and tests can tell the music went on.
    int starts = 0;

private:
    void reorder();
    void playCurrent();
    engine::AudioSource* source();
};

// In menu scenes: makes the music player when music is on and none exists yet.
class playerinst : public engine::Behaviour {
public:
    std::string audioplayer = kAudioPlayerTemplate;
    void update() override;
};

// Keeps one music enabler beside the music player; the enabler keeps the player's volume in step
// with "MusicVolume", so a change in the options is heard at once.
class trytoaddmusic : public engine::Behaviour {
public:
    std::string musicenabler = kMusicEnablerTemplate;
    void update() override;
};

class musicenabler : public engine::Behaviour {
public:
    void update() override;
};

// Plays its object's sound source 0.4 s after start.
class audiodelay : public engine::Behaviour {
public:
    void start() override;
    engine::Routine delayed();
};

// Plays the first of its clips once at its object's position on start.
class playrandom : public engine::Behaviour {
public:
    std::vector<std::string> clips;
    void start() override;
};

// Drives a particle system from the spectrum of what is being heard.
class Visualizer : public engine::Behaviour {
public:
    std::vector<float> freqData = std::vector<float>(8192);
    std::vector<float> band;
    engine::Ref<engine::ParticleSystem> ParticleSys;
    engine::Transform* pt = nullptr;
    int multiplier = 17;

    void start() override;
    // Registered with the sound module while enabled: without a sound card the mix is made only
    // for readers of it.
    void onEnable() override;
    void onDisable() override;
    void check();
    const engine::Invocables& invocables() const override;
    void inspect(engine::Inspector& in) const override;

    // Number of bands for a spectrum of n values: 1 + how often n can be halved before it is 1.
    static int bandCount(size_t n);
    // One step over the values already in freqData (check() fills them first).
    void analyse();
    int emissions = 0;

private:
    void emit();
    engine::Audio* reading_ = nullptr;  // the module this reader is registered with
};

// The music switch of the options: writes "Music" and makes or removes the player.
void setMusicOn(engine::World& world, bool on);

// Templates and the menu-scene objects.
engine::GameObject& buildAudioPlayerTemplate(engine::World& world);
engine::GameObject& buildMusicEnablerTemplate(engine::World& world);
// The objects a menu scene carries for its music: the player maker and the enabler keeper.
void addMenuMusic(engine::World& world);
// A particle fountain behind the menu that dances to the music.
engine::GameObject& addMenuVisualizer(engine::World& world);

}  // namespace game
