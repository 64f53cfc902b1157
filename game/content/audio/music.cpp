/*
 * Composes three pieces in code: each builder sets tempo, length and echo, fills one Part per
 * instrument with notes, and returns the finished Song by value. Positions are counted in beats
 * from the start of the piece. Chord tables drive the harmony parts through `tones`, while
 * melodies and drums are written as pattern texts, one per bar. Nothing here checks that the parts
 * fill the length in `s.beats`, so tables, bar lists and ranges have to be kept in step by hand.
 */
#include "game/content/audio/music.h"

#include <stdexcept>
#include <string>

namespace game::content::music {

namespace {

constexpr double kBar = 4;  // beats per bar; every track is in 4/4

// Only the pitches are kept, so the start and step given to `pattern` don't matter. The order of
// the text is preserved, and arpeggio() indexes into it.
std::vector<int> tones(std::string_view names) {
    std::vector<int> out;
    for (const Note& n : pattern(names, 0, 1)) out.push_back(n.pitch);
    return out;
}

// Every tone of a chord, held together.
void hold(Part& p, const std::vector<int>& chord, double beat, double length, float velocity = 1) {
    for (int t : chord) p.notes.push_back({beat, length, t, velocity});
}

// Chord tones one after another in the given order; the first of every `accentEvery` steps is
// played louder, which keeps a long arpeggio from sounding mechanical.
void arpeggio(Part& p, const std::vector<int>& chord, const std::vector<int>& order, double beat, double step,
              int steps, int transpose, float velocity, int accentEvery) {
    for (int i = 0; i < steps; ++i) {
        // Both lookups wrap. A three-tone chord with index 3 starts over at tone 0, so the menu's
        // "A3 C#4 E4" plays A3 in place of a fourth tone. An empty chord or order would make the
        // modulo divide by zero.
        int tone = chord[size_t(order[size_t(i) % order.size()]) % chord.size()];
        // With velocity 1 and accentEvery 4, steps 0, 4 and 8 get 1.0 and those between get 0.72.
        // An accentEvery of 0 skips the modulo and leaves each step at 0.72.
        float v = (accentEvery > 0 && i % accentEvery == 0) ? velocity : velocity * 0.72f;
        p.notes.push_back({beat + i * step, step * 0.9, tone + transpose, v});
    }
}

// A rhythm ("x - . x") played with every tone of a chord.
void hits(Part& p, std::string_view rhythm, const std::vector<int>& chord, double beat, double step,
          float velocity = 1) {
    // The rhythm gives start, length and loudness only; the pitch it yields is dropped and
    // replaced by each chord tone in turn.
    for (const Note& n : pattern(rhythm, beat, step, 0, velocity))
        for (int t : chord) p.notes.push_back({n.beat, n.length, t, n.velocity});
}

// One pattern string per bar, from startBeat.
void bars(Part& p, std::initializer_list<std::string_view> perBar, double startBeat, double step,
          int transpose = 0, float velocity = 1) {
    double beat = startBeat;
    for (auto b : perBar) {
        append(p.notes, pattern(b, beat, step, transpose, velocity));
        // Moves on by a whole bar whatever the text held, so at step 0.5 a bar needs eight
        // entries; a longer text would overlap the next bar.
        beat += kBar;
    }
}

// The same one-bar pattern for bars [from, to) (0-based).
void repeatBar(Part& p, std::string_view bar, int from, int to, double step, float velocity = 1) {
    for (int b = from; b < to; ++b) append(p.notes, pattern(bar, b * kBar, step, 0, velocity));
}

Instrument drum(Voice v, float gain, float pan = 0) {
    Instrument i;
    i.voice = v;
    i.gain = gain;
    i.pan = pan;
    return i;
}

}  // namespace

// ---------------------------------------------------------------- menu

Song menuSong() {
    Song s;
    s.name = "music_menu";
    s.bpm = 88;
    // Sixteen bars are 64 beats, about 43.6 seconds at 88 beats per minute.
    s.beats = 16 * kBar;
    s.echoBeats = 0.75;
    s.echoFeedback = 0.42f;
    s.echoDamp = 2200;

    // Two-bar chords, then a second phrase that climbs towards the dominant before the loop
    // resolves back home.
    struct Span { const char* voicing; int bars; };
    // The bar counts add up to 16 and have to match `s.beats`, because the loop below places each
    // chord right after the one before.
    const Span harmony[] = {{"D3 F#3 A3 C#4", 2}, {"B2 D3 F#3 A3", 2}, {"G2 D3 F#3 B3", 2}, {"A2 D3 E3 A3", 1},
                            {"A2 C#3 E3 A3", 1},  {"E3 G3 B3 D4", 2},  {"F#3 A3 C#4 E4", 2}, {"G3 B3 D4 F#4", 2},
                            {"A3 C#4 E4", 1},     {"A3 C#4 E4 G4", 1}};

    Part pad;
    pad.instrument.voice = Voice::Triangle;  // soft without a filter, which long chords would pay for
    pad.instrument.detuneCents = 9;
    pad.instrument.env = {0.9f, 0.6f, 0.8f, 1.4f};
    pad.instrument.gain = 0.1f;
    pad.instrument.echo = 0.15f;

    Part bells;
    bells.instrument.voice = Voice::FmBell;
    bells.instrument.fmRatio = 3.5f;
    bells.instrument.fmIndex = 1.8f;
    bells.instrument.fmDecay = 0.5f;
    bells.instrument.env = {0.002f, 1.1f, 0.0f, 0.3f};
    bells.instrument.gain = 0.11f;
    bells.instrument.pan = 0.35f;
    bells.instrument.echo = 0.45f;

    double beat = 0;
    for (const Span& h : harmony) {
        auto chord = tones(h.voicing);
        // Ends a quarter beat early: a two-bar chord lasts 7.75 of its 8 beats, so it is let go
        // before the next one starts.
        hold(pad, chord, beat, h.bars * kBar - 0.25);
        // Eight half-beat steps make one bar, so the eight-entry order runs once per bar. The 24
        // semitones put the bells two octaves above the pad: D3 becomes D5.
        arpeggio(bells, chord, {0, 1, 2, 3, 1, 2, 3, 2}, beat, 0.5, h.bars * 8, 24, 1.0f, 4);
        beat += h.bars * kBar;
    }

    Part bass;
    bass.instrument.voice = Voice::Triangle;
    bass.instrument.cutoff = 500;
    bass.instrument.env = {0.01f, 0.4f, 0.7f, 0.25f};
    bass.instrument.gain = 0.42f;
    // Sixteen texts for bars 0 to 15, each opening on the root of the chord that `harmony` has at
    // that place; a change there needs the matching bar changed here.
    bars(bass,
         {"D2 - - - - - A1 -", "D2 - - - - - C#2 -", "B1 - - - - - F#1 -", "B1 - - - - - A1 -",
          "G1 - - - - - D2 -", "G1 - - - - - F#1 -", "A1 - - - - - E2 -", "A1 - - - E2 - C#2 -",
          "E2 - - - - - B1 -", "E2 - - - - - D2 -", "F#2 - - - - - C#2 -", "F#2 - - - - - E2 -",
          "G1 - - - - - D2 -", "G1 - - - B1 - D2 -", "A1 - - - - - E2 -", "A1 - - - G1 - C#2 -"},
         0, 0.5);

    Part lead;
    lead.instrument.voice = Voice::Triangle;
    lead.instrument.detuneCents = 5;
    lead.instrument.cutoff = 2600;
    lead.instrument.env = {0.05f, 0.3f, 0.75f, 0.4f};
    lead.instrument.vibratoHz = 5;
    lead.instrument.vibratoCents = 14;
    lead.instrument.gain = 0.24f;
    lead.instrument.pan = -0.15f;
    lead.instrument.echo = 0.3f;
    // The melody waits four bars; its twelve texts then fill bars 4 to 15 and end with the piece.
    bars(lead,
         {"G4 - B4 - D5 - F#5 -", "E5 - - - D5 - B4 -", "D5 - - - E5 - C#5 -", "A4 - - - - - . .",
          "B4 - - - A4 - G4 -", "F#4 - - - E4 - - -", "C#5 - - - B4 - A4 -", "A4 - - - - - E4 -",
          "D5 - - - C#5 - B4 -", "F#4 - - - G4 - A4 -", "E5 - - - C#5 - D5 -", "E5 - - - - - . ."},
         4 * kBar, 0.5);

    Part kick{drum(Voice::Kick, 0.45f), {}};
    repeatBar(kick, "x . . . . x . .", 4, 16, 0.5);
    Part hats{drum(Voice::HiHat, 0.07f, 0.3f), {}};
    repeatBar(hats, "o x o x o x o x", 4, 16, 0.5);
    Part shimmer{drum(Voice::OpenHat, 0.05f, -0.3f), {}};
    // One hit on the last half beat of bars 5, 7, 9, 11, 13 and 15; for bar 5 that is beat 23.5.
    for (int b = 5; b < 16; b += 2) append(shimmer.notes, pattern("x", b * kBar + 3.5, 0.5));

    s.parts = {pad, bells, bass, lead, kick, hats, shimmer};
    return s;
}

// ---------------------------------------------------------------- battle

Song battleSong() {
    Song s;
    s.name = "music_battle";
    s.bpm = 144;
    // 32 bars are 128 beats, about 53.3 seconds at 144 beats per minute, and match four sections
    // of eight bars.
    s.beats = 32 * kBar;
    s.echoBeats = 0.75;
    s.echoFeedback = 0.3f;
    s.echoDamp = 3500;

    struct Harmony { const char* root; const char* voicing; };
    // The root feeds the bass and the voicing the upper parts. They are kept apart because the
    // lowest chord tone is often not the root: F1 sits under "A3 C4 F4".
    const Harmony sectionA[8] = {{"A1", "A3 C4 E4"}, {"F1", "A3 C4 F4"}, {"C2", "G3 C4 E4"}, {"G1", "G3 B3 D4"},
                                 {"A1", "A3 C4 E4"}, {"F1", "A3 C4 F4"}, {"G1", "G3 B3 D4"}, {"E1", "G#3 B3 E4"}};
    const Harmony sectionB[8] = {{"D2", "A3 D4 F4"}, {"A1", "A3 C4 E4"}, {"F1", "A3 C4 F4"}, {"E1", "G#3 B3 E4"},
                                 {"D2", "A3 D4 F4"}, {"A1", "A3 C4 E4"}, {"B1", "B3 D4 F4"}, {"E1", "G#3 B3 E4"}};
    // Groove (A), first theme (B), second theme (A), first theme with the arpeggio on top (B).
    const Harmony* sections[4] = {sectionA, sectionB, sectionA, sectionB};

    Part bass;
    bass.instrument.voice = Voice::Saw;
    bass.instrument.detuneCents = 7;
    bass.instrument.cutoff = 380;
    bass.instrument.cutoffEnv = 1400;
    bass.instrument.env = {0.003f, 0.16f, 0.35f, 0.06f};
    bass.instrument.gain = 0.3f;

    Part stabs;
    stabs.instrument.voice = Voice::Saw;  // three notes a hit already make it wide: one oscillator each
    stabs.instrument.cutoff = 1200;
    stabs.instrument.cutoffEnv = 2200;
    stabs.instrument.env = {0.005f, 0.25f, 0.4f, 0.12f};
    stabs.instrument.gain = 0.075f;
    stabs.instrument.pan = 0.25f;
    stabs.instrument.echo = 0.18f;

    Part arp;
    arp.instrument.voice = Voice::Square;
    arp.instrument.pulseWidth = 0.5f;
    arp.instrument.cutoff = 3200;
    arp.instrument.env = {0.002f, 0.1f, 0.4f, 0.05f};
    arp.instrument.gain = 0.06f;
    arp.instrument.pan = -0.45f;
    arp.instrument.echo = 0.3f;

    for (int sec = 0; sec < 4; ++sec)
        for (int b = 0; b < 8; ++b) {
            const double beat = (sec * 8 + b) * kBar;
            const Harmony& h = sections[sec][b];
            const int root = noteNumber(h.root);
            const auto chord = tones(h.voicing);
            // Octave-pumping eighths with the last one leaning into the next bar.
            const int line[8] = {0, 0, 12, 0, 0, 12, 0, 7};
            // Offsets are semitones above the root: for A1 the bar runs A1 A1 A2 A1 A1 A2 A1 E2.
            // Each note stops 0.08 beats before the next, and the ones off the beat are softer.
            for (int i = 0; i < 8; ++i)
                bass.notes.push_back({beat + i * 0.5, 0.42, root + line[i], i % 2 == 0 ? 1.0f : 0.8f});
            hits(stabs, "x - . x - . x .", chord, beat, 0.5);
            // Sixteen quarter-beat steps fill the bar. The order stays within 0 to 2 because these
            // voicings have three tones, and the 12 lifts them an octave above the stabs.
            if (sec == 3) arpeggio(arp, chord, {0, 1, 2, 1}, beat, 0.25, 16, 12, 1.0f, 4);
        }

    Part lead;
    lead.instrument.voice = Voice::Square;
    lead.instrument.pulseWidth = 0.25f;
    lead.instrument.cutoff = 4200;
    lead.instrument.env = {0.01f, 0.15f, 0.7f, 0.12f};
    lead.instrument.vibratoHz = 5.5f;
    lead.instrument.vibratoCents = 16;
    lead.instrument.gain = 0.15f;
    lead.instrument.echo = 0.22f;
    const std::initializer_list<std::string_view> themeB = {
        "F5 - - - E5 - D5 -", "E5 - - - C5 - A4 -", "F5 - E5 - D5 - C5 -", "B4 - G#4 - B4 - E5 -",
        "D5 - F5 - A5 - F5 -", "E5 - - - - - C5 -", "D5 - C5 - B4 - D5 -", "E5 - - - - - - -"};
    const std::initializer_list<std::string_view> themeA = {
        "A4 - C5 - E5 - D5 C5", "A4 - - - F4 - G4 A4", "G4 - E4 - G4 - C5 -", "B4 - - - D5 - B4 -",
        "A4 - C5 - E5 - A5 -", "G5 - F5 - E5 - D5 -", "D5 - E5 - F5 - D5 -", "E5 - - - G#4 - B4 -"};
    // No melody in the first eight bars. Each theme has eight texts, so the three calls fill bars
    // 8 to 31 without a gap or overlap.
    bars(lead, themeB, 8 * kBar, 0.5);
    bars(lead, themeA, 16 * kBar, 0.5);
    bars(lead, themeB, 24 * kBar, 0.5, 12, 0.85f);  // the last pass an octave up

    Part kick{drum(Voice::Kick, 0.55f), {}};
    repeatBar(kick, "x . x . x . x .", 0, 32, 0.5);
    Part snare{drum(Voice::Snare, 0.32f, 0.1f), {}};
    Part hats{drum(Voice::HiHat, 0.1f, -0.25f), {}};
    Part open{drum(Voice::OpenHat, 0.07f, -0.25f), {}};
    for (int b = 0; b < 32; ++b) {
        const bool fill = b % 8 == 7;
        append(snare.notes, pattern(fill ? ". . x . . . x x" : ". . x . . . x .", b * kBar, 0.5));
        // Four quarter-beat entries over the bar's last beat, added on top of the two snare hits
        // already placed at beats 3 and 3.5.
        if (fill) append(snare.notes, pattern("o x o x", b * kBar + 3, 0.25));
        append(hats.notes, pattern("o x o x o x o .", b * kBar, 0.5));
        // Lands in the half beat that the hat pattern leaves empty, in every second bar; fill bars
        // are left out, which gives three a section.
        if (b % 2 == 1 && !fill) append(open.notes, pattern("x", b * kBar + 3.5, 0.5));
    }

    s.parts = {bass, stabs, arp, lead, kick, snare, hats, open};
    return s;
}

// ---------------------------------------------------------------- arcade

Song arcadeSong() {
    Song s;
    s.name = "music_arcade";
    s.bpm = 160;
    s.beats = 32 * kBar;
    s.echoBeats = 0.5;
    s.echoFeedback = 0.25f;
    s.echoDamp = 5000;

    const char* A[8] = {"C4 E4 G4 C5", "G3 B3 D4 G4", "A3 C4 E4 A4", "F3 A3 C4 F4",
                        "C4 E4 G4 C5", "G3 B3 D4 G4", "F3 A3 C4 F4", "G3 B3 D4 G4"};
    const char* B[8] = {"A3 C4 E4 A4", "E3 G3 B3 E4", "F3 A3 C4 F4", "C4 E4 G4 C5",
                        "D4 F4 A4 D5", "G3 B3 D4 G4", "E3 G#3 B3 E4", "G3 B3 D4 G4"};
    const char** sections[4] = {A, A, B, A};

    Part arp;
    arp.instrument.voice = Voice::Square;
    arp.instrument.pulseWidth = 0.5f;
    arp.instrument.env = {0.001f, 0.06f, 0.5f, 0.03f};
    arp.instrument.gain = 0.07f;
    arp.instrument.pan = -0.3f;
    arp.instrument.echo = 0.2f;

    Part bass;
    bass.instrument.voice = Voice::Triangle;
    bass.instrument.env = {0.002f, 0.1f, 0.8f, 0.04f};
    bass.instrument.gain = 0.4f;

    for (int sec = 0; sec < 4; ++sec)
        for (int b = 0; b < 8; ++b) {
            const double beat = (sec * 8 + b) * kBar;
            const auto chord = tones(sections[sec][b]);
            arpeggio(arp, chord, {0, 1, 2, 3, 1, 2, 3, 2, 0, 1, 2, 3, 2, 1, 2, 1}, beat, 0.25, 16, 0, 1.0f, 4);
            // The bass starts from the lowest chord tone, an octave down, or two octaves when its
            // number is 60 or higher: 57 becomes 45, and 62 becomes 38.
            const int root = chord[0] - 12 - (chord[0] >= 60 ? 12 : 0);
            // Since -1 marks a rest, this line can't hold an offset below the root. Five of the
            // eight half beats sound, at 0, 1, 1.5, 2.5 and 3.
            const int line[8] = {0, -1, 12, 0, -1, 0, 12, -1};  // -1: rest
            for (int i = 0; i < 8; ++i)
                if (line[i] >= 0) bass.notes.push_back({beat + i * 0.5, 0.4, root + line[i], 1.0f});
        }

    Part lead;
    lead.instrument.voice = Voice::Square;
    lead.instrument.pulseWidth = 0.125f;
    lead.instrument.env = {0.004f, 0.12f, 0.65f, 0.08f};
    lead.instrument.vibratoHz = 6;
    lead.instrument.vibratoCents = 10;
    lead.instrument.gain = 0.13f;
    lead.instrument.pan = 0.2f;
    lead.instrument.echo = 0.25f;
    const std::initializer_list<std::string_view> themeA = {
        "E5 - G5 - C6 - G5 -", "D5 - G5 - B5 - - -", "C5 - E5 - A5 - G5 -", "F5 - A5 - C6 - A5 -",
        "G5 - E5 - C5 - E5 -", "D5 - - - B4 - D5 -", "C5 - A4 - C5 - F5 -", "D5 - B4 - G4 - - -"};
    // Same as themeA up to the last two bars; the final one climbs to G5 and leads into the A5
    // that opens themeB.
    const std::initializer_list<std::string_view> themeA2 = {
        "E5 - G5 - C6 - G5 -", "D5 - G5 - B5 - - -", "C5 - E5 - A5 - G5 -", "F5 - A5 - C6 - A5 -",
        "G5 - E5 - C5 - E5 -", "D5 - - - B4 - D5 -", "A5 - G5 - F5 - E5 -", "D5 - E5 - F5 - G5 -"};
    const std::initializer_list<std::string_view> themeB = {
        "A5 - - - E5 - A5 -", "G5 - - - E5 - B4 -", "C6 - - - A5 - F5 -", "G5 - E5 - C5 - - -",
        "D5 - F5 - A5 - F5 -", "G5 - F5 - E5 - D5 -", "G#5 - - - E5 - B4 -", "D5 - G5 - B5 - D6 -"};
    // Eight bars each, in step with `sections`: A, A, B, A. Moving a theme without its chords
    // would put the melody over the wrong harmony.
    bars(lead, themeA, 0, 0.5);
    bars(lead, themeA2, 8 * kBar, 0.5);
    bars(lead, themeB, 16 * kBar, 0.5);
    bars(lead, themeA, 24 * kBar, 0.5);

    Part kick{drum(Voice::Kick, 0.5f), {}};
    repeatBar(kick, "x . . . x . x .", 0, 32, 0.5);
    Part snare{drum(Voice::Snare, 0.26f), {}};
    repeatBar(snare, ". . x . . . x .", 0, 32, 0.5);
    Part hats{drum(Voice::HiHat, 0.09f, 0.3f), {}};
    repeatBar(hats, "x o x o x o x o", 0, 32, 0.5);

    s.parts = {arp, bass, lead, kick, snare, hats};
    return s;
}

}  // namespace game::content::music
