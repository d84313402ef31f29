// SPDX-License-Identifier: MIT
// The text screen as the display shows it, for the page's text layer: which
// rows of the text memory are on the 25 visible rows (the CRT controller's
// start address, preset row scan and line compare, as the renderer walks
// them), read from the display state alone.
#pragma once
#include <array>
#include <cstdint>

#include "pc/display.h"

namespace webhost {

struct ScreenText {
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    bool graphics = false;
    int rows = 0; // rows with something on them (0 while the display shows nothing)
    // Cell r * 80 + c: the character (code page 437) and its attribute.
    std::array<uint8_t, kRows * kColumns> characters{};
    std::array<uint8_t, kRows * kColumns> attributes{};
};

// The visible rows: each is the text memory row that covers the middle scan
// line of that 16-line band of the picture, so a row scrolled half out
// still counts for the band it mostly fills.
ScreenText ReadScreenText(const platform::DisplayState& display);

} // namespace webhost
