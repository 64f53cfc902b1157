/*
 * Synthesises the game's effects sample by sample as float buffers, wraps them or rendered music
 * in engine clips, and keeps those clips on disk and in memory. A request enters at Sounds::get(),
 * which finds the slot for the name and lets one caller run cached(); that reads a matching file,
 * or calls generate() and writes the result. The generators take fixed noise seeds, so the number
 * and order of noise draws is part of how a sound comes out.
 */
#include "game/content/audio/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <type_traits>

#include "engine/core/files.h"
#include "game/content/audio/music.h"
#include "game/content/audio/synth.h"

namespace game::content {

using synth::kTau;

namespace {

constexpr float kRate = float(kSoundRate);

// The length is cut down to whole samples: 0.75 s gives 33075 of them.
std::vector<float> silence(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// Ends a one-off sound at exactly zero, so stopping on the last sample never clicks.
void fadeOut(std::vector<float>& s, float seconds) {
    // A fade longer than the buffer shrinks to fit it, and an empty buffer gives n = 0, so the
    // loop with its division is not entered.
    const size_t n = std::min(s.size(), size_t(seconds * kRate));
    // i counts back from the end. With n = 4 the last four samples are scaled by 0.75, 0.5, 0.25
    // and 0.
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= float(i) / float(n);
}

// A burst: low-passed noise whose cutoff falls, a sub thump under it.
void addBoom(std::vector<float>& s, float at, float gain, float thumpHz, uint32_t seed) {
    // One generator feeds both the rumble and the crack, so adding or moving a draw changes the
    // samples after it.
    synth::Noise noise(seed);
    synth::OnePole lp1, lp2;
    const size_t start = size_t(at * kRate);
    double phase = 0;
    // The burst is added to what the buffer already holds and is cut at its end; a start past the
    // end adds nothing.
    for (size_t i = start; i < s.size(); ++i) {
        const float t = float(i - start) / kRate;
        // By now the rumble's envelope is down to exp(-4), about 0.02, so stopping here leaves
        // only a tiny step.
        if (t > 1.6f) break;
        // The cutoff costs an exp(), so it is refreshed every 32 samples, about 0.7 ms. Counting
        // from start makes the first sample set it; a fresh OnePole has a = 1 and would pass the
        // noise unfiltered.
        if ((i - start) % 32 == 0) {
            lp1.setCutoff(180.0f + 1600.0f * std::exp(-t / 0.08f), kRate);
            // Takes over the coefficients but not the state z: the two filters run in series and
            // each must remember its own last output.
            lp2.copyCoefficients(lp1);
        }
        const float rumble = lp2.lowpass(lp1.lowpass(noise.white())) * std::exp(-t / 0.4f) * 2.2f;
        const float thump = synth::sine(phase) * std::exp(-t / 0.15f);
        // Phase is summed in cycles because the pitch moves; frequency times t would bend it
        // wrongly. With thumpHz = 60 the thump starts at 100 Hz and settles towards 60.
        phase += (thumpHz + 40.0f * std::exp(-t / 0.05f)) / kRate;
        // The second noise draw happens only in the first 10 ms, while the crack fades linearly to
        // nothing.
        const float crack = t < 0.01f ? noise.white() * (1.0f - t / 0.01f) : 0.0f;
        s[i] += gain * (rumble + 0.8f * thump + 0.6f * crack);
    }
}

// Glitter after a burst: short bright blips at random moments, thinning out over time.
void addCrackle(std::vector<float>& s, float from, float to, float density, float gain, uint32_t seed) {
    synth::Noise noise(seed);
    synth::OnePole hp;
    hp.setCutoff(2500.0f, kRate);
    const size_t a = size_t(from * kRate), b = std::min(s.size(), size_t(to * kRate));
    for (size_t i = a; i < b; ++i) {
        const float u = float(i - a) / float(b - a);
        // density is blips per second at the start, turned into a chance per sample that falls
        // with the square of the time left. For density 900 it is about 0.020 at first and 0.005
        // halfway; over 1.3 s that averages 900 * 1.3 / 3 = 390 blips.
        const float chance = density / kRate * (1.0f - u) * (1.0f - u);
        if (noise.unit() >= chance) continue;
        // Loudness varies between 0.3 and 1 times gain, and the whole range sinks to 40 percent by
        // the end of the stretch.
        const float amp = gain * (0.3f + 0.7f * noise.unit()) * (1.0f - 0.6f * u);
        // Between 1 and 4 ms, so 44 to 176 samples.
        const size_t len = size_t((0.001f + 0.003f * noise.unit()) * kRate);
        // A blip may run on past `to` and overlap later ones, so only the end of the buffer bounds
        // it.
        for (size_t k = 0; k < len && i + k < s.size(); ++k) {
            // Scaled to the blip's own length: long or short, it has decayed to about exp(-4) when
            // it stops.
            const float env = std::exp(-float(k) / (0.25f * float(len)));
            s[i + k] += amp * env * hp.highpass(noise.white());
        }
    }
}

}  // namespace

namespace sounds {

std::vector<float> whoosh() {
    auto s = silence(0.75f);
    synth::Noise noise(0x5eed0001u);
    synth::Svf band, body;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // The air rises in pitch as the top leaves the launcher, then falls away.
        const float centre = t < 0.28f ? 300.0f + 2000.0f * (t / 0.28f) * (t / 0.28f)
                                       : 700.0f + 1600.0f * std::exp(-(t - 0.28f) / 0.12f);
        // Refreshed every 16 samples to follow the sweep; i = 0 sets both filters before their
        // first use, since a default Svf has zero coefficients.
        if (i % 16 == 0) {
            band.set(centre, 1.6f, kRate);
            body.set(centre * 0.35f, 0.8f, kRate);
        }
        // Both halves meet at 1 when t = 0.28, just as both formulas for centre give 2300 Hz
        // there, so neither loudness nor pitch jumps.
        const float env = t < 0.28f ? (t / 0.28f) * (t / 0.28f) : std::exp(-(t - 0.28f) / 0.13f);
        // One draw feeds both filters, so the lower band follows the same noise as the upper one.
        const float w = noise.white();
        s[i] = env * (band.process(w).band + 0.6f * body.process(w).band);
    }
    // The fade comes after the scaling and can only lower samples, so the peak set here still
    // holds.
    synth::normalize(s, 0.8f);
    fadeOut(s, 0.02f);
    return s;
}

std::vector<float> click() {
    auto s = silence(0.05f);
    synth::Noise noise(0x5eed0002u);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // Fixed pitches allow frequency times t as the phase. The noise tick dies first (1.5 ms),
        // then the high tone (4 ms), then the low one (12 ms).
        s[i] = 0.6f * synth::sine(2100.0 * t) * std::exp(-t / 0.004f) +
               0.4f * synth::sine(650.0 * t) * std::exp(-t / 0.012f) +
               0.5f * noise.white() * std::exp(-t / 0.0015f);
    }
    synth::normalize(s, 0.7f);
    fadeOut(s, 0.005f);
    return s;
}

std::vector<float> clash() {
    auto s = silence(1.0f);
    synth::Noise noise(0x5eed0003u);
    synth::OnePole hp;
    hp.setCutoff(3000.0f, kRate);
    // Struck metal rings at partials that are not whole multiples of the lowest one; each is a
    // close pair so that it beats, and the high ones die first.
    struct Partial { float ratio, amp, decay; };
    const Partial partials[] = {{1.0f, 1.0f, 0.55f}, {1.51f, 0.7f, 0.38f}, {2.32f, 0.8f, 0.3f}, {3.17f, 0.5f, 0.2f},
                                {4.25f, 0.45f, 0.14f}, {5.43f, 0.3f, 0.1f}, {6.63f, 0.25f, 0.07f}};
    const float f0 = 740.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        float v = 0;
        for (const Partial& p : partials) {
            const double f = double(f0 * p.ratio);
            // The two sines lie 2.3 Hz apart, so each partial swells and fades 2.3 times a second.
            // The 0.21 cycle offset keeps them from starting in step, and the 0.5 holds the pair
            // within amp.
            v += p.amp * std::exp(-t / p.decay) * 0.5f * (synth::sine(f * t) + synth::sine((f + 2.3) * t + 0.21));
        }
        v += 1.5f * hp.highpass(noise.white()) * std::exp(-t / 0.012f);
        // The partials' amplitudes add up to 4, so the onset can go far beyond 1; tanh squeezes it
        // while the quiet tail stays nearly linear.
        s[i] = synth::softClip(0.9f * v);
    }
    synth::normalize(s, 0.85f);
    fadeOut(s, 0.03f);
    return s;
}

