// Turns the display state into an RGBA frame, the way the VGA's CRT
// controller, attribute controller and DAC build the picture: text mode
// 720 x 400 from 9-dot character cells, VESA mode 101h 640 x 480 from video
// memory through the DAC.
#include <cstring>

#include "platform/display.h"
#include "platform/vga_defaults.h"
#include "platform/vga_fonts.h"

namespace platform {
namespace {

constexpr int kTextWidthPx = 720;
constexpr int kTextHeightPx = 400;
constexpr int kColumns = 80;
constexpr int kCellWidthPx = 9;
constexpr int kGraphicsWidthPx = 640;
constexpr int kGraphicsHeightPx = 480;
constexpr uint32_t kTextMemoryCells = 32 * 1024 / 2;
constexpr int kFontBytesPerGlyph = 32;

// One RGBA pixel as it lies in memory (red first), whatever the byte order.
uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t bytes[4] = {r, g, b, 255};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// The DAC's 6-bit components widened to 8 bits, so that 63 gives 255.
uint8_t Scale6(uint8_t v) {
    v &= 0x3F;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

uint32_t DacPixel(const uint8_t* dac, int index) {
    return Pixel(Scale6(dac[index * 3]), Scale6(dac[index * 3 + 1]), Scale6(dac[index * 3 + 2]));
}

void Resize(Frame* out, int width_px, int height_px) {
    out->width_px = width_px;
    out->height_px = height_px;
    out->rgba.resize(static_cast<size_t>(width_px) * height_px * 4);
}

uint8_t* Line(Frame* out, int y) { return out->rgba.data() + static_cast<size_t>(y) * out->width_px * 4; }

// Stores pixel `index` of a line (the frame is bytes; memcpy keeps the
// access well-defined and compiles to one store).
inline void Put(uint8_t* line, int index, uint32_t pixel) { std::memcpy(line + index * 4, &pixel, 4); }

void FillBlack(Frame* out) {
    const uint32_t black = Pixel(0, 0, 0);
    const int count = out->width_px * out->height_px;
    for (int i = 0; i < count; ++i) Put(out->rgba.data(), i, black);
}

// What one scan line of character cells needs besides the cells themselves.
struct TextLook {
    uint32_t colours[16];    // attribute colour -> pixel, through the palette and the DAC
    const uint8_t* font;     // 256 glyphs x kFontBytesPerGlyph
    bool blink_hidden;       // blinking characters are in their dark phase
    bool cursor_shown;       // the cursor is enabled and in its bright phase
    uint32_t cursor_address; // cell address of the cursor
    int cursor_start, cursor_end;
};

// Draws scan line `scan` of the 80 cells starting at cell address `address`
// (wrapping within `cell_mask` + 1 cells of `memory`).
void DrawTextLine(uint8_t* dst, const uint8_t* memory, uint32_t address, uint32_t cell_mask, int scan,
                  const TextLook& look) {
    const bool cursor_line = look.cursor_shown && scan >= look.cursor_start && scan <= look.cursor_end;
    for (int column = 0; column < kColumns; ++column) {
        const uint32_t cell = (address + column) & cell_mask;
        const uint8_t character = memory[cell * 2];
        const uint8_t attribute = memory[cell * 2 + 1];
        const uint32_t background = look.colours[(attribute >> 4) & 0x07];
        uint32_t foreground = look.colours[attribute & 0x0F];
        // Attribute bit 7 selects blinking, and the background keeps 8 colours.
        if ((attribute & 0x80) && look.blink_hidden) foreground = background;
        unsigned bits = look.font[character * kFontBytesPerGlyph + scan];
        // The line-graphics characters C0h-DFh repeat their eighth dot in the
        // ninth column, so that box lines join; all others leave it blank.
        unsigned ninth = (character >= 0xC0 && character <= 0xDF) ? (bits & 1) : 0;
        if (cursor_line && cell == look.cursor_address) {
            bits = 0xFF;
            ninth = 1;
        }
        uint8_t* p = dst + column * kCellWidthPx * 4;
        Put(p, 0, (bits & 0x80) ? foreground : background);
        Put(p, 1, (bits & 0x40) ? foreground : background);
        Put(p, 2, (bits & 0x20) ? foreground : background);
        Put(p, 3, (bits & 0x10) ? foreground : background);
        Put(p, 4, (bits & 0x08) ? foreground : background);
        Put(p, 5, (bits & 0x04) ? foreground : background);
        Put(p, 6, (bits & 0x02) ? foreground : background);
        Put(p, 7, (bits & 0x01) ? foreground : background);
        Put(p, 8, ninth ? foreground : background);
    }
}

void RenderText(const DisplayState& display, Frame* out) {
    Resize(out, kTextWidthPx, kTextHeightPx);
    if (!display.text_memory || !display.dac || !display.crtc || !display.attribute_palette || !display.font) {
        FillBlack(out);
        return;
    }
    const uint8_t* crtc = display.crtc;
    TextLook look;
    for (int c = 0; c < 16; ++c) {
        // Attribute controller: colour -> 6-bit DAC index (colour select 0).
        look.colours[c] = DacPixel(display.dac, display.attribute_palette[c] & 0x3F);
    }
    look.font = display.font;
    // Characters blink with a 32-frame cycle, the cursor with a 16-frame one.
    look.blink_hidden = (display.frame_count >> 4) & 1;
    look.cursor_shown = display.cursor_visible && !((display.frame_count >> 3) & 1);
    look.cursor_address = display.cursor_address & (kTextMemoryCells - 1);
    look.cursor_start = display.cursor_start & 0x1F;
    look.cursor_end = display.cursor_end & 0x1F;

    const int max_scan = crtc[0x09] & 0x1F;                                             // character height - 1
    const int preset = crtc[0x08] & 0x1F;                                               // preset row scan
    const uint32_t start = (uint32_t{crtc[0x0C]} << 8) | crtc[0x0D];                    // in cells
    const uint32_t pitch = crtc[0x13] ? uint32_t{crtc[0x13]} * 2u : uint32_t{kColumns}; // cells per row
    const int line_compare = crtc[0x18] | ((crtc[0x07] & 0x10) << 4) | ((crtc[0x09] & 0x40) << 3);
    // Vertical display end: register 12h with bits 8 (07h bit 1) and 9 (07h bit 6).
    int display_end = crtc[0x12] | ((crtc[0x07] & 0x02) << 7) | ((crtc[0x07] & 0x40) << 3);
    int visible_lines = display_end == 0 ? kTextHeightPx : display_end + 1;
    if (visible_lines > kTextHeightPx) visible_lines = kTextHeightPx;

    // Deliberate: the text memory is the 32 KiB at B800:0000 only, so cell
    // addresses wrap at 16 K cells instead of running on into the rest of
    // the card's memory.
    const uint32_t mask = kTextMemoryCells - 1;
    uint32_t address = start;
    int scan = preset;
    for (int y = 0; y < visible_lines; ++y) {
        // Deliberate: the split begins on line `line_compare` itself, not on
        // the line after it as on a VGA, so that line compare 384 leaves 24
        // whole rows above a whole 16-line row 0.
        if (y == line_compare) {
            address = 0;
            scan = 0;
        }
        DrawTextLine(Line(out, y), display.text_memory, address, mask, scan, look);
        // Row scan counter: at the character height's last line back to 0
        // and on to the next row; it counts through 31 when preset beyond it.
        if (scan == max_scan) {
            scan = 0;
            address += pitch;
        } else {
            scan = (scan + 1) & 0x1F;
        }
    }
    if (visible_lines < kTextHeightPx) {
        const uint32_t black = Pixel(0, 0, 0);
        for (int y = visible_lines; y < kTextHeightPx; ++y) {
            uint8_t* p = Line(out, y);
            for (int x = 0; x < kTextWidthPx; ++x) Put(p, x, black);
        }
    }
}

void RenderGraphics(const DisplayState& display, Frame* out) {
    Resize(out, kGraphicsWidthPx, kGraphicsHeightPx);
    if (!display.video_memory || !display.dac) {
        FillBlack(out);
        return;
    }
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = DacPixel(display.dac, i);
    for (int y = 0; y < kGraphicsHeightPx; ++y) {
        const uint8_t* src = display.video_memory + static_cast<size_t>(y) * kGraphicsWidthPx;
        uint8_t* dst = Line(out, y);
        for (int x = 0; x < kGraphicsWidthPx; ++x) Put(dst, x, colours[src[x]]);
    }
}

// Font block 0 as the BIOS fills it with the 8 x 14 shapes: 14 lines used
// of each 32-byte glyph, the rest blank.
struct Font14Block {
    uint8_t bytes[256 * kFontBytesPerGlyph] = {};
    Font14Block() {
        for (int g = 0; g < 256; ++g) std::memcpy(bytes + g * kFontBytesPerGlyph, kFont8x14 + g * 14, 14);
    }
};

} // namespace

void RenderFrame(const DisplayState& display, Frame* out) {
    if (display.graphics) {
        RenderGraphics(display, out);
    } else {
        RenderText(display, out);
    }
}

void RenderTextPage(const uint8_t* cells, int row_count, Frame* out) {
    if (row_count < 0) row_count = 0;
    Resize(out, kTextWidthPx, 16 * row_count);
    static const Font14Block font;
    TextLook look;
    for (int c = 0; c < 16; ++c) look.colours[c] = DacPixel(kDefaultTextDac, kDefaultAttributePalette[c] & 0x3F);
    look.font = font.bytes;
    look.blink_hidden = false; // a page shows blinking characters in their bright phase
    look.cursor_shown = false;
    look.cursor_address = 0;
    look.cursor_start = look.cursor_end = 0;
    for (int row = 0; row < row_count; ++row) {
        for (int scan = 0; scan < 16; ++scan) {
            DrawTextLine(Line(out, row * 16 + scan), cells, static_cast<uint32_t>(row) * kColumns, 0xFFFFFFFFu, scan,
                         look);
        }
    }
}

} // namespace platform
