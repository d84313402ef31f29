// SPDX-License-Identifier: MIT
// The character shapes of the video BIOS: 256 glyphs of 8 x 14 and 8 x 16
// dots, one byte per scan line, bit 7 the leftmost dot, in code page 437
// order. Generated at build time from the system's console fonts.
#pragma once
#include <cstdint>

namespace platform {

extern const uint8_t kFont8x14[256 * 14];
extern const uint8_t kFont8x16[256 * 16];

} // namespace platform
