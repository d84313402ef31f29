// SPDX-License-Identifier: MIT
// Song 1, the main theme: A minor, 120 beats a minute, four bars a pattern.
// Intro, verse, chorus, fill, verse, bridge with arpeggio chords, chip solo,
// chorus, final chorus and an outro that slows down, fades and stops.
#include "songs.h"
#include "synth.h"

namespace compose {

namespace {

enum : int { kKick = 1, kSnare, kHat, kOpenHat, kCrash, kBass, kPadMajor, kPadMinor, kLead, kChip, kTom };
enum : int { kDrums = 0, kBassCh = 1, kChords = 2, kLeadCh = 3 };

const std::vector<DrumHit> kKit = {
    {'k', kKick, 428, -1}, {'s', kSnare, 428, -1},   {'g', kSnare, 428, 0x904},
    {'h', kHat, 214, -1},  {'o', kOpenHat, 214, -1}, {'c', kCrash, 214, -1},
    {'t', kTom, 320, -1},  {'m', kTom, 404, -1},     {'l', kTom, 508, -1},
};

int Drums(Pattern& p, std::string_view grid) { return Grid(p, kDrums, grid, kKit); }

// Pads: one chord a bar.
std::string Pads(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    std::string out;
    for (std::string_view chord : {a, b, c, d}) {
        out += std::string(chord) + "*16 ";
    }
    return out;
}

std::string VersePads() { return Pads("A-1@8", "F-1@7", "C-2@7", "G-1@7"); }
std::string ChorusPads() { return Pads("F-1@7", "G-1@7", "E-1@8", "A-1@8"); }

std::string VerseBass() {
    return BassBar("A-1", "R..R..R.O..R.RF.") + " " + BassBar("F-1", "R..R..R.O..R.RF.") + " " +
           BassBar("C-1", "R..R..R.O..R.RF.") + " " + BassBar("G-1", "R..R..R.O..R.R7.");
}

std::string ChorusBass() {
    return BassBar("F-1", "R.R.R.R.O.R.R.F.") + " " + BassBar("G-1", "R.R.R.R.O.R.R.F.") + " " +
           BassBar("E-1", "R.R.R.R.O.R.R.F.") + " " + BassBar("A-1", "R.R.R.R.O.R.OdR.");
}

} // namespace

Module Song1() {
    Module m;
    m.title = "nubro main theme";
    m.samples[kKick - 1] = synth::Kick("kick", 1.0, 0x1234);
    m.samples[kSnare - 1] = synth::Snare("snare", 0.6, 0x2345);
    m.samples[kHat - 1] = synth::HatClosed("closed hat", 0x3456);
    m.samples[kOpenHat - 1] = synth::HatOpen("open hat", 0x4567);
    m.samples[kCrash - 1] = synth::Crash("crash", 1.2, 0x5678);
    m.samples[kBass - 1] = synth::PluckBass("bass", 64, 24, 1.0, 0.3);
    m.samples[kPadMajor - 1] = synth::ChordPad("pad major", false, 5, 0.55);
    m.samples[kPadMinor - 1] = synth::ChordPad("pad minor", true, 5, 0.55);
    m.samples[kLead - 1] = synth::PulseLead("lead", 64, 10, 0.18, 0.45);
    m.samples[kChip - 1] = synth::ChipSquare("chip", 0.25);
    m.samples[kTom - 1] = synth::Tom("tom");
    m.samples[kKick - 1].volume = 60;
    m.samples[kSnare - 1].volume = 50;
    m.samples[kHat - 1].volume = 30;
    m.samples[kOpenHat - 1].volume = 28;
    m.samples[kCrash - 1].volume = 34;
    m.samples[kBass - 1].volume = 56;
    m.samples[kPadMajor - 1].volume = 34;
    m.samples[kPadMinor - 1].volume = 34;
    m.samples[kLead - 1].volume = 44;
    m.samples[kChip - 1].volume = 26;
    m.samples[kTom - 1].volume = 52;

    m.patterns.resize(13);
    const std::string drums_verse = "k.h.s.h.k.k.s.h. k.h.s.h.k.h.s.ho k.h.s.h.k.k.s.h. k.h.s.h.k.hsgsgo";

    // 0: intro. The pads swell in under closed hats; speed and tempo are set here.
    {
        Pattern& p = m.patterns[0];
        ExpectFull(Track(p, kChords, kPadMinor,
                         "A-1~C08 " + Repeat("~A10 .", 7) + " ~A10 F-1@7~C30*16 C-2@7~C30*16 G-1@7~C30*16"),
                   "intro pads");
        ExpectFull(Drums(p, "................ ..h...h...h...h. ..h...h...h...h. ..h...h...h.h.hh"), "intro drums");
        Effect(p, 0, kBassCh, 0xF, 6);
        Effect(p, 0, kLeadCh, 0xF, 120);
    }
    // 1: intro, second half: bass and a four-to-the-floor kick come in.
    {
        Pattern& p = m.patterns[1];
        ExpectFull(Track(p, kChords, kPadMinor, VersePads()), "intro 2 pads");
        ExpectFull(Track(p, kBassCh, kBass,
                         BassBar("A-1", "R.......R.......") + " " + BassBar("F-1", "R.......R.......") + " " +
                             BassBar("C-1", "R.......R...O...") + " " + BassBar("G-1", "R.......R.R.O.F.")),
                   "intro 2 bass");
        ExpectFull(Drums(p, "k.h.k.h.k.h.k.h. k.h.k.h.k.h.k.h. k.h.k.h.k.h.k.h. k.h.s.h.k.hstmml"), "intro 2 drums");
        ExpectFull(Track(p, kLeadCh, kChip, ".*48 E-2~00C/4 A-2~00C/4 B-2~00C/4 C-3*4"), "intro 2 chip");
    }
    // 2, 3: verse.
    const char* verse[2] = {
        "E-3*4 D-3*2 C-3*2 B-2*4 C-3*4 | A-2~444/8 C-3*4 A-2*4 | G-2*4 E-2*2 G-2*2 C-3*6 D-3*2 | "
        "B-2~444/8 D-3*4 B-2*2 G-2*2",
        "E-3*4 D-3*2 C-3*2 B-2*4 C-3*2 D-3*2 | E-3*6 F-3*2 E-3*4 C-3*4 | G-3*4 E-3*2 D-3*2 C-3*4 B-2*2 C-3*2 | "
        "D-3~444/12 ^*4",
    };
    for (int k = 0; k < 2; ++k) {
        Pattern& p = m.patterns[static_cast<size_t>(2 + k)];
        ExpectFull(Track(p, kChords, kPadMinor, VersePads()), "verse pads");
        ExpectFull(Track(p, kBassCh, kBass, VerseBass()), "verse bass");
        ExpectFull(
            Drums(p, k == 0 ? "c.h.s.h.k.k.s.h. k.h.s.h.k.h.s.ho k.h.s.h.k.k.s.h. k.h.s.h.k.h.s.ho" : drums_verse),
            "verse drums");
        ExpectFull(Track(p, kLeadCh, kLead, verse[k]), "verse lead");
    }
    // 4, 5: chorus; 11: the final chorus, which holds its last note into the outro.
    const char* chorus[3] = {
        "C-3*2 F-3*2 A-3*4 G-3*4 F-3*4 | G-3*6 D-3*2 B-2*4 D-3*4 | E-3*4 G-3*4 B-3*4 G-3*2 E-3*2 | "
        "G-3*2 A-3~304/2 ~444/10 . .",
        "C-3*2 F-3*2 A-3*4 B-3*2 A-3*2 G-3*2 F-3*2 | G-3*6 A-3*2 B-3*4 D-3*4 | E-3*4 B-2*4 E-3*4 G-3*4 | "
        "A-3~444/12 ^*4",
        "C-3*2 F-3*2 A-3*4 B-3*2 A-3*2 G-3*2 F-3*2 | G-3*6 A-3*2 B-3*4 D-3*4 | E-3*4 G-3*4 B-3*4 A-3*2 G-3*2 | "
        "A-3~444/14 ~400 ~A02",
    };
    const size_t chorus_pattern[3] = {4, 5, 11};
    for (int k = 0; k < 3; ++k) {
        Pattern& p = m.patterns[chorus_pattern[k]];
        ExpectFull(Track(p, kChords, kPadMinor, ChorusPads()), "chorus pads");
        ExpectFull(Track(p, kBassCh, kBass, ChorusBass()), "chorus bass");
        ExpectFull(Drums(p, k == 1 ? "c.h.s.h.k.hks.h. k.h.s.h.k.hks.h. k.h.s.h.k.hks.h. k.h.s.s.sgsstmml"
                                   : "c.h.s.h.k.hks.h. k.h.s.h.k.hks.h. k.h.s.h.k.hks.h. k.h.s.h.k.hks.ho"),
                   "chorus drums");
        ExpectFull(Track(p, kLeadCh, kLead, chorus[k]), "chorus lead");
    }
    // 6: a one-bar fill on E that breaks into the next verse after 16 rows.
    {
        Pattern& p = m.patterns[6];
        Track(p, kChords, kPadMajor, "E-1*16");
        Track(p, kBassCh, kBass, "E-1*2 E-1*2 E-2*2 E-1*2 D-2*2 D-2*2 B-1*2 G#1*1 ~D00");
        Drums(p, "k.s.k.sgs.tmmlll");
        Track(p, kLeadCh, kLead, "G#2*4 B-2*4 D-3*4 E-3~103/4");
    }
    // 7, 8: bridge, with arpeggio chords on the chip and half-time drums.
    const char* bridge[2] = {
        "A-2*4 D-3*4 F-3~444/8 | E-3~444/12 C-3*2 D-3*2 | F-3*4 D-3*4 A#2*4 D-3*4 | E-3*4 G#3~306/8 B-3*4",
        "F-3*6 E-3*2 D-3*4 C-3*4 | E-3~444/16 | D-3*4 F-3*4 A#3*4 A-3*4 | G#3~444/12 ^*4",
    };
    for (int k = 0; k < 2; ++k) {
        Pattern& p = m.patterns[static_cast<size_t>(7 + k)];
        ExpectFull(Track(p, kChords, kChip, "D-2~037/16 A-1~037/16 A#1~047/16 E-2~047/16"), "bridge arpeggio");
        ExpectFull(Track(p, kBassCh, kBass,
                         BassBar("D-1", "R.....R.O...R...") + " " + BassBar("A-1", "R.....R.O...R...") + " " +
                             BassBar("A#1", "R.....R.O...R...") + " " + BassBar("E-1", "R.....R.O...R.M.")),
                   "bridge bass");
        ExpectFull(Drums(p, k == 0 ? "k...h...s...h... k...h...s...h.h. k...h...s...h... k...h...s...h.hh"
                                   : "k...h...s...h... k...h...s...h.h. k...h...s...h... k.h.s.s.sgsstmml"),
                   "bridge drums");
        ExpectFull(Track(p, kLeadCh, kLead, bridge[k]), "bridge lead");
    }
    // 9, 10: chip solo over the verse chords, each note with an octave arpeggio.
    const char* solo[2] = {
        "A-1 C-2 E-2 A-2 G-2 E-2 C-2 E-2 F-1 A-1 C-2 F-2 E-2 C-2 A-1 C-2 "
        "E-1 G-1 C-2 E-2 G-2 E-2 C-2 G-1 D-2 G-2 B-2 G-2 D-2 B-1 G-1 B-1",
        "E-2 D-2 C-2 B-1 C-2 E-2 A-2 E-2 F-2 E-2 D-2 C-2 A-1 C-2 F-2 A-2 "
        "G-2 F-2 E-2 D-2 E-2 G-2 C-2 E-2 D-2 D-2 B-1 B-1 G-1 A-1 B-1 D-2",
    };
    for (int k = 0; k < 2; ++k) {
        Pattern& p = m.patterns[static_cast<size_t>(9 + k)];
        ExpectFull(Track(p, kChords, kPadMinor, VersePads()), "solo pads");
        ExpectFull(Track(p, kBassCh, kBass, VerseBass()), "solo bass");
        ExpectFull(
            Drums(p, k == 0 ? "c.h.s.h.k.k.s.h. k.h.s.h.k.h.s.ho k.h.s.h.k.k.s.h. k.h.s.h.k.h.s.ho" : drums_verse),
            "solo drums");
        std::string line;
        std::string_view notes = solo[k];
        while (!notes.empty()) {
            const auto space = notes.find(' ');
            line += std::string(notes.substr(0, space)) + "~00C/2 ";
            notes = space == std::string_view::npos ? std::string_view{} : notes.substr(space + 1);
        }
        ExpectFull(Track(p, kLeadCh, kChip, line), "solo chip");
    }
    // 12: outro. It slows down (speed 7, then 8), the lead fades with vibrato,
    // the pads and the bass slide out, and the last row silences every channel.
    {
        Pattern& p = m.patterns[12];
        ExpectFull(Track(p, kChords, kPadMinor, "A-1@8*16 F-1@7*16 G-1@7*16 A-1@8*4 ~A01/11 ^"), "outro pads");
        ExpectFull(Track(p, kBassCh, kBass, "A-1*16 F-1*16 G-1*16 A-1*2 . ~A01/12 ^"), "outro bass");
        Effect(p, 32, kDrums, 0xF, 7);
        Effect(p, 48, kDrums, 0xF, 8);
        Drums(p, "k.......s....... k.......s....... ................ ................");
        // The drums fall silent a row early, and the last row jumps back to
        // the first position: the song plays for as long as its pass lasts.
        Effect(p, 62, kDrums, 0xC, 0);
        Effect(p, 63, kDrums, 0xB, 0);
        ExpectFull(Track(p, kLeadCh, kLead, "E-3*8 D-3*4 C-3*4 | C-3*8 A-2*8 | B-2*8 D-3*8 | A-2~444/4 ~601/11 ^"),
                   "outro lead");
    }
    // The tune: intro, verse, chorus, fill, verse, bridge, solo, chorus, final chorus, outro.
    m.orders = {0, 1, 2, 3, 4, 5, 6, 2, 3, 7, 8, 9, 10, 4, 5, 11, 12};
    m.restartByte = 127;
    return m;
}

} // namespace compose
