// SPDX-License-Identifier: MIT
// What the card played in DOSBox (its wave capture) against nubro-render's
// output of the same song: the capture is brought to the card's rate, the
// song's start found in it, and the two correlated second by second.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/wav.h"

namespace dosbox {

// 1,000,000 / (256 - C2h): the rate the reader's time constant gives.
inline constexpr double kCardRateHz = 1'000'000.0 / 62;

struct SoundMatch {
    double start_s = 0; // where the song starts in the capture
    int seconds = 0;    // one-second windows compared
    double median = 0;  // their median correlation
    int poor = 0;       // windows below 0.8
};

// reference: unsigned 8-bit mono samples as the mixer made them, played at
// kCardRateHz. Compares `seconds` seconds from the song's start.
bool CompareSound(const files::Wav& capture, const std::vector<uint8_t>& reference, int seconds, SoundMatch* out,
                  std::string* error);

} // namespace dosbox
