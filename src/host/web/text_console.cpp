/*
 * Replays the collected text over a private copy of the visible text page and hands that copy to
 * the frame renderer, so the display's own memory stays unchanged. The copy holds character and
 * attribute pairs; the cursor found on it is where the bytes begin, and a line feed on the last
 * row scrolls the copy.
 */
#include "host/web/text_console.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace webhost {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint32_t kTextBytes = 32 * 1024;
constexpr uint8_t kBlankAttribute = 0x07;

} // namespace

void TextConsole::Render(const platform::DisplayState& display, platform::Frame* out) const {
    std::vector<uint8_t> cells(kColumns * kRows * 2);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = kBlankAttribute;
    }
    int cursor = 0;
    if (!display.graphics && display.text_memory && display.crtc) {
        const uint32_t start = static_cast<uint32_t>(display.crtc[0x0C]) << 8 | display.crtc[0x0D];
        // The start address counts two-byte cells, and the page wraps at 32 KB: start 0x3FFF
        // begins at byte 32766, and i = 2 reads byte 0.
        for (uint32_t i = 0; i < cells.size(); ++i) cells[i] = display.text_memory[(start * 2 + i) % kTextBytes];
        // A cursor outside the page leaves printing at cell 0; relative 165 means row 2, column 5.
        const int relative = static_cast<int>(display.cursor_address) - static_cast<int>(start);
        if (relative >= 0 && relative < kColumns * kRows) cursor = relative;
    }
    int row = cursor / kColumns, column = cursor % kColumns;
    auto scroll = [&cells] {
        std::memmove(cells.data(), cells.data() + kColumns * 2, (kRows - 1) * kColumns * 2);
        for (int i = 0; i < kColumns; ++i) {
            cells[((kRows - 1) * kColumns + i) * 2] = ' ';
            cells[((kRows - 1) * kColumns + i) * 2 + 1] = kBlankAttribute;
        }
    };
    auto line_feed = [&] {
        if (++row == kRows) {
            scroll();
            row = kRows - 1;
        }
    };
    for (unsigned char c : text_) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            line_feed();
        } else if (c == '\b') {
            if (column > 0) --column;
        } else if (c == '\a') {
            // The bell rings; the screen stays as it is.
        } else {
            cells[(row * kColumns + column) * 2] = c;
            // The wrap comes with the 80th character, so a CR LF after a full row moves down
            // twice.
            if (++column == kColumns) {
                column = 0;
                line_feed();
            }
        }
    }
    platform::RenderTextPage(cells.data(), kRows, out);
}

} // namespace webhost
