// SPDX-License-Identifier: MIT
// The four tunes of the demo issue, and the small helpers they are written with.
#pragma once

#include <string>
#include <string_view>

#include "modfile.h"

namespace compose {

// Each ends its pass with a jump back to its start, so it plays as long as
// the pass of the visit that plays it.
Module Song1(); // main theme: a pass of about two minutes and ten seconds
Module Song2(); // upbeat, about a minute and seven seconds
Module Song3(); // slow nocturne, about a minute and a quarter
Module Song4(); // ending theme, under half a minute

// Note name `semitones` above (or below) `note`, e.g. Transpose("A-1", 12) == "A-2".
std::string Transpose(std::string_view note, int semitones);

// One bar (16 rows) of bass from a rhythm: R root, O octave up, F fifth, 4 fourth,
// m minor third, M major third, 7 minor seventh, '.' rest, '-' hold (no new note),
// d / u a portamento down / up by `slide` on that row, '^' cut.
std::string BassBar(std::string_view root, std::string_view rhythm, int slide = 4);

// The token repeated n times, blank-separated.
std::string Repeat(std::string_view token, int n);

// A bar of a broken triad in eighths: root, fifth, octave, tenth, octave, fifth,
// third, fifth (16 rows).
std::string BrokenChord(std::string_view root, bool minor);

// Fails unless a track ended exactly at row 64.
void ExpectFull(int row, std::string_view what);

} // namespace compose
