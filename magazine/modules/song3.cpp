// SPDX-License-Identifier: MIT
// Song 3, a nocturne in D minor at 75 beats a minute (eight ticks a row):
// broken chords on FM keys, a soft lead that swells and fades with vibrato.
#include "songs.h"
#include "synth.h"

namespace compose {

namespace {

enum : int { kKick = 1, kRim, kHat, kBass, kKeys, kFlute, kPadMinor, kPadMajor };
enum : int { kDrums = 0, kBassCh = 1, kChords = 2, kLeadCh = 3 };

const std::vector<DrumHit> kKit = {
    {'k', kKick, 428, -1},
    {'s', kRim, 360, -1},
    {'h', kHat, 214, -1},
    {'H', kHat, 202, 0xC10},
};

int Drums(Pattern& p, std::string_view grid) { return Grid(p, kDrums, grid, kKit); }

struct Bar {
    const char* root;
    bool minor;
    const char* bass;
};

std::string Keys(const Bar (&bars)[4]) {
    std::string out;
    for (const Bar& b : bars) out += BrokenChord(b.root, b.minor) + " ";
    return out;
}

std::string Bass(const Bar (&bars)[4], std::string_view rhythm) {
    std::string out;
    for (const Bar& b : bars) out += BassBar(b.bass, rhythm) + " ";
    return out;
}

constexpr Bar kVerse[4] = {{"D-2", true, "D-1"}, {"A#1", false, "A#1"}, {"F-2", false, "F-1"}, {"C-2", false, "C-1"}};
constexpr Bar kBridge[4] = {{"G-1", true, "G-1"}, {"D-2", true, "D-1"}, {"A#1", false, "A#1"}, {"A-1", false, "A-1"}};

const char* const kDrumLine = "k...h...s...h... k...h.k.s...h.hH k...h...s...h... k...h.k.s.h.sHsH";

} // namespace

Module Song3() {
    Module m;
    m.title = "nubro nocturne";
    m.samples[kKick - 1] = synth::Kick("soft kick", 0.6, 0x7101);
    m.samples[kRim - 1] = synth::Snare("rim", 1.0, 0x7202);
    m.samples[kHat - 1] = synth::HatClosed("hat", 0x7303);
    m.samples[kBass - 1] = synth::PluckBass("round bass", 64, 32, 0.6, 0.0);
    m.samples[kKeys - 1] = synth::FmKeys("e-piano", 1, 1.8, 60);
    m.samples[kFlute - 1] = synth::SoftLead("flute", 0.18, 0.06);
    m.samples[kPadMinor - 1] = synth::ChordPad("pad minor", true, 3, 0.4);
    m.samples[kPadMajor - 1] = synth::ChordPad("pad major", false, 3, 0.4);
    m.samples[kKick - 1].volume = 50;
    m.samples[kRim - 1].volume = 30;
    m.samples[kHat - 1].volume = 22;
    m.samples[kBass - 1].volume = 52;
    m.samples[kKeys - 1].volume = 40;
    m.samples[kFlute - 1].volume = 48;
    m.samples[kPadMinor - 1].volume = 30;
    m.samples[kPadMajor - 1].volume = 30;

    m.patterns.resize(6);
    const char* lead_a1 =
        "F-3*6 E-3*2 D-3*4 A-2*4 | A#2*6 C-3*2 D-3~434/8 | C-3*4 A-2*4 F-2*4 A-2*4 | G-2~434/12 ~601/4";
    const char* lead_a2 =
        "F-3*6 G-3*2 A-3*4 F-3*4 | D-3*6 F-3*2 A#3~434/8 | A-3*4 G-3*4 F-3*4 E-3*4 | E-3~434/12 ~602/4";
    const char* lead_b = "D-3*4 G-3*4 A#3*4 A-3*4 | F-3~434/12 E-3*4 | D-3*4 F-3*4 D-3*4 A#2*4 | C#3~434/8 E-3*4 A-2*4";

    // 0: intro, keys alone, then pads and bass; eight ticks a row at tempo 100.
    {
        Pattern& p = m.patterns[0];
        Effect(p, 0, kDrums, 0xF, 8);
        Effect(p, 0, kBassCh, 0xF, 100);
        ExpectFull(Track(p, kChords, kKeys, Keys(kVerse)), "intro keys");
        ExpectFull(Track(p, kLeadCh, kPadMinor, ".*32 F-1@8~C08 ~A10/4 .*11 C-2@8*16"), "intro pad");
        Track(p, kBassCh, kBass,
              ".*32 " + BassBar("F-1", "R.......F...O...") + " " + BassBar("C-1", "R.......F...O..."));
    }
    // 1, 2: the melody twice, the second time with drums.
    const char* leads[2] = {lead_a1, lead_a2};
    for (int k = 0; k < 2; ++k) {
        Pattern& p = m.patterns[static_cast<size_t>(1 + k)];
        ExpectFull(Track(p, kChords, kKeys, Keys(kVerse)), "verse keys");
        ExpectFull(Track(p, kBassCh, kBass, Bass(kVerse, "R.......F...O...")), "verse bass");
        ExpectFull(Track(p, kLeadCh, kFlute, leads[k]), "verse lead");
        if (k == 1) ExpectFull(Drums(p, kDrumLine), "verse drums");
    }
    // 3: the middle part in G minor, towards A major.
    {
        Pattern& p = m.patterns[3];
        ExpectFull(Track(p, kChords, kKeys, Keys(kBridge)), "bridge keys");
        ExpectFull(Track(p, kBassCh, kBass, Bass(kBridge, "R.....R.F...O.F.")), "bridge bass");
        ExpectFull(Track(p, kLeadCh, kFlute, lead_b), "bridge lead");
        ExpectFull(Drums(p, kDrumLine), "bridge drums");
    }
    // 4: the melody again, an octave of keys higher in the last bar.
    {
        Pattern& p = m.patterns[4];
        ExpectFull(Track(p, kChords, kKeys, Keys(kVerse)), "reprise keys");
        ExpectFull(Track(p, kBassCh, kBass, Bass(kVerse, "R.....R.F...O.F.")), "reprise bass");
        ExpectFull(Track(p, kLeadCh, kFlute, lead_a2), "reprise lead");
        ExpectFull(Drums(p, kDrumLine), "reprise drums");
    }
    // 5: outro on D minor and a last D major, slowing to ten ticks a row and fading out.
    {
        Pattern& p = m.patterns[5];
        ExpectFull(Track(p, kChords, kKeys,
                         BrokenChord("D-2", true) + " " + BrokenChord("A#1", false) + " " + BrokenChord("D-2", false) +
                             " D-2*2 A-2*2 D-3*2 F#3~A02/9 ^"),
                   "outro keys");
        ExpectFull(Track(p, kBassCh, kBass, "D-1*16 A#1*16 D-1*16 D-1*4 ~A01/11 ^"), "outro bass");
        ExpectFull(Track(p, kLeadCh, kFlute, "A-2*8 F-2*8 | F-2*8 D-2*8 | F#2~434/16 | ~601/15 ^"), "outro lead");
        Drums(p, "k...h...s...h... k...h...s...h... k...............");
        Effect(p, 40, kDrums, 0xF, 9);
        Effect(p, 52, kDrums, 0xF, 10);
        // The drums fall silent a row early, and the last row jumps back to
        // the first position: the song plays for as long as its pass lasts.
        Effect(p, 62, kDrums, 0xC, 0);
        Effect(p, 63, kDrums, 0xB, 0);
    }
    m.orders = {0, 1, 2, 3, 4, 5};
    m.restartByte = 127;
    return m;
}

} // namespace compose
