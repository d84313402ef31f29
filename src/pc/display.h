// SPDX-License-Identifier: MIT
// What the display hardware shows, as the renderer needs it. The VGA and VESA
// devices fill it; the renderer turns it into a frame. The logic never
// includes this header.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

namespace platform {

// The sizes of what a display state points at.
constexpr size_t kDacComponents = 768;      // 256 entries of red, green, blue
constexpr size_t kCrtcRegisterCount = 0x19; // CRT controller registers 00h-18h
constexpr size_t kGlyphBytes = 32;          // one byte per scan line
constexpr size_t kFontBlockBytes = 256 * kGlyphBytes;

struct DisplayState {
    bool graphics = false;                      // VESA mode 101h (640 x 480, 8 bpp); else text mode
    const uint8_t* text_memory = nullptr;       // 32 KiB at B800:0000, (character, attribute) cells
    const uint8_t* video_memory = nullptr;      // VESA video memory, at least 640 x 512 bytes, row-major
    const uint8_t* dac = nullptr;               // 768 components, 6 bits each
    const uint8_t* crtc = nullptr;              // CRT controller registers 00h-18h as latched at the last retrace
    const uint8_t* attribute_palette = nullptr; // 16 attribute controller palette registers (the default mapping)
    const uint8_t* font = nullptr;              // font block 0: 256 glyphs x 32 bytes, one byte per scan line
    bool cursor_visible = false;                // cursor shape start bit 5 clear
    uint8_t cursor_start = 0, cursor_end = 0;   // cursor scan lines
    uint16_t cursor_address = 0;                // cell index of the cursor
    uint64_t frame_count = 0;                   // retraces so far, for the blink phase
    // Grows whenever anything the renderer reads changed at a retrace (the
    // blink phases included, where something blinks): a host redraws when
    // it differs from the count of the frame it shows, without comparing.
    uint64_t change_count = 0;
};

// The display as it stands now (the latched registers of the last retrace).
DisplayState CurrentDisplay();

// Turns a display state into a frame: 720 x 400 in text mode, 640 x 480 in mode 101h.
void RenderFrame(const DisplayState& display, Frame* out);
// The same as palette indices: the DAC's 256 entries in mode 101h; in text
// mode the 16 attribute colours and black (entry 16) below the display end.
void RenderIndexedFrame(const DisplayState& display, IndexedFrame* out);

// A page of text cells (80 per row, row_count rows) drawn as the text mode
// shows it with the default palette and the 8 x 14 font in 16-line rows,
// 720 x (16 x row_count) pixels. Used by the tools to preview texts.
void RenderTextPage(const uint8_t* cells, int row_count, Frame* out);

} // namespace platform