std::vector<float> hit() {
    auto s = silence(0.4f);
    synth::Noise noise(0x5eed0004u);
    synth::OnePole lp;
    lp.setCutoff(1800.0f, kRate);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float thump = synth::sine(phase) * std::exp(-t / 0.12f);
        // The pitch drops from 140 Hz towards 50 Hz, summed as phase for the same reason as in
        // addBoom().
        phase += (50.0f + 90.0f * std::exp(-t / 0.04f)) / kRate;
        const float smack = lp.lowpass(noise.white()) * std::exp(-t / 0.03f) * 2.0f;
        // Doubling before the soft clip drives the loud start into saturation, which thickens the
        // thump.
        s[i] = synth::softClip(2.0f * (thump + smack));
    }
    synth::normalize(s, 0.9f);
    fadeOut(s, 0.02f);
    return s;
}

std::vector<float> hum() {
    // One second of whole-hertz tones and whole-hertz modulation repeats exactly; the noise in it
    // is filtered around the loop, so the last sample leads into the first like any other pair.
    const size_t n = size_t(kSoundRate);
    std::vector<float> s(n, 0.0f);
    synth::Noise noise(0x5eed0005u);
    std::vector<float> grit(n);
    for (float& g : grit) g = noise.white();
    synth::Svf band;
    band.set(420.0f, 2.0f, kRate);
    std::vector<float> air(n);
    // The filter is not reset between passes. The first passes bring its state to what the end of
    // the loop leaves behind, and the last one overwrites air with the settled result; a single
    // pass would start from silence and leave a seam.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < n; ++i) air[i] = band.process(grit[i]).band;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        float v = 0;
        // Harmonics of 90 Hz up to 540 Hz, each weaker than the one before. The shift of 0.13 k
        // cycles is constant, so it does not disturb the repeat after one second.
        for (int k = 1; k <= 6; ++k) v += synth::sine(90.0 * k * t + 0.13 * k) / std::pow(float(k), 1.3f);
        // Swings between 0.7 and 1.3, six times a second. A modulation rate that is not a whole
        // number of hertz would break the loop.
        const float wobble = 1.0f + 0.3f * synth::sine(6.0 * t);
        const float whirr = 0.18f * synth::sine(720.0 * t) * (0.5f + 0.5f * synth::sine(12.0 * t));
        s[i] = wobble * (v + whirr) + 0.5f * air[i] * wobble;
    }
    // No fadeOut() here: silence at the end would be heard as a gap on each turn of the loop.
    synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> chime() {
    auto s = silence(1.3f);
    struct Strike { float at, hz, gain; };
    for (const Strike& k : {Strike{0.0f, 1318.5f, 1.0f}, Strike{0.11f, 1975.5f, 0.8f}}) {
        // The second strike begins 0.11 s in and is added over the ringing first one.
        const size_t start = size_t(k.at * kRate);
        double carrier = 0, modulator = 0;
        for (size_t i = start; i < s.size(); ++i) {
            const float t = float(i - start) / kRate;
            const float index = 2.5f * std::exp(-t / 0.25f);
            // The 2 ms rise from zero avoids a click at the strike.
            const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.35f);
            // Frequency modulation: index is in radians, and dividing by kTau turns it into the
            // cycles sine() takes, so 2.5 becomes about 0.4. The sum can go below zero, which
            // sine() wraps correctly.
            const float v = synth::sine(carrier + index / kTau * synth::sine(modulator)) +
                            0.25f * synth::sine(2.0 * carrier);
            s[i] += k.gain * env * v;
            carrier += k.hz / kRate;
            // Three times the carrier's pitch, so the sidebands fall on whole multiples of the
            // note; as index decays they fade and the tone grows purer.
            modulator += 3.0 * k.hz / kRate;
        }
    }
    synth::normalize(s, 0.7f);
    fadeOut(s, 0.05f);
    return s;
}

