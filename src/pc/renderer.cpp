// SPDX-License-Identifier: MIT
// Turns the display state into a frame, RGBA or palette indices, the way
// the VGA's CRT controller, attribute controller and DAC build the picture:
// text mode 720 x 400 from 9-dot character cells, VESA mode 101h 640 x 480
// from video memory through the DAC.
#include <cstring>

#include "pc/display.h"
#include "pc/vga_defaults.h"
#include "pc/vga_fonts.h"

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

// Where a renderer draws: `Pixel` is an RGBA pixel (uint32_t, red first
// in memory) or a palette index (uint8_t).
template <typename Pixel>
struct Canvas {
    uint8_t* bytes = nullptr;
    int width_px = 0;
    uint8_t* Line(int y) const { return bytes + static_cast<size_t>(y) * width_px * sizeof(Pixel); }
};

Canvas<uint32_t> Resize(Frame* out, int width_px, int height_px) {
    out->width_px = width_px;
    out->height_px = height_px;
    out->rgba.resize(static_cast<size_t>(width_px) * height_px * 4);
    return {out->rgba.data(), width_px};
}

Canvas<uint8_t> Resize(IndexedFrame* out, int width_px, int height_px) {
    out->width_px = width_px;
    out->height_px = height_px;
    out->indices.resize(static_cast<size_t>(width_px) * height_px);
    return {out->indices.data(), width_px};
}

// Stores pixel `index` of a line (the frame is bytes; memcpy keeps the
// access well-defined and compiles to one store).
template <typename Pixel>
inline void Put(uint8_t* line, int index, Pixel pixel) {
    std::memcpy(line + index * sizeof(Pixel), &pixel, sizeof(Pixel));
}

template <typename Pixel>
void FillLines(const Canvas<Pixel>& canvas, int from_y, int to_y, Pixel pixel) {
    for (int y = from_y; y < to_y; ++y) {
        uint8_t* line = canvas.Line(y);
        for (int x = 0; x < canvas.width_px; ++x) Put(line, x, pixel);
    }
}

void PutRgb(uint8_t* rgb, uint32_t pixel) { std::memcpy(rgb, &pixel, 3); }

// A frame with nothing to show: black all over.
void FillBlack(Frame* out, int width_px, int height_px) {
    FillLines(Resize(out, width_px, height_px), 0, height_px, Pixel(0, 0, 0));
}
void FillBlack(IndexedFrame* out, int width_px, int height_px) {
    FillLines<uint8_t>(Resize(out, width_px, height_px), 0, height_px, 0);
    out->palette_entries = 1;
    PutRgb(out->palette_rgb, Pixel(0, 0, 0));
}

// What one scan line of character cells needs besides the cells themselves.
template <typename Pixel>
struct TextLook {
    Pixel colours[16];       // attribute colour -> pixel, through the palette and the DAC
    const uint8_t* font;     // 256 glyphs x kFontBytesPerGlyph
    bool blink_hidden;       // blinking characters are in their dark phase
    bool cursor_shown;       // the cursor is enabled and in its bright phase
    uint32_t cursor_address; // cell address of the cursor
    int cursor_start, cursor_end;
};

