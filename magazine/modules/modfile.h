// SPDX-License-Identifier: MIT
// Building four-channel MOD files: samples, patterns, orders, and a compact
// note notation for writing tracks as text.
#pragma once
#include "music/mod_layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compose {

constexpr int kChannels = 4;
constexpr int kRows = 64;
constexpr int kSamples = 31;
constexpr int kHeaderBytes = mod_layout::kHeaderBytes;
constexpr int kPatternBytes = mod_layout::kPatternBytes;

// Finetune-0 periods, C-1 = 856 down to B-3 = 113.
extern const std::array<uint16_t, 36> kPeriods;

// Period of a note name such as "C-2", "F#1" or "A#3"; throws on a bad name.
uint16_t PeriodOf(std::string_view name);

struct Sample {
    std::string name;
    std::vector<int8_t> data; // signed 8-bit, an even number of bytes
    uint8_t volume = 64;
    uint32_t loopStart_bytes = 0;
    uint32_t loopLength_bytes = 0; // 0 = one-shot (stored as a repeat length of 2)
};

struct Cell {
    uint8_t sample = 0;
    uint16_t period = 0;
    uint8_t command = 0;
    uint8_t param = 0;
    bool hasEffect = false; // composer-side: an effect was placed (also 0 00 placed explicitly)
};

struct Pattern {
    std::array<std::array<Cell, kChannels>, kRows> rows{};
    Cell& at(int row, int channel);
};

struct Module {
    std::string title;
    std::array<Sample, kSamples> samples{}; // samples[0] is sample number 1
    std::vector<Pattern> patterns;
    std::vector<uint8_t> orders;
    uint8_t restartByte = 127; // at or beyond the song length: the song plays once

    // The MOD file's bytes ("M.K." layout); throws on anything that does not fit.
    std::vector<uint8_t> Serialize() const;
};

// Writes one channel of a pattern from text, starting at start_row; returns the
// row after the last one written. Tokens, separated by blanks ("|" is ignored):
//   .            one empty row
//   C-2          a note with the track's instrument
//   C-2@5        a note with instrument 5 (@0: a note without sample number)
//   ~A04         an effect alone (three hex digits: command, parameter)
//   E-3~447      a note with an effect
//   ^            cut the note (set volume 0)
// and a length suffix: *N takes N rows (the token on the first, the rest empty);
// /N takes N rows and repeats the token's effect on every one of them.
int Track(Pattern& pattern, int channel, int instrument, std::string_view text, int start_row = 0);

struct DrumHit {
    char symbol;
    int instrument;
    uint16_t period;
    int effect; // -1: none; else command × 256 + parameter (0xC20: volume 32, 0x904: offset 1024)
};

// Writes a drum line, one character per row ('.' or any unknown symbol is a rest;
// blanks and '|' are ignored).
int Grid(Pattern& pattern, int channel, std::string_view grid, const std::vector<DrumHit>& kit, int start_row = 0);

// Places one effect; throws if the cell already has one.
void Effect(Pattern& pattern, int row, int channel, uint8_t command, uint8_t param);

// Play time in seconds at 16000 Hz by walking the rows with the replay's rules
// (speed, tempo, jumps, breaks, end of song): until the end, or until the row
// whose position jump goes back to a position already played (one pass of a
// song that loops); -1 if neither came within an hour.
double PlaySeconds(const Module& module);

} // namespace compose
