#pragma once
// A small step sequencer for the game's music: songs are parts (an instrument and its notes), the
// notes are written as step patterns, and a song renders to a stereo buffer that loops without a
// seam (note tails and echoes past the end come back in at the start).
#include <string>
#include <string_view>
#include <vector>

#include "game/content/audio/synth.h"

namespace game::content::music {

enum class Voice {
    Sine,
    Triangle,
    Square,    // pulse of Instrument::pulseWidth
    Saw,
    FmBell,    // two-operator FM with a decaying index
    Kick,      // drums ignore the envelope and the note length; pitch 60 is their own tuning
    Snare,
    HiHat,
    OpenHat,
};

struct Instrument {
    Voice voice = Voice::Sine;
    synth::Adsr env;
    float gain = 0.3f;
    float pan = 0;              // -1 left .. 1 right
    float pulseWidth = 0.5f;
    float detuneCents = 0;      // a second oscillator this far up (pitched voices but FM)
    float fmRatio = 3.5f;
    float fmIndex = 2.5f;
    float fmDecay = 0.6f;       // seconds for the index to fall to a third
    float cutoff = 0;           // low-pass in Hz; 0: open
    float cutoffEnv = 0;        // Hz added to the cutoff at full envelope
    float vibratoHz = 0;
    float vibratoCents = 0;
    float echo = 0;             // send to the song's echo
};

struct Note {
    double beat = 0;
    double length = 1;          // beats held
    int pitch = 60;             // MIDI note number
    float velocity = 1;
};

struct Part {
    Instrument instrument;
    std::vector<Note> notes;
};

struct Song {
    std::string name;
    double bpm = 120;
    double beats = 64;          // loop length
    int sampleRate = 44100;
    double echoBeats = 0.75;
    float echoFeedback = 0.35f;
    float echoDamp = 3000;      // low-pass in the echo's feedback, Hz
    std::vector<Part> parts;

    double seconds() const { return beats * 60.0 / bpm; }
};

// MIDI number of a note name such as "C4" (middle C, 60), "F#3", "Bb2"; -1 if it is not one.
int noteNumber(std::string_view name);

// Notes from a step pattern: tokens separated by spaces, one per step of stepBeats, starting at
// startBeat. A note name plays a note, "x" a hit at pitch 60 (drums), "o" a soft hit, "." is a
// rest and "-" holds the previous note one more step. Throws std::invalid_argument on a token it
// does not know, so a typo in a song cannot pass unnoticed.
std::vector<Note> pattern(std::string_view steps, double startBeat, double stepBeats, int transpose = 0,
                          float velocity = 1);
inline void append(std::vector<Note>& to, const std::vector<Note>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Interleaved stereo samples, exactly round(seconds() * sampleRate) frames, peak-normalised to
// `peak`. Wraps everything that sounds past the end back to the start.
std::vector<float> render(const Song& song, float peak = 0.89f);

}  // namespace game::content::music
