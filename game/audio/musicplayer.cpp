/*
 * Keeps the soundtrack running across scenes and turns its spectrum into particle movement. In a
 * menu, playerinst makes a player from the template once the stored music setting is 1, and
 * trytoaddmusic then adds the musicenabler that copies the stored volume to it. The player walks
 * its list through a chain of routines: wait() sleeps for one song, then music() and nextsong()
 * load the next and start another wait. These objects find one another by fixed clone names, so
 * the names must stay in step. Separately, Visualizer samples the sound module on a timer and
 * passes the values through analyse() to emit().
 */
#include "game/audio/musicplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/store/store.h"
#include "game/content/audio/sounds.h"
#include "game/state/keys.h"

namespace game {

namespace {
// Any stored value other than 1 counts as off.
bool musicOn() { return engine::store().getInt(keys::kMusic) == 1; }
float musicVolume() { return std::clamp(engine::store().getFloat(keys::kMusicVolume), 0.0f, 1.0f); }
}  // namespace

// Listed so that the turn of the playlist at the start begins with the calm menu track.
std::vector<std::string> soundtrack() { return {"music_arcade", "music_menu", "music_battle"}; }

// ---------------------------------------------------------------- musicplayer

engine::AudioSource* musicplayer::source() { return gameObject().getComponent<engine::AudioSource>(); }

void musicplayer::awake() { world().dontDestroyOnLoad(gameObject()); }

// The songs play in list order from the second one, then round again: the menu's calm track
// is heard last, after the livelier ones, before the cycle starts over.
void musicplayer::reorder() {
    if (songs.size() < 2) return;
    // One step to the left: {arcade, menu, battle} becomes {menu, battle, arcade}, the first round
    // played. The next turn gives {battle, arcade, menu}, so no song follows itself where two
    // rounds meet.
    std::rotate(songs.begin(), songs.begin() + 1, songs.end());
}

// Loads the clip without starting it; callers play it themselves. The index is public, so it is
// clamped before use. Looping stays off because wait() moves the list on, and a looping source
// would never end its song.
void musicplayer::playCurrent() {
    engine::AudioSource* src = source();
    if (!src || songs.empty()) return;
    currentsong = std::clamp(currentsong, 0, int(songs.size()) - 1);
    src->clip = content::Sounds::get(songs[size_t(currentsong)]);
    src->loop = false;
}

void musicplayer::start() {
    // State 1 means the player has not begun. With music off the clip is loaded but the state
    // stays 1.
    if (state != 1) return;
    reorder();
    currentsong = 0;
    engine::AudioSource* src = source();
    if (!src || songs.empty()) return;
    src->volume = musicVolume();
    playCurrent();
    if (musicOn()) {
        // wait() measures the source's clip, so playCurrent() has to come first.
        startRoutine(wait());
        src->play();
        ++starts;
        state = 0;
    }
}

engine::Routine musicplayer::wait() {
    engine::AudioSource* src = source();
    const double length = src && src->clip ? double(src->clip->length()) : 0.0;
    // The music plays on in real time while a pause slows the game down. A song that cannot be
    // heard (no clip) would otherwise restart every frame.
    co_await engine::waitRealtime(std::max(length, 1.0));
    music();
}

void musicplayer::music() { nextsong(); }

void musicplayer::nextsong() {
    if (songs.empty()) return;
    ++currentsong;
    if (currentsong >= int(songs.size())) currentsong = 0;
    if (currentsong < 0) ++currentsong;
    // Back at the top of the list, the order is turned before the song is loaded, so a round
    // starts with what was its second song.
    if (currentsong == 0) reorder();
    playCurrent();
    startRoutine(wait());
    if (engine::AudioSource* src = source()) {
        src->play();
        ++starts;
    }
}

void musicplayer::inspect(engine::Inspector& in) const {
    in.field("currentsong", currentsong);
    in.field("state", state);
    in.field("starts", starts);
    in.field("song", songs.empty() ? std::string() : songs[size_t(std::clamp(currentsong, 0, int(songs.size()) - 1))]);
    if (auto* src = gameObject().getComponent<engine::AudioSource>()) {
        in.field("playing", src->isPlaying());
        in.field("volume", src->volume);
        in.field("songTime", src->time());
    }
}

// ---------------------------------------------------------------- playerinst, trytoaddmusic

void playerinst::update() {
    if (!musicOn()) return;
    if (world().find(kAudioPlayerName)) {
        // Reached on the update after the player was made, or at once when one came along from an
        // earlier scene. While music is off this object stays and keeps looking.
        destroy(&gameObject());
        return;
    }
    world().instantiate(audioplayer);
}

void trytoaddmusic::update() {
    if (!world().find(kAudioPlayerName)) return;
    if (!world().find(kMusicEnablerName)) world().instantiate(musicenabler);
}

void musicenabler::update() {
    engine::GameObject* player = world().find(kAudioPlayerName);
    if (!player) return;
    if (auto* src = player->getComponent<engine::AudioSource>()) src->volume = musicVolume();
}

// The setting is written before the player is made, because musicplayer::start() reads it to
// decide whether to play. Switching on with a player present changes nothing in the playback;
// switching off destroys the player and with it its place in the list.
void setMusicOn(engine::World& world, bool on) {
    engine::store().setInt(keys::kMusic, on ? 1 : 0);
    engine::store().save();
    engine::GameObject* player = world.findIncludingInactive(kAudioPlayerName);
    if (on && !player) world.instantiate(kAudioPlayerTemplate);
    if (!on && player) world.destroy(*player);
}

// ---------------------------------------------------------------- audiodelay, playrandom

void audiodelay::start() { startRoutine(delayed()); }

engine::Routine audiodelay::delayed() {
    co_await engine::waitSeconds(0.4);
    if (auto* src = gameObject().getComponent<engine::AudioSource>()) src->play();
}

void playrandom::start() {
    if (clips.empty()) return;
    engine::playClipAtPoint(content::Sounds::get(clips.front()), transform().position());
}

// ---------------------------------------------------------------- Visualizer

int Visualizer::bandCount(size_t n) {
    int count = 1;
    // For 8192 values there are 13 halvings, which gives 14 bands; 0 or 1 value gives one band.
    while (n > 1) {
        n /= 2;
        ++count;
    }
    return count;
}

const engine::Invocables& Visualizer::invocables() const {
    return engine::invocablesOf<Visualizer>({{"check", &Visualizer::check}});
}

void Visualizer::start() {
    if (ParticleSys) pt = &ParticleSys->transform();
    band.assign(size_t(bandCount(freqData.size())), 0.0f);
    invokeRepeating("check", 0, 0.02f);
}

void Visualizer::onEnable() {
    if (auto* audio = world().module<engine::Audio>()) {
        audio->addMixReader();
        reading_ = audio;
    }
}

void Visualizer::onDisable() {
    // Unregisters only if the world still has the module that was registered with; the stored
    // pointer is compared, not followed, when the module has changed.
    if (reading_ && world().module<engine::Audio>() == reading_) reading_->removeMixReader();
    reading_ = nullptr;
}

void Visualizer::check() {
    if (auto* audio = world().module<engine::Audio>()) audio->spectrum(freqData, 0, engine::FFTWindow::Rectangular);
    else std::fill(freqData.begin(), freqData.end(), 0.0f);
    analyse();
}

// Folds the spectrum into bands that double in width: band 0 takes value 0, band 1 values 1 to 2,
// band 2 values 3 to 6, band 3 values 7 to 14. A band keeps its largest value across passes until
// it is cleared below.
void Visualizer::analyse() {
    if (band.size() != size_t(bandCount(freqData.size()))) band.assign(size_t(bandCount(freqData.size())), 0.0f);
    size_t i = 0;
    long a = 2;
    for (size_t j = 0; j < freqData.size() && i < band.size(); ++j) {
        band[i] = std::max(band[i], freqData[j]);
        if (long(j) > a - 3) {
            ++i;
            a *= 2;
            // Tested each time a band closes, so one loud pass can emit several times. At the
            // first close, band 1 still holds the previous pass's peak. Only the band about to be
            // filled is cleared, after emit() has used its old value.
            if (band.size() > 1 && band[1] > 0.02f) {
                emit();
                if (i < band.size()) band[i] = 0;
            }
        }
    }
}

void Visualizer::emit() {
    ++emissions;
    engine::ParticleSystem* ps = ParticleSys.get();
    // Bands 1 to 5 are read below, which takes a spectrum of at least 32 values.
    if (!ps || band.size() < 6) return;
    const float b1 = band[1], b2 = band[2], b3 = band[3], b4 = band[4], b5 = band[5];
    const float sum = b1 + b2 + b3 + b4 + b5;
    // Louder sound recolours more particles: with the multiplier at 17, a sum of 0.5 gives 8. The
    // clamp keeps the buffer size between zero and the system's limit.
    const int room = std::clamp(int(std::trunc(sum * float(multiplier))), 0, ps->maxParticles);
    std::vector<engine::Particle> live(static_cast<size_t>(room));
    const int n = ps->getParticles(live.data(), room);
    auto channel = [](float v) { return uint8_t(std::lrint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const engine::Color32 colour{channel(3 * b4), channel(3 * (b2 + b3)), channel(15 * (b1 + b4 + b5)), channel(sum)};
    for (int k = 0; k < n; ++k) {
        live[size_t(k)].color = colour;
        live[size_t(k)].velocity = {-25 * b3, -30 * b4, 30 * b3};
    }
    if (pt) pt->setPosition({50 * b3, 30 * b4, -5 * (b1 + b2 + b4 + b5)});
    ps->startSpeed = 40 * (b1 + b2 + b3 + 2 * b4 + b5);
    // Only the particles read come back; the rest of the system keeps its own.
    std::vector<engine::Particle> all = ps->particles();
    for (int k = 0; k < n && size_t(k) < all.size(); ++k) all[size_t(k)] = live[size_t(k)];
    ps->setParticles(all);
}

void Visualizer::inspect(engine::Inspector& in) const {
    in.field("bands", int(band.size()));
    in.field("emissions", emissions);
}

// ---------------------------------------------------------------- templates and scene objects

engine::GameObject& buildAudioPlayerTemplate(engine::World& world) {
    engine::GameObject& o = world.create(kAudioPlayerTemplate);
    // The source must not start by itself, since musicplayer::start() checks the music setting
    // first.
    auto& src = o.add<engine::AudioSource>();
    src.playOnAwake = false;
    src.spatialBlend = 0;
    o.add<musicplayer>().songs = soundtrack();
    return o;
}

engine::GameObject& buildMusicEnablerTemplate(engine::World& world) {
    engine::GameObject& o = world.create(kMusicEnablerTemplate);
    o.add<musicenabler>();
    return o;
}

void addMenuMusic(engine::World& world) {
    // Two separate objects, because playerinst destroys its whole object when done while
    // trytoaddmusic has to stay.
    world.create("playerinst").add<playerinst>();
    world.create("trytoaddmusic").add<trytoaddmusic>();
}

engine::GameObject& addMenuVisualizer(engine::World& world) {
    engine::GameObject& fountain = world.create("Visualizer particles");
    fountain.transform().setPosition({0, -2, 6});
    auto& ps = fountain.add<engine::ParticleSystem>();
    ps.startLifetime = 2.5f;
    ps.startSpeed = 3;
    ps.startSize = 0.25f;
    // At 60 particles a second living 2.5 seconds, about 150 are alive at once, well below the
    // limit of 600.
    ps.emissionRate = 60;
    ps.shapeAngle = 35;
    ps.startColor = engine::Color(0.4f, 0.7f, 1.0f, 0.8f);
    ps.colorOverLifetime = true;
    ps.endColor = engine::Color(1, 1, 1, 0);
    ps.maxParticles = 600;
    fountain.transform().setEulerAngles({-90, 0, 0});
    engine::GameObject& vis = world.create("Visualizer");
    vis.add<Visualizer>().ParticleSys = &ps;
    return vis;
}

}  // namespace game
