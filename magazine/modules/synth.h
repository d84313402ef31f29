// SPDX-License-Identifier: MIT
// Synthesised instruments as 8-bit samples.
//
// Pitch convention: a sample played at period 428 runs at 8448 bytes per second.
// Every pitched instrument holds whole cycles of 32 × 2^k bytes, so that at any
// period every instrument sounds the same note name; drums are designed for the
// rate at which they are meant to be played (8448 Hz at period 428, 16896 Hz at 214).
#pragma once

#include <cstdint>
#include <string>

#include "modfile.h"

namespace compose::synth {

constexpr double kRateAt428_hz = 8448.0;

// A fixed-seed xorshift generator: the same noise on every build.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    double Next(); // uniform in [-1, 1)
private:
    uint32_t state_;
};

// Bass: a plucked tone that starts bright and settles on a darker looped cycle.
// cycle_bytes 64 puts the note name one octave below the lead's.
Sample PluckBass(const std::string& name, int cycle_bytes, int attack_cycles, double brightness, double square_mix);

// Lead: a band-limited pulse whose width sweeps slowly over a loop of loop_cycles cycles.
Sample PulseLead(const std::string& name, int loop_cycles, int harmonics, double width_min, double width_max);

// Soft lead: sine with a little second and third harmonic; two cycles looped.
Sample SoftLead(const std::string& name, double second, double third);

// Chip square for arpeggios: a raw pulse of the given duty, two cycles looped.
Sample ChipSquare(const std::string& name, double duty);

// Pad: a just-intoned triad (major 4:5:6, minor 10:12:15) in two slightly detuned
// voices, each partial a whole number of cycles in the loop; the whole sample loops.
Sample ChordPad(const std::string& name, bool minor, int harmonics, double brightness);

// Keys: two-operator FM with a decaying index, settling on a looped cycle.
Sample FmKeys(const std::string& name, int ratio, double index, int decay_cycles);

Sample Kick(const std::string& name, double punch, uint32_t seed);
Sample Snare(const std::string& name, double tone, uint32_t seed);
Sample Clap(const std::string& name, uint32_t seed);
Sample HatClosed(const std::string& name, uint32_t seed); // for period 214
Sample HatOpen(const std::string& name, uint32_t seed);   // for period 214
Sample Crash(const std::string& name, double seconds, uint32_t seed);
Sample Tom(const std::string& name);

} // namespace compose::synth