std::vector<float> firework(int variant) {
    std::vector<float> s;
    switch (variant) {
    case 2: {
        // A whistle climbing into the sky, then the burst.
        s = silence(2.4f);
        synth::Noise noise(0x5eed0102u);
        double phase = 0;
        for (size_t i = 0; i < size_t(0.75f * kRate); ++i) {
            const float t = float(i) / kRate;
            const float hz = 900.0f + 1700.0f * (t / 0.75f) + 25.0f * synth::sine(7.0 * t);
            // Rises over 0.1 s and falls to zero over the last 0.1 s, so the whistle is silent
            // before the burst at 0.78 s.
            const float env = std::min(1.0f, t / 0.1f) * (t > 0.65f ? (0.75f - t) / 0.1f : 1.0f);
            s[i] = 0.35f * env * (synth::sine(phase) + 0.15f * noise.white());
            phase += hz / kRate;
        }
        addBoom(s, 0.78f, 1.0f, 55.0f, 0x5eed0202u);
        addCrackle(s, 1.0f, 2.3f, 900.0f, 0.4f, 0x5eed0302u);
        break;
    }
    case 3: {
        // Two bursts close together and a long glitter.
        s = silence(2.8f);
        addBoom(s, 0.0f, 1.0f, 48.0f, 0x5eed0103u);
        addBoom(s, 0.18f, 0.6f, 70.0f, 0x5eed0203u);
        addCrackle(s, 0.3f, 2.7f, 1800.0f, 0.35f, 0x5eed0303u);
        break;
    }
    // Takes variant 1 and also any number without a case of its own.
    default: {
        s = silence(2.2f);
        addBoom(s, 0.0f, 1.0f, 60.0f, 0x5eed0101u);
        addCrackle(s, 0.25f, 2.0f, 1200.0f, 0.45f, 0x5eed0301u);
        break;
    }
    }
    synth::normalize(s, 0.9f);
    fadeOut(s, 0.05f);
    return s;
}

}  // namespace sounds

