// SPDX-License-Identifier: MIT
// Song 4, the ending theme under the closing text: C major, 110 beats a
// minute, three patterns that slow down at the end, fade and stop.
#include "songs.h"
#include "synth.h"

namespace compose {

namespace {

enum : int { kKick = 1, kSnare, kHat, kBass, kPadMajor, kPadMinor, kLead };
enum : int { kDrums = 0, kBassCh = 1, kChords = 2, kLeadCh = 3 };

const std::vector<DrumHit> kKit = {
    {'k', kKick, 428, -1},
    {'s', kSnare, 428, -1},
    {'h', kHat, 214, -1},
    {'g', kSnare, 428, 0xC18},
};

int Drums(Pattern& p, std::string_view grid) { return Grid(p, kDrums, grid, kKit); }

const char* const kPads = "C-2@5*16 A-1@6*16 F-1@5*16 G-1@5*16";

std::string BassLine() {
    return BassBar("C-1", "R.....R.O...R.F.") + " " + BassBar("A-1", "R.....R.O...R.F.") + " " +
           BassBar("F-1", "R.....R.O...R.F.") + " " + BassBar("G-1", "R.....R.O...R.F.");
}

} // namespace

Module Song4() {
    Module m;
    m.title = "nubro farewell";
    m.samples[kKick - 1] = synth::Kick("kick", 0.8, 0x4101);
    m.samples[kSnare - 1] = synth::Snare("snare", 0.8, 0x4202);
    m.samples[kHat - 1] = synth::HatClosed("hat", 0x4303);
    m.samples[kBass - 1] = synth::PluckBass("bass", 64, 24, 0.8, 0.2);
    m.samples[kPadMajor - 1] = synth::ChordPad("pad major", false, 4, 0.5);
    m.samples[kPadMinor - 1] = synth::ChordPad("pad minor", true, 4, 0.5);
    m.samples[kLead - 1] = synth::PulseLead("lead", 64, 8, 0.3, 0.5);
    m.samples[kKick - 1].volume = 54;
    m.samples[kSnare - 1].volume = 40;
    m.samples[kHat - 1].volume = 26;
    m.samples[kBass - 1].volume = 52;
    m.samples[kPadMajor - 1].volume = 34;
    m.samples[kPadMinor - 1].volume = 34;
    m.samples[kLead - 1].volume = 44;

    m.patterns.resize(3);
    // 0: pads swell in, bass and drums join; the melody starts in the third bar.
    {
        Pattern& p = m.patterns[0];
        Effect(p, 0, kDrums, 0xF, 6);
        Effect(p, 0, kBassCh, 0xF, 110);
        ExpectFull(Track(p, kChords, 0, std::string("C-2@5~C10 ~A10/3 .*12 ") + (kPads + 9)), "intro pads");
        Track(p, kBassCh, kBass,
              ".*16 " + BassBar("A-1", "R.....R.O...R.F.") + " " + BassBar("F-1", "R.....R.O...R.F.") + " " +
                  BassBar("G-1", "R.....R.O...R.F."));
        ExpectFull(Drums(p, "................ k.......k....... k...s...k...s... k...s...k.s.sgsg"), "intro drums");
        ExpectFull(Track(p, kLeadCh, kLead, ".*32 A-2*4 C-3*4 F-3*8 | D-3*4 B-2*4 G-2~444/8"), "intro lead");
    }
    // 1: the melody.
    {
        Pattern& p = m.patterns[1];
        ExpectFull(Track(p, kChords, 0, kPads), "theme pads");
        ExpectFull(Track(p, kBassCh, kBass, BassLine()), "theme bass");
        ExpectFull(Drums(p, "k.h.s.h.k.h.s.h. k.h.s.h.k.h.s.h. k.h.s.h.k.h.s.h. k.h.s.h.k.hsgsgs"), "theme drums");
        ExpectFull(Track(p, kLeadCh, kLead,
                         "E-3*6 D-3*2 C-3*4 E-3*4 | A-3*8 G-3*4 E-3*4 | F-3*6 E-3*2 D-3*4 C-3*4 | D-3~444/12 G-2*4"),
                   "theme lead");
    }
    // 2: F, G and home to C; slower from bar three on, faded, then silent
    // and back to the start.
    {
        Pattern& p = m.patterns[2];
        ExpectFull(Track(p, kChords, 0, "F-1@5*16 G-1@5*16 C-2@5*16 C-2@5*4 ~A01/11 ^"), "last pads");
        ExpectFull(Track(p, kBassCh, kBass,
                         BassBar("F-1", "R.....R.O...R.F.") + " " + BassBar("G-1", "R.....R.O...R.F.") +
                             " C-1*16 C-1*4 ~A01/11 ^"),
                   "last bass");
        Drums(p, "k.h.s.h.k.h.s.h. k.h.s.h.k.h.s.s. k.......");
        Effect(p, 40, kDrums, 0xF, 7);
        Effect(p, 52, kDrums, 0xF, 9);
        // The drums fall silent a row early, and the last row jumps back to
        // the first position: the song plays for as long as its pass lasts.
        Effect(p, 62, kDrums, 0xC, 0);
        Effect(p, 63, kDrums, 0xB, 0);
        ExpectFull(Track(p, kLeadCh, kLead,
                         "A-3*6 G-3*2 F-3*4 A-3*4 | G-3*4 F-3*4 E-3*4 D-3*4 | E-3~444/16 | C-3~444/4 ~601/11 ^"),
                   "last lead");
    }
    m.orders = {0, 1, 2};
    m.restartByte = 127;
    return m;
}

} // namespace compose
