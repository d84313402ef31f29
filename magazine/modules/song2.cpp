// SPDX-License-Identifier: MIT
// Song 2: E minor, 140 beats a minute. Bass and lead bend with portamento,
// falls use tone portamento with a volume slide, key stabs start at sample
// offsets, and a position jump cuts the breakdown short into the second theme.
#include "songs.h"
#include "synth.h"

namespace compose {

namespace {

// Sample numbers start at 1 because a 0 in a cell means no sample, so the sample array below is
// indexed with the number minus one.
enum : int { kKick = 1, kClap, kHat, kOpenHat, kCrash, kBass, kChip, kLead, kKeys };
enum : int { kDrums = 0, kBassCh = 1, kChords = 2, kLeadCh = 3 };

// A symbol missing from this table becomes a rest without any error. Periods halve per octave: 428
// plays a sample at C-2, 214 at C-3.
const std::vector<DrumHit> kKit = {
    {'k', kKick, 428, -1},    {'s', kClap, 428, -1},  {'h', kHat, 214, -1},
    {'o', kOpenHat, 214, -1}, {'x', kCrash, 214, -1},
};

int Drums(Pattern& p, std::string_view grid) { return Grid(p, kDrums, grid, kKit); }

// Builds one 16-row bar: the root on rows 2 and 10, the root moved by 7 on row 6 and by 12 on row
// 13. Effect 904 starts the sample 4 × 256 = 1024 bytes in, 908 at 2048.
std::string Stabs(std::string_view root) {
    const std::string r(root), f = Transpose(root, 7), o = Transpose(root, 12);
    return ". . " + r + " . . . " + f + "~904 . . . " + r + " . . " + o + "~908 . .";
}

// Each argument has to carry its own effect, since /16 repeats it on all 16 rows; with *16 the
// arpeggio would sound on the first row only.
std::string Arps(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    return std::string(a) + "/16 " + std::string(b) + "/16 " + std::string(c) + "/16 " + std::string(d) + "/16";
}

// The roots E, C, G, D follow the same bar order as arps_a and stabs_a, so a change of chord has
// to be made in all three.
std::string BassA() {
    return BassBar("E-1", "R.RO.R.RR.RO.Rd.") + " " + BassBar("C-1", "R.RO.R.RR.RO.Ru.") + " " +
           BassBar("G-1", "R.RO.R.RR.RO.Rd.") + " " + BassBar("D-1", "R.RO.R.RR.RO.FuO");
}

std::string BassB() {
    return BassBar("A-1", "R.RO.R.RR.RO.Rd.") + " " + BassBar("C-1", "R.RO.R.RR.RO.Ru.") + " " +
           BassBar("E-1", "R.RO.R.RR.RO.Rd.") + " " + BassBar("D-1", "R.RO.R.RR.RO.FuO");
}

// Four bars of 16 make the 64 rows. Callers swap the first character for 'x' to put a crash there,
// as the channel holds one hit per row.
const std::string kGroove = "k.h.s.h.k.hks.h. k.h.s.h.k.hks.ho k.h.s.h.k.hks.h. k.h.s.h.k.hs.sso";

} // namespace

Module Song2() {
    Module m;
    m.title = "nubro circuit";
    m.samples[kKick - 1] = synth::Kick("kick", 1.3, 0x9111);
    m.samples[kClap - 1] = synth::Clap("clap", 0x9222);
    m.samples[kHat - 1] = synth::HatClosed("closed hat", 0x9333);
    m.samples[kOpenHat - 1] = synth::HatOpen("open hat", 0x9444);
    m.samples[kCrash - 1] = synth::Crash("crash", 0.9, 0x9555);
    m.samples[kBass - 1] = synth::PluckBass("square bass", 64, 16, 1.4, 0.8);
    m.samples[kChip - 1] = synth::ChipSquare("chip 12%", 0.125);
    m.samples[kLead - 1] = synth::PulseLead("pwm lead", 96, 12, 0.12, 0.5);
    m.samples[kKeys - 1] = synth::FmKeys("fm keys", 3, 2.2, 30);
    // Volumes come after the synth calls because those assign whole samples, volume included.
    m.samples[kKick - 1].volume = 62;
    m.samples[kClap - 1].volume = 46;
    m.samples[kHat - 1].volume = 30;
    m.samples[kOpenHat - 1].volume = 26;
    m.samples[kCrash - 1].volume = 34;
    m.samples[kBass - 1].volume = 50;
    m.samples[kChip - 1].volume = 22;
    m.samples[kLead - 1].volume = 42;
    m.samples[kKeys - 1].volume = 40;

    // Sized once before any reference to a pattern is taken, as a later resize could leave such
    // references dangling.
    m.patterns.resize(8);
    // 037 adds 3 and 7 semitones to the note, a minor chord; 047 gives a major one.
    const std::string arps_a = Arps("E-2~037", "C-2~047", "G-1~047", "D-2~047");
    const std::string arps_b = Arps("A-1~037", "C-2~047", "E-2~037", "D-2~047");
    const std::string stabs_a = Stabs("E-2") + " " + Stabs("C-2") + " " + Stabs("G-1") + " " + Stabs("D-2");

    // 0: intro, drums, bass and key stabs; speed and tempo.
    {
        Pattern& p = m.patterns[0];
        ExpectFull(Drums(p, "k.h.k.h.k.h.k.h. k.h.k.h.k.h.k.h. k.h.k.h.k.h.k.h. k.h.k.h.k.hok.ok"), "intro drums");
        ExpectFull(Track(p, kBassCh, kBass, BassA()), "intro bass");
        ExpectFull(Track(p, kChords, kKeys, stabs_a), "intro stabs");
        // Values below 0x20 set ticks per row, higher ones the tempo. A cell holds one effect, so
        // the tempo waits for row 1. Six ticks a row make four rows a beat.
        Effect(p, 0, kLeadCh, 0xF, 6);
        Effect(p, 1, kLeadCh, 0xF, 140);
    }
    // 1: groove with arpeggio chords and a short riff.
    {
        Pattern& p = m.patterns[1];
        ExpectFull(Drums(p, "x" + kGroove.substr(1)), "groove drums");
        ExpectFull(Track(p, kBassCh, kBass, BassA()), "groove bass");
        ExpectFull(Track(p, kChords, kChip, arps_a), "groove arps");
        // The 201 slide adds 1 to the period on five of six ticks: over six rows B-3 goes from 113
        // to 143, which is G-3.
        ExpectFull(Track(p, kLeadCh, kLead, ".*48 E-3*2 G-3*2 A-3*2 B-3~201/6 ^*4"), "groove riff");
    }
    // 2, 3: first theme.
    const char* theme_a[2] = {
        "B-2*2 E-3*2 G-3*2 B-3*4 A-3*2 G-3*2 E-3*2 | G-3*4 E-3*6 ~202/2 C-3*4 | "
        "D-3*2 G-3*2 B-3*4 D-3*2 ~102/2 G-3*4 | F#3~444/8 E-3*4 D-3*4",
        "B-2*2 E-3*2 G-3*2 B-3*4 A-3*2 B-3*2 G-3*2 | C-3*4 E-3*4 G-3*4 E-3*4 | "
        "G-2*2 B-2*2 D-3*4 G-3~308/2 ~502/6 | A-2*4 D-3*4 F#3*4 A-3*4",
    };
    for (int k = 0; k < 2; ++k) {
        Pattern& p = m.patterns[static_cast<size_t>(2 + k)];
        ExpectFull(Drums(p, k == 0 ? "x" + kGroove.substr(1) : kGroove), "theme drums");
        ExpectFull(Track(p, kBassCh, kBass, BassA()), "theme bass");
        // Instrument and text switch on the same condition, as the sample offsets in the stabs are
        // meant for the keys.
        ExpectFull(Track(p, kChords, k == 0 ? kKeys : kChip, k == 0 ? stabs_a : arps_a), "theme chords");
        // In the second theme, 308 glides from D-3 (190) to G-3 (143) at 40 a row, arriving in its
        // second row. Then 502 takes 10 off the volume per row, so 42 reaches 0 in the fifth.
        ExpectFull(Track(p, kLeadCh, kLead, theme_a[k]), "theme lead");
    }
    // 4: breakdown; after three bars a position jump skips the repeated groove.
    {
        Pattern& p = m.patterns[4];
        Drums(p, "k...k...k...k... k...k...k...k... k...k...k.k.k.kk");
        // The parameter is an index into the orders, not a pattern number: position 6 holds
        // pattern 5. Inserting an order earlier means changing it. Row 47 ends the third bar, so
        // every channel here fills only 48 rows.
        Effect(p, 47, kDrums, 0xB, 6);
        Track(p, kBassCh, kBass,
              BassBar("E-1", "R.......R...O.d.", 6) + " " + BassBar("C-1", "R.......R...O.u.", 6) + " " +
                  BassBar("E-1", "R.......R.R.O.d."));
        Track(p, kChords, kKeys, Stabs("E-2") + " " + Stabs("C-2") + " " + Stabs("E-2"));
        Track(p, kLeadCh, kLead, "E-3*4 G-3*4 B-3*4 ~201/4 | A-3*8 G-3~310/2 ~503/6 | E-3*4 D-3*4 B-2*4 ~102/4");
    }
    // 5, 6: second theme.
    const char* theme_b[2] = {
        "A-2*2 C-3*2 E-3*4 A-3*4 G-3*4 | E-3*4 G-3*4 C-3*4 E-3*4 | B-3*6 A-3*2 G-3*4 E-3*4 | "
        "F#3*4 A-3*4 D-3~444/8",
        "A-3*4 G-3*2 E-3*2 C-3*4 E-3*4 | G-3*6 A-3*2 G-3*4 E-3*4 | B-2*4 E-3*4 G-3*4 B-3*4 | "
        "A-3~444/8 F#3~304/8",
    };
    for (int k = 0; k < 2; ++k) {
        Pattern& p = m.patterns[static_cast<size_t>(5 + k)];
        ExpectFull(Drums(p, k == 0 ? "x" + kGroove.substr(1) : kGroove), "theme B drums");
        ExpectFull(Track(p, kBassCh, kBass, BassB()), "theme B bass");
        // arps_b shares its roots A, C, E, D with BassB, bar for bar.
        ExpectFull(Track(p, kChords, kChip, arps_b), "theme B arps");
        ExpectFull(Track(p, kLeadCh, kLead, theme_b[k]), "theme B lead");
    }
    // 7: ending, held on E minor, faded and silenced.
    {
        Pattern& p = m.patterns[7];
        // Only 48 rows are written, which keeps the cells on rows 62 and 63 free; Effect throws on
        // a cell that already has one.
        Drums(p, "x.h.s.h.k.hks.h. k.h.s.h.k.hks.ho x...............");
        // The drums fall silent a row early, and the last row jumps back to
        // the first position: the song plays for as long as its pass lasts.
        Effect(p, 62, kDrums, 0xC, 0);
        // PlaySeconds stops counting at this row, since position 0 has already been played.
        Effect(p, 63, kDrums, 0xB, 0);
        // A02 lowers the volume by 10 a row at speed 6, so the bass falls from 50 to 0 within five
        // of the 15 rows.
        ExpectFull(
            Track(p, kBassCh, kBass,
                  BassBar("E-1", "R.RO.R.RR.RO.Rd.") + " " + BassBar("D-1", "R.RO.R.RR.RO.FuO") + " E-1*16 ~A02/15 ^"),
            "ending bass");
        // The chip is cut at row 48, leaving the last bar to the fading bass and lead.
        ExpectFull(Track(p, kChords, kChip, "E-2~037/16 D-2~047/16 E-2~037/16 ^*16"), "ending arps");
        ExpectFull(
            Track(p, kLeadCh, kLead, "B-2*4 E-3*4 G-3*4 B-3*4 | A-3*4 G-3*4 F#3*4 D-3*4 | E-3~444/16 | ~A02/15 ^"),
            "ending lead");
    }
    // Position 5 repeats the groove but is jumped over by the breakdown's B 06.
    m.orders = {0, 1, 2, 3, 4, 1, 5, 6, 2, 3, 7};
    // 127 lies beyond the 11 orders, which marks a song that plays once; the jump on the last row
    // acts before that end is reached.
    m.restartByte = 127;
    return m;
}

} // namespace compose
