// SPDX-License-Identifier: MIT
// Shared state of the VGA and VESA devices, the video BIOS and the display
// snapshot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/display.h"

namespace platform {

// ---- DAC (vga_dac.cpp) --------------------------------------------------------
uint8_t* DacComponents();
void LoadDac(const uint8_t* components);
// Grows with every change the DAC's entries may have had (an entry stored,
// a load, a reset): the display snapshot compares them only after one.
uint64_t DacWriteCount();

// ---- CRT controller (vga_crtc.cpp) ------------------------------------------------
enum class CrtcSetting { kText80x25, kVesa640x480 };
// The registers as the program last wrote them, and as latched at the
// start of the last vertical retrace.
const uint8_t* CrtcRegisters();
const uint8_t* LatchedCrtcRegisters();
void LoadCrtc(CrtcSetting setting);
void WriteCrtc(uint8_t index, uint8_t value); // as the video BIOS writes: no protection
void LatchCrtc();

// ---- Attribute controller (vga_attribute.cpp) -----------------------------------------
const uint8_t* AttributePalette(); // registers 00h-0Fh
void LoadAttributes(CrtcSetting setting);
void ResetAttributeFlipFlop(); // a read of input status 1 (3DAh) does this

// ---- Font memory, plane 2 (vga_font.cpp) ---------------------------------------------------
// Block 0-7, 256 glyphs of 32 bytes.
uint8_t* FontBlock(uint8_t block);
// Loads glyphs of height_px lines into block, clearing the lines below each.
void LoadFont(uint8_t block, const uint8_t* glyphs, int height_px);
// The BIOS's font loads (INT 10h function 11h): the first `height_px` lines
// of each glyph only; the lines below keep what the block held (after a
// mode set, the bottom lines of the mode's own shapes).
void LoadFontLines(uint8_t block, const uint8_t* glyphs, int height_px);
// Grows with every write of the font plane (a load, a reset).
uint64_t FontWriteCount();

// ---- Timing (vga_timing.cpp) -------------------------------------------------------------------
enum class VideoTiming { kText70Hz, kVesa60Hz };
// Starts the timing anew at the top of a frame (a mode set reprograms it).
void StartVideoTiming(VideoTiming timing);
uint8_t InputStatus1(); // bit 3 vertical retrace, bit 0 display disabled
uint64_t FrameCount();

// ---- VESA (vesa.cpp) ---------------------------------------------------------------------------
constexpr size_t kVideoMemoryBytes = 512 * 1024;
constexpr size_t kWindowBytes = 64 * 1024;
uint8_t* VideoMemory();
bool GraphicsMode();
// Leaves mode 101h: what the window holds goes back to video memory first.
void LeaveGraphicsMode();
// Copies window A back into video memory; true when that changed anything.
bool StoreWindow();
// True once since the last call when video memory changed.
bool TakeVideoMemoryChanged();

// ---- Display snapshot (display_snapshot.cpp) ------------------------------------------------------
// What the display shows from this retrace on.
void TakeDisplaySnapshot();
// Whether the host looks at the display at all (Host::WantsDisplay).
bool DisplayWanted();

} // namespace platform