namespace {

engine::AudioClipPtr musicClip(const music::Song& song) {
    const std::vector<float> mix = music::render(song);
    std::vector<int16_t> pcm(mix.size());
    // The clamp keeps the product within int16 range: 1.0 becomes 32767 and -1.0 becomes -32767,
    // while an overshoot of 1.2 is held at 32767.
    for (size_t i = 0; i < mix.size(); ++i)
        pcm[i] = int16_t(std::lrint(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    return engine::AudioClip::fromInt16(song.name, song.sampleRate, 2, std::move(pcm));
}

engine::AudioClipPtr effect(std::string_view name, std::vector<float> s) {
    return engine::AudioClip::fromFloat(std::string(name), kSoundRate, 1, std::move(s));
}

}  // namespace

const std::vector<std::string>& Sounds::names() {
    // Must agree with generate(): the other entry points check has() first, so a name known only
    // there gives nullptr from get().
    static const std::vector<std::string> list = {"whoosh",    "click",     "clash",      "hit",
                                                  "hum",       "chime",     "firework1",  "firework2",
                                                  "firework3", "music_menu", "music_battle", "music_arcade"};
    return list;
}

bool Sounds::has(std::string_view name) {
    const auto& n = names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

engine::AudioClipPtr Sounds::generate(std::string_view name) {
    if (name == "whoosh") return effect(name, sounds::whoosh());
    if (name == "click") return effect(name, sounds::click());
    if (name == "clash") return effect(name, sounds::clash());
    if (name == "hit") return effect(name, sounds::hit());
    if (name == "hum") return effect(name, sounds::hum());
    if (name == "chime") return effect(name, sounds::chime());
    if (name == "firework1") return effect(name, sounds::firework(1));
    if (name == "firework2") return effect(name, sounds::firework(2));
    if (name == "firework3") return effect(name, sounds::firework(3));
    if (name == "music_menu") return musicClip(music::menuSong());
    if (name == "music_battle") return musicClip(music::battleSong());
    if (name == "music_arcade") return musicClip(music::arcadeSong());
    return nullptr;
}

namespace {

// Bump whenever any sound or track comes out differently: every kept clip then counts as stale.
constexpr uint32_t kSoundsVersion = 1;
constexpr char kClipMagic[8] = {'K', 'V', 'S', 'O', 'U', 'N', 'D', '1'};

// Written as raw bytes ahead of the samples, so changing a field changes the file format. values
// counts single samples over both channels, and checksum covers the sample data.
struct ClipHeader {
    char magic[8];
    uint32_t version, rate, channels, int16;
    uint64_t values, checksum;
};


std::filesystem::path clipFile(std::string_view key, uint32_t version) {
    const std::filesystem::path folder = engine::cacheFolder();
    // An empty path means there is no cache folder; keptClip(), keepClip() and prepare() then
    // leave the disk alone.
    if (folder.empty()) return {};
    return folder / ("sound-" + std::string(key) + "-v" + std::to_string(version) + ".pcm");
}

template <class T>
engine::AudioClipPtr readClip(std::ifstream& in, const ClipHeader& h, std::string_view name) {
    // name: the clip's own name, as made
    std::vector<T> data(size_t(h.values));
    const size_t bytes = data.size() * sizeof(T);
    // Accepts the file only when the samples are all there, nothing follows them, and their
    // checksum matches.
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(bytes)) || in.peek() != EOF ||
        engine::cacheChecksum(data.data(), bytes) != h.checksum)
        return nullptr;
    if constexpr (std::is_same_v<T, float>)
        return engine::AudioClip::fromFloat(std::string(name), int(h.rate), int(h.channels), std::move(data));
    else
        return engine::AudioClip::fromInt16(std::string(name), int(h.rate), int(h.channels), std::move(data));
}

// The clip as kept in the cache folder, or nullptr when it is not there whole.
engine::AudioClipPtr keptClip(const std::filesystem::path& file, std::string_view name, uint32_t version) {
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    ClipHeader h{};
    // The header is checked before its numbers are used for an allocation or a clip. The remainder
    // test demands whole stereo frames: 7 values in 2 channels are refused.
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kClipMagic, 8) != 0 ||
        h.version != version || h.rate < 8000 || h.rate > 192000 || (h.channels != 1 && h.channels != 2) ||
        h.values == 0 || h.values % h.channels != 0 || h.values > (uint64_t(1) << 30))
        return nullptr;
    // Allocating for the claimed number of values can throw; that counts as no kept clip, and the
    // caller makes a new one.
    try {
        return h.int16 ? readClip<int16_t>(in, h, name) : readClip<float>(in, h, name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void keepClip(const std::filesystem::path& file, const engine::AudioClip& clip, uint32_t version) {
    if (file.empty()) return;
    const bool int16 = clip.format() == engine::AudioClip::Format::Int16;
    // Points into the clip's own storage, so the clip must outlive the copy into out below.
    const void* data = int16 ? static_cast<const void*>(clip.int16Data().data()) : clip.floatData().data();
    const size_t values = int16 ? clip.int16Data().size() : clip.floatData().size();
    const size_t bytes = values * (int16 ? sizeof(int16_t) : sizeof(float));
    ClipHeader h{};
    std::memcpy(h.magic, kClipMagic, 8);
    h.version = version;
    h.rate = uint32_t(clip.frequency());
    h.channels = uint32_t(clip.channels());
    h.int16 = int16 ? 1 : 0;
    h.values = values;
    h.checksum = engine::cacheChecksum(data, bytes);
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    out.append(static_cast<const char*>(data), bytes);
    engine::writeCacheFile(file, out);  // a failure only means making it again next time
}

}  // namespace

engine::AudioClipPtr cachedClip(std::string_view name, std::string_view key, uint32_t version,
                                const std::function<engine::AudioClipPtr()>& make) {
    const std::filesystem::path file = clipFile(key, version);
    // name labels the clip and key picks the file, so the two may differ.
    if (engine::AudioClipPtr kept = keptClip(file, name, version)) return kept;
    engine::AudioClipPtr made = make();
    // A failed make() is not written, so a later call tries again.
    if (made) keepClip(file, *made, version);
    return made;
}

void Sounds::prepare(std::string_view name) {
    const std::filesystem::path file = clipFile(name, kSoundsVersion);
    std::error_code ec;
    // Without a cache folder the work would be thrown away, so nothing is made. Only the file's
    // presence is tested; its contents are checked when cached() reads it.
    if (!has(name) || file.empty() || std::filesystem::exists(file, ec)) return;
    if (engine::AudioClipPtr made = generate(name)) keepClip(file, *made, kSoundsVersion);
}

engine::AudioClipPtr Sounds::cached(std::string_view name) {
    if (!has(name)) return nullptr;
    return cachedClip(name, name, kSoundsVersion, [&] { return generate(name); });
}

engine::AudioClipPtr Sounds::get(std::string_view name) {
    // Refusing unlisted names first keeps the slot map from growing beyond names().
    if (!has(name)) return nullptr;
    // One slot per name, so that making a music track does not hold up a click asked for meanwhile.
    struct Slot {
        std::once_flag made;
        engine::AudioClipPtr clip;
    };
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Slot>, std::less<>> slots;
    std::shared_ptr<Slot> slot;
    {
        // Held just for the lookup; the shared pointer keeps the slot usable after the lock is
        // released.
        std::lock_guard lock(mutex);
        auto& s = slots[std::string(name)];
        if (!s) s = std::make_shared<Slot>();
        slot = s;
    }
    // Other callers for the same name wait here until the clip is stored. If making it throws, the
    // flag stays unset and the next caller tries again; a nullptr result is kept.
    std::call_once(slot->made, [&] { slot->clip = cached(name); });
    return slot->clip;
}

}  // namespace game::content
