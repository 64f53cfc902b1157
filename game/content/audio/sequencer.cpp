#include "game/content/audio/sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace game::content::music {

using synth::kTau;

int noteNumber(std::string_view s) {
    if (s.size() < 2) return -1;
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = char(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int n = kSemitone[letter - 'A'];
    size_t i = 1;
    if (s[i] == '#') {
        ++n;
        ++i;
    } else if (s[i] == 'b') {
        --n;
        ++i;
    }
    if (i >= s.size()) return -1;
    bool negative = false;
    if (s[i] == '-') {
        negative = true;
        ++i;
    }
    if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    int octave = (s[i] - '0') * (negative ? -1 : 1);
    int midi = (octave + 1) * 12 + n;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

std::vector<Note> pattern(std::string_view steps, double startBeat, double stepBeats, int transpose,
                          float velocity) {
    std::vector<Note> notes;
    bool holding = false;  // the last token was a note or a hold, so "-" extends it
    size_t step = 0;
    size_t i = 0;
    while (i < steps.size()) {
        while (i < steps.size() && steps[i] == ' ') ++i;
        if (i >= steps.size()) break;
        size_t j = i;
        while (j < steps.size() && steps[j] != ' ') ++j;
        std::string_view tok = steps.substr(i, j - i);
        i = j;
        const double beat = startBeat + double(step) * stepBeats;
        if (tok == ".") {
            holding = false;
        } else if (tok == "-") {
            if (!holding) throw std::invalid_argument("pattern: '-' without a note to hold");
            notes.back().length += stepBeats;
        } else if (tok == "x" || tok == "o") {
            notes.push_back({beat, stepBeats, 60, velocity * (tok == "x" ? 1.0f : 0.5f)});
            holding = true;
        } else {
            int n = noteNumber(tok);
            if (n < 0) throw std::invalid_argument("pattern: unknown token '" + std::string(tok) + "'");
            notes.push_back({beat, stepBeats, n + transpose, velocity});
            holding = true;
        }
        ++step;
    }
    return notes;
}

namespace {

bool isDrum(Voice v) { return v == Voice::Kick || v == Voice::Snare || v == Voice::HiHat || v == Voice::OpenHat; }

float drumSeconds(Voice v) {
    switch (v) {
    case Voice::Kick: return 0.36f;
    case Voice::Snare: return 0.3f;
    case Voice::HiHat: return 0.09f;
    case Voice::OpenHat: return 0.45f;
    default: return 0;
    }
}

// Adds one note into the stereo mix, wrapping at the loop end. Envelope, vibrato, FM index and
// filter cutoff change slowly, so they are worked out once per block of kBlock samples (the
// envelope is interpolated across the block); only the oscillators run at the full rate.
constexpr size_t kBlock = 16;

// Notes of one part add into a mono buffer; pan and echo send are the part's, applied after.
void renderNote(const Instrument& ins, const Note& note, double secondsPerBeat, int rate, size_t total,
                uint32_t seed, std::vector<float>& out) {
    const bool drum = isDrum(ins.voice);
    const float held = float(note.length * secondsPerBeat);
    const double duration = drum ? drumSeconds(ins.voice) : ins.env.end(held);
    const size_t frames = size_t(std::ceil(duration * rate));
    size_t idx = size_t(std::llround(note.beat * secondsPerBeat * rate)) % total;
    const float amp = ins.gain * note.velocity;

    const float fr = float(rate);
    const double invRate = 1.0 / rate;
    const double hz = synth::midiHz(note.pitch);
    const double baseStep = hz * invRate;
    const double detune = std::exp2(ins.detuneCents / 1200.0);
    const bool second = ins.detuneCents != 0;
    const double tune = hz / synth::midiHz(60);  // drums: pitch relative to their own tuning
    const bool filtered = ins.cutoff > 0;
    const float fmFall = ins.fmDecay > 0 ? float(std::log(3.0) / ins.fmDecay) : 0.0f;
    const float pw = ins.pulseWidth;

    double phase = 0, phase2 = 0.37, modPhase = 0;
    synth::Noise noise(seed);
    synth::OnePole lp1, lp2, hp1, hp2;
    const float hpHz = ins.voice == Voice::Snare ? 1200.0f : 6500.0f;
    hp1.setCutoff(hpHz, fr);
    hp2.copyCoefficients(hp1);
    // Drum decays as per-sample factors.
    const float kickAmpK = std::exp(-1.0f / (0.16f * fr)), kickPitchK = std::exp(-1.0f / (0.03f * fr));
    const float snareBodyK = std::exp(-1.0f / (0.05f * fr)), snareNoiseK = std::exp(-1.0f / (0.09f * fr));
    const float hatK = std::exp(-1.0f / ((ins.voice == Voice::HiHat ? 0.018f : 0.12f) * fr));
    float decayA = 1, decayB = 1;

    float block[kBlock];
    float envNow = drum ? 1.0f : ins.env.at(0, held);
    for (size_t b = 0; b < frames; b += kBlock) {
        const size_t n = std::min(kBlock, frames - b);
        const float t0 = float(double(b) * invRate);
        const float envNext = drum ? 1.0f : ins.env.at(float(double(b + n) * invRate), held);
        double step = baseStep;
        if (ins.vibratoCents != 0 && t0 > 0.12f)  // vibrato joins after the attack, as a player's would
            step *= 1.0 + ins.vibratoCents / 1200.0 * std::numbers::ln2 * synth::sine(ins.vibratoHz * t0);
        const double step2 = step * detune;

        switch (ins.voice) {
        case Voice::Sine:
            for (size_t k = 0; k < n; ++k) {
                float v = synth::sine(phase);
                if (second) v = 0.5f * (v + synth::sine(phase2));
                block[k] = v;
                phase += step;
                phase2 += step2;
            }
            break;
        case Voice::Triangle:
            for (size_t k = 0; k < n; ++k) {
                float v = synth::triangle(phase);
                if (second) v = 0.5f * (v + synth::triangle(phase2));
                block[k] = v;
                phase += step;
                if (phase >= 1) phase -= 1;
                phase2 += step2;
                if (phase2 >= 1) phase2 -= 1;
            }
            break;
        case Voice::Square:
            for (size_t k = 0; k < n; ++k) {
                float v = synth::pulse(phase, step, pw);
                if (second) v = 0.5f * (v + synth::pulse(phase2, step2, pw));
                block[k] = v;
                phase += step;
                if (phase >= 1) phase -= 1;
                phase2 += step2;
                if (phase2 >= 1) phase2 -= 1;
            }
            break;
        case Voice::Saw:
            for (size_t k = 0; k < n; ++k) {
                float v = synth::saw(phase, step);
                if (second) v = 0.5f * (v + synth::saw(phase2, step2));
                block[k] = v;
                phase += step;
                if (phase >= 1) phase -= 1;
                phase2 += step2;
                if (phase2 >= 1) phase2 -= 1;
            }
            break;
        case Voice::FmBell: {
            const float depth = ins.fmIndex * std::exp(-fmFall * t0) / kTau;
            const double modStep = step * ins.fmRatio;
            for (size_t k = 0; k < n; ++k) {
                block[k] = synth::sine(phase + depth * synth::sine(modPhase));
                phase += step;
                modPhase += modStep;
            }
            break;
        }
        case Voice::Kick:
            for (size_t k = 0; k < n; ++k) {
                float v = synth::sine(phase) * decayA;
                if (b + k < size_t(0.004f * fr)) v += 0.4f * noise.white() * (1 - float(b + k) / (0.004f * fr));
                block[k] = v;
                phase += (45.0 + 110.0 * decayB) * tune * invRate;
                decayA *= kickAmpK;
                decayB *= kickPitchK;
            }
            break;
        case Voice::Snare:
            for (size_t k = 0; k < n; ++k) {
                const float body = synth::sine(phase) * decayA;
                const float rattle = hp2.highpass(hp1.highpass(noise.white())) * decayB;
                block[k] = 0.5f * body + 1.1f * rattle;
                phase += 185.0 * tune * invRate;
                decayA *= snareBodyK;
                decayB *= snareNoiseK;
            }
            break;
        case Voice::HiHat:
        case Voice::OpenHat:
            for (size_t k = 0; k < n; ++k) {
                block[k] = hp2.highpass(hp1.highpass(noise.white())) * decayA;
                decayA *= hatK;
            }
            break;
        }
        if (phase >= 1) phase -= std::floor(phase);
        if (phase2 >= 1) phase2 -= std::floor(phase2);
        if (modPhase >= 1) modPhase -= std::floor(modPhase);

        if (filtered) {
            lp1.setCutoff(ins.cutoff + ins.cutoffEnv * envNow, fr);
            lp2.copyCoefficients(lp1);
            for (size_t k = 0; k < n; ++k) block[k] = lp2.lowpass(lp1.lowpass(block[k]));
        }
        const float envStep = (envNext - envNow) * amp / float(n);
        float env = envNow * amp;
        for (size_t k = 0; k < n; ++k) {
            out[idx] += block[k] * env;
            env += envStep;
            if (++idx == total) idx = 0;
        }
        envNow = envNext;
    }
}

// A ping-pong echo run around the loop, added into the interleaved mix. The first pass starts
// from silence; the tail it builds at the end of the loop then feeds a second pass over the
// start, long enough for the feedback to die below the 16-bit floor, so the echoes of the end
// carry into the beginning as they do when the song repeats. Only the last `delay` echo values
// are ever read back, so they live in two small rings. `send` is mono: the first echo comes from
// the left, the next from the right.
void addEcho(const Song& song, size_t total, const std::vector<float>& send, std::vector<float>& mix) {
    const size_t delay = size_t(std::llround(song.echoBeats * 60.0 / song.bpm * song.sampleRate));
    if (delay == 0 || delay >= total) return;
    std::vector<float> ringL(delay, 0.0f), ringR(delay, 0.0f);
    synth::OnePole dampL, dampR;
    dampL.setCutoff(song.echoDamp, float(song.sampleRate));
    dampR.copyCoefficients(dampL);
    const float fb = std::clamp(song.echoFeedback, 0.0f, 0.95f);
    // Delays after which fb^k < 2^-17.
    const double periods = fb > 0 ? std::ceil(std::log(1.0 / 131072.0) / std::log(double(fb))) + 1 : 1;
    const size_t redo = std::min(total, size_t(periods * double(delay)));
    size_t r = 0;  // ring slot of n, which holds the value of n - delay until overwritten
    for (int pass = 0; pass < 2; ++pass) {
        const size_t count = pass == 0 ? total : redo;
        size_t from = total - delay;
        for (size_t n = 0; n < count; ++n) {
            const float l = dampL.lowpass(send[from] + fb * ringR[r]);
            const float rr = dampR.lowpass(fb * ringL[r]);
            ringL[r] = l;
            ringR[r] = rr;
            if (pass == 1 || n >= redo) {  // the start is added once, from the settled pass
                mix[2 * n] += l;
                mix[2 * n + 1] += rr;
            }
            if (++from == total) from = 0;
            if (++r == delay) r = 0;
        }
    }
}

}  // namespace

std::vector<float> render(const Song& song, float peak) {
    const double spb = 60.0 / song.bpm;
    const size_t total = size_t(std::llround(song.seconds() * song.sampleRate));
    if (total == 0) return {};
    std::vector<float> mix(total * 2, 0.0f), send(total, 0.0f);

    std::vector<float> part(total);
    for (size_t index = 0; index < song.parts.size(); ++index) {
        const Part& p = song.parts[index];
        std::fill(part.begin(), part.end(), 0.0f);
        for (size_t k = 0; k < p.notes.size(); ++k) {
            const uint32_t seed = (uint32_t(index) * 0x9e3779b9u) ^ (uint32_t(k) * 0x85ebca6bu) ^ 0x2545f491u;
            renderNote(p.instrument, p.notes[k], spb, song.sampleRate, total, seed | 1u, part);
        }
        const float pan = std::clamp(p.instrument.pan, -1.0f, 1.0f);
        const float gl = std::cos((pan + 1) * float(std::numbers::pi) / 4);
        const float gr = std::sin((pan + 1) * float(std::numbers::pi) / 4);
        const float e = p.instrument.echo;
        for (size_t n = 0; n < total; ++n) {
            mix[2 * n] += part[n] * gl;
            mix[2 * n + 1] += part[n] * gr;
            send[n] += part[n] * e;
        }
    }
    part = {};
    addEcho(song, total, send, mix);

    float m = 0;
    for (float v : mix) m = std::max(m, std::fabs(v));
    const float scale = m > 0 ? peak / m : 0.0f;
    for (float& v : mix) v *= scale;
    return mix;
}

}  // namespace game::content::music
