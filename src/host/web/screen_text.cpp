/*
 * Reads the characters and attributes on a text screen out of display memory by walking its scan
 * lines, so scrolling, a split screen and a preset first line are followed. Graphics mode, or
 * missing memory or registers, returns early with just the graphics flag set.
 */
#include "host/web/screen_text.h"

namespace webhost {
namespace {

constexpr int kLineCount = 400;          // scan lines of the text mode
constexpr int kRowHeight = 16;           // scan lines per character row
constexpr uint32_t kMemoryCells = 16384; // 32 KiB of (character, attribute)

} // namespace

ScreenText ReadScreenText(const platform::DisplayState& display) {
    ScreenText text;
    text.graphics = display.graphics;
    if (display.graphics || !display.text_memory || !display.crtc) return text;
    const uint8_t* crtc = display.crtc;
    // The same registers, and the same walk, as the renderer's.
    const int max_scan = crtc[0x09] & 0x1F;
    const int preset = crtc[0x08] & 0x1F;
    const uint32_t start = (uint32_t{crtc[0x0C]} << 8) | crtc[0x0D];
    const uint32_t pitch = crtc[0x13] ? uint32_t{crtc[0x13]} * 2u : uint32_t{ScreenText::kColumns};
    const int line_compare = crtc[0x18] | ((crtc[0x07] & 0x10) << 4) | ((crtc[0x09] & 0x40) << 3);
    // The low eight bits are in one register, bits 8 and 9 in another: 0x8F with bit 8 set is 399,
    // so 400 lines.
    const int display_end = crtc[0x12] | ((crtc[0x07] & 0x02) << 7) | ((crtc[0x07] & 0x40) << 3);
    int visible_lines = display_end == 0 ? kLineCount : display_end + 1;
    if (visible_lines > kLineCount) visible_lines = kLineCount;

    uint32_t address = start;
    int scan = preset;
    for (int y = 0; y < visible_lines; ++y) {
        if (y == line_compare) {
            address = 0;
            scan = 0;
        }
        // Each row is sampled once, at its ninth line; a last row cut shorter than that is not
        // counted.
        if (y % kRowHeight == kRowHeight / 2) {
            const int row = y / kRowHeight;
            for (int column = 0; column < ScreenText::kColumns; ++column) {
                // The mask wraps past the end of memory: cell 16384 reads cell 0.
                const uint32_t cell = (address + static_cast<uint32_t>(column)) & (kMemoryCells - 1);
                text.characters[static_cast<size_t>(row * ScreenText::kColumns + column)] =
                    display.text_memory[cell * 2];
                text.attributes[static_cast<size_t>(row * ScreenText::kColumns + column)] =
                    display.text_memory[cell * 2 + 1];
            }
            text.rows = row + 1;
        }
        // Tested for equality, so a preset above max_scan runs on to 31 and wraps to 0 before the
        // address can advance.
        if (scan == max_scan) {
            scan = 0;
            address += pitch;
        } else {
            scan = (scan + 1) & 0x1F;
        }
    }
    return text;
}

} // namespace webhost
