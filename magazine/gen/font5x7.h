// SPDX-License-Identifier: MIT
// A 5 x 7 dot font of our own for big lettering (title pictures, big text-mode
// letters): capitals, digits and a little punctuation.
#pragma once
#include <cstdint>

namespace magazine {

// Seven rows of five dots for character c, bit 4 the leftmost dot; nullptr when
// the font has no such character (lower case maps to capitals).
const uint8_t* Glyph5x7(char c);

} // namespace magazine