// Draws scan line `scan` of the 80 cells starting at cell address `address`
// (wrapping within `cell_mask` + 1 cells of `memory`).
template <typename Pixel>
void DrawTextLine(uint8_t* dst, const uint8_t* memory, uint32_t address, uint32_t cell_mask, int scan,
                  const TextLook<Pixel>& look) {
    const bool cursor_line = look.cursor_shown && scan >= look.cursor_start && scan <= look.cursor_end;
    for (int column = 0; column < kColumns; ++column) {
        const uint32_t cell = (address + column) & cell_mask;
        const uint8_t character = memory[cell * 2];
        const uint8_t attribute = memory[cell * 2 + 1];
        const Pixel background = look.colours[(attribute >> 4) & 0x07];
        Pixel foreground = look.colours[attribute & 0x0F];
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
        uint8_t* p = dst + column * kCellWidthPx * sizeof(Pixel);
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

// The text screen in 16 attribute colours `colours`, lines below the
// vertical display end in `black`.
template <typename Pixel>
void DrawText(const DisplayState& display, const Canvas<Pixel>& canvas, const Pixel (&colours)[16], Pixel black) {
    const uint8_t* crtc = display.crtc;
    TextLook<Pixel> look;
    std::memcpy(look.colours, colours, sizeof look.colours);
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
        // Line compare: the line counter is compared at the end of each
        // line, so the line it names still shows the top part, and the
        // display starts again at memory cell 0, scan line 0, on the line
        // after it (line compare 384 shows 385 lines of the window and the
        // first 15 lines of memory row 0 below them).
        if (y == line_compare + 1) {
            address = 0;
            scan = 0;
        }
        DrawTextLine(canvas.Line(y), display.text_memory, address, mask, scan, look);
        // Row scan counter: at the character height's last line back to 0
        // and on to the next row; it counts through 31 when preset beyond it.
        if (scan == max_scan) {
            scan = 0;
            address += pitch;
        } else {
            scan = (scan + 1) & 0x1F;
        }
    }
    FillLines(canvas, visible_lines, kTextHeightPx, black);
}

bool TextShown(const DisplayState& display) {
    return display.text_memory && display.dac && display.crtc && display.attribute_palette && display.font;
}

// Attribute controller: colour -> 6-bit DAC index (colour select 0) -> pixel.
uint32_t AttributePixel(const DisplayState& display, int colour) {
    return DacPixel(display.dac, display.attribute_palette[colour] & 0x3F);
}

void RenderText(const DisplayState& display, Frame* out) {
    if (!TextShown(display)) return FillBlack(out, kTextWidthPx, kTextHeightPx);
    uint32_t colours[16];
    for (int c = 0; c < 16; ++c) colours[c] = AttributePixel(display, c);
    DrawText(display, Resize(out, kTextWidthPx, kTextHeightPx), colours, Pixel(0, 0, 0));
}

// Indices 0-15 are the attribute colours, 16 the black below the display end.
void RenderText(const DisplayState& display, IndexedFrame* out) {
    if (!TextShown(display)) return FillBlack(out, kTextWidthPx, kTextHeightPx);
    uint8_t colours[16];
    for (int c = 0; c < 16; ++c) {
        colours[c] = static_cast<uint8_t>(c);
        PutRgb(out->palette_rgb + c * 3, AttributePixel(display, c));
    }
    PutRgb(out->palette_rgb + 16 * 3, Pixel(0, 0, 0));
    out->palette_entries = 17;
    DrawText<uint8_t>(display, Resize(out, kTextWidthPx, kTextHeightPx), colours, 16);
}

void RenderGraphics(const DisplayState& display, Frame* out) {
    if (!display.video_memory || !display.dac) return FillBlack(out, kGraphicsWidthPx, kGraphicsHeightPx);
    const Canvas<uint32_t> canvas = Resize(out, kGraphicsWidthPx, kGraphicsHeightPx);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = DacPixel(display.dac, i);
    for (int y = 0; y < kGraphicsHeightPx; ++y) {
        const uint8_t* src = display.video_memory + static_cast<size_t>(y) * kGraphicsWidthPx;
        uint8_t* dst = canvas.Line(y);
        for (int x = 0; x < kGraphicsWidthPx; ++x) Put(dst, x, colours[src[x]]);
    }
}

// Video memory's bytes are the indices, the DAC the palette.
void RenderGraphics(const DisplayState& display, IndexedFrame* out) {
    if (!display.video_memory || !display.dac) return FillBlack(out, kGraphicsWidthPx, kGraphicsHeightPx);
    Resize(out, kGraphicsWidthPx, kGraphicsHeightPx);
    std::memcpy(out->indices.data(), display.video_memory, out->indices.size());
    for (int i = 0; i < 256; ++i) PutRgb(out->palette_rgb + i * 3, DacPixel(display.dac, i));
    out->palette_entries = 256;
}

// Font block 0 as the mode set and the BIOS's 8 x 14 load leave it: the
// 8 x 14 shapes in the top 14 lines of each 32-byte glyph, lines 14-15 those
// of the mode's 8 x 16 shapes.
struct TextModeFontBlock {
    uint8_t bytes[256 * kFontBytesPerGlyph] = {};
    TextModeFontBlock() {
        for (int g = 0; g < 256; ++g) {
            std::memcpy(bytes + g * kFontBytesPerGlyph, kFont8x16 + g * 16, 16);
            std::memcpy(bytes + g * kFontBytesPerGlyph, kFont8x14 + g * 14, 14);
        }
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

void RenderIndexedFrame(const DisplayState& display, IndexedFrame* out) {
    if (display.graphics) {
        RenderGraphics(display, out);
    } else {
        RenderText(display, out);
    }
}

void RenderTextPage(const uint8_t* cells, int row_count, Frame* out) {
    if (row_count < 0) row_count = 0;
    const Canvas<uint32_t> canvas = Resize(out, kTextWidthPx, 16 * row_count);
    static const TextModeFontBlock font;
    TextLook<uint32_t> look;
    for (int c = 0; c < 16; ++c) look.colours[c] = DacPixel(kDefaultTextDac, kDefaultAttributePalette[c] & 0x3F);
    look.font = font.bytes;
    look.blink_hidden = false; // a page shows blinking characters in their bright phase
    look.cursor_shown = false;
    look.cursor_address = 0;
    look.cursor_start = look.cursor_end = 0;
    for (int row = 0; row < row_count; ++row) {
        for (int scan = 0; scan < 16; ++scan) {
            DrawTextLine(canvas.Line(row * 16 + scan), cells, static_cast<uint32_t>(row) * kColumns, 0xFFFFFFFFu, scan,
                         look);
        }
    }
}

} // namespace platform
