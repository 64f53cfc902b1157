/*
 * Checks the music code from text to sound: note names become MIDI numbers, pattern strings become
 * timed notes, envelopes shape their level, and render() mixes a song into interleaved stereo
 * samples. The rendering tests build a one-note song with oneNote() and measure the level in time
 * windows with rms(), so a note that is early, late or cut off shows up as sound or silence in the
 * wrong window.
 */
#include "game/content/audio/sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/spectrum.h"

namespace {

using namespace game::content::music;

TEST(Sequencer, NoteNamesFollowMidiNumbering) {
    struct Case { const char* name; int midi; };
    // The number is 12 * (octave + 1) plus the semitone: F#3 is 48 + 6 = 54. C44 would come to
    // 540, far above 127, and yields -1 like a malformed name.
    for (Case c : {Case{"C4", 60}, Case{"A4", 69}, Case{"F#3", 54}, Case{"Bb2", 46}, Case{"C-1", 0},
                   Case{"G9", 127}, Case{"a4", 69}, Case{"H4", -1}, Case{"C", -1}, Case{"C#", -1},
                   Case{"C44", -1}}) {
        EXPECT_EQ(noteNumber(c.name), c.midi) << c.name;
    }
}

TEST(Sequencer, PatternsPlaceHoldAndRestSteps) {
    // Starts at beat 8 in half-beat steps, 12 semitones up. E4 is the fourth step, so it falls at
    // 8 + 3 * 0.5 = 9.5 with pitch 64 + 12 = 76.
    auto n = pattern("C4 - . E4 x o - .", 8, 0.5, 12, 0.8f);
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].pitch, 72);
    EXPECT_DOUBLE_EQ(n[0].beat, 8.0);
    EXPECT_DOUBLE_EQ(n[0].length, 1.0);  // held one extra step
    EXPECT_DOUBLE_EQ(n[1].beat, 9.5);
    EXPECT_EQ(n[1].pitch, 76);
    EXPECT_EQ(n[2].pitch, 60);  // drum hits are not transposed
    EXPECT_FLOAT_EQ(n[2].velocity, 0.8f);
    EXPECT_FLOAT_EQ(n[3].velocity, 0.4f);
    EXPECT_DOUBLE_EQ(n[3].length, 1.0);
    EXPECT_THROW(pattern("C4 Q4", 0, 1), std::invalid_argument);
    // A hold needs a sounding note before it; after a rest there is nothing to lengthen.
    EXPECT_THROW(pattern(". -", 0, 1), std::invalid_argument);
}

TEST(Sequencer, EnvelopeRisesDecaysHoldsAndReleases) {
    game::content::synth::Adsr e{0.1f, 0.2f, 0.5f, 0.4f};
    EXPECT_FLOAT_EQ(e.at(0.05f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(e.at(0.1f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(e.at(0.2f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(e.at(0.8f, 1.0f), 0.5f);
    // The release falls with the square of the time left: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_NEAR(e.at(1.2f, 1.0f), 0.125f, 1e-5f);  // half way through the (curved) release
    EXPECT_NEAR(e.at(1.4f, 1.0f), 0.0f, 1e-5f);
    EXPECT_EQ(e.at(1.5f, 1.0f), 0.0f);
    // Let go during the attack: the release starts from where the level was.
    EXPECT_NEAR(e.at(0.05f + 0.2f, 0.05f), 0.5f * 0.25f, 1e-5f);
}

Song oneNote(double beat, double length, Voice v = Voice::Sine) {
    Song s;
    s.bpm = 120;
    s.beats = 8;  // 4 s
    Part p;
    p.instrument.voice = v;
    // Full sustain keeps the level steady, and the 0.05 s release sets how soon after a note
    // silence can be expected.
    p.instrument.env = {0.01f, 0.01f, 1.0f, 0.05f};
    p.notes.push_back({beat, length, 69, 1});
    s.parts.push_back(p);
    return s;
}

float rms(const std::vector<float>& st, double from, double to, int rate = 44100) {
    double sum = 0;
    size_t a = size_t(from * rate), b = size_t(to * rate);
    // Reads the left channel only. The window must not be empty and must lie inside the buffer, as
    // neither is checked.
    for (size_t i = a; i < b; ++i) sum += double(st[2 * i]) * st[2 * i];
    return float(std::sqrt(sum / double(b - a)));
}

TEST(Sequencer, NotesSoundAtTheirBeatAndPitch) {
    auto out = render(oneNote(2, 2));  // beats 2..4 = 1 s .. 2 s
    ASSERT_EQ(out.size(), size_t(4 * 44100 * 2));
    EXPECT_LT(rms(out, 0.0, 0.95), 1e-6f);
    EXPECT_GT(rms(out, 1.1, 1.9), 0.3f);
    EXPECT_LT(rms(out, 2.1, 4.0), 1e-6f);
    std::vector<float> mono(1024), spec(512);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = out[2 * (size_t(1.2 * 44100) + i)];
    engine::SpectrumAnalyzer a;
    ASSERT_TRUE(a.compute(mono, engine::FFTWindow::Hanning, spec));
    auto bin = std::max_element(spec.begin(), spec.end()) - spec.begin();
    // A bin is about 43 Hz wide, so 440 Hz falls between bins 10 and 11 and the peak can only be
    // right to within one bin.
    EXPECT_NEAR(double(bin) * 44100 / 1024, 440, 44100.0 / 1024);
}

// What sounds past the end of the loop comes back in at its start, so the loop has no gap and no
// cut-off tail.
TEST(Sequencer, TailsPastTheEndWrapToTheStart) {
    auto out = render(oneNote(7.5, 1.0));  // 3.75 s .. 4.25 s of a 4 s loop
    EXPECT_GT(rms(out, 3.8, 3.99), 0.3f);
    EXPECT_GT(rms(out, 0.0, 0.2), 0.3f);
    // The wrapped part ends at 0.25 s and its release at 0.3 s, so the loop is silent from there
    // until the note starts.
    EXPECT_LT(rms(out, 0.35, 3.7), 1e-6f);
    auto drums = render(oneNote(7.9, 0.1, Voice::Kick));
    EXPECT_GT(rms(drums, 0.0, 0.1), 0.05f);
}

TEST(Sequencer, PanPutsAPartOnOneSide) {
    Song s = oneNote(0, 4);
    s.parts[0].instrument.pan = -1;
    auto out = render(s);
    float l = 0, r = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        l = std::max(l, std::fabs(out[2 * i]));
        r = std::max(r, std::fabs(out[2 * i + 1]));
    }
    EXPECT_NEAR(l, 0.89f, 1e-4f);  // normalised to the peak asked for
    EXPECT_LT(r, 1e-4f);
}

}  // namespace
