// SPDX-License-Identifier: MIT
// Register contents that the video BIOS sets for 80 x 25 colour text mode.
#pragma once
#include <cstdint>

namespace platform {

// DAC after a mode 3 set: 256 entries of (red, green, blue), 6 bits each.
// Entries 0-63 are the 64-colour rgbRGB table (bits 0-2 blue, green, red at
// two thirds, bits 3-5 blue, green, red at one third: 42 and 21 of 63).
// Entries 64-255 are black: the BIOS loads only the 64 entries a 16-colour
// mode can reach and clears the rest.
extern const uint8_t kDefaultTextDac[768];

// Attribute controller palette registers 00h-0Fh after a mode 3 set: colour
// 6 points at DAC entry 14h (brown instead of dark yellow), colours 8-15 at
// the bright entries 38h-3Fh.
extern const uint8_t kDefaultAttributePalette[16];

} // namespace platform
