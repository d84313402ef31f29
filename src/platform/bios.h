// SPDX-License-Identifier: MIT
// The BIOS services the program calls: INT 10h (video and VESA), INT 15h
// function 86h (wait) and INT 16h (keyboard), plus the tick count.
#pragma once
#include <cstdint>

// INT 10h AH=00h: set video mode (3 = 80 x 25 colour text). Clears text
// memory, loads the default palette and the 8 x 16 font, 16-line rows, cursor on.
void BiosSetVideoMode(uint8_t mode);
// INT 10h AH=01h: cursor start line (CH) and end line (CL); bit 5 of start hides it.
void BiosSetCursorShape(uint8_t start, uint8_t end);
// INT 10h AX=1101h: load the ROM 8 x 14 font into font block BL without
// recomputing the character height.
void BiosLoadRomFont8x14(uint8_t block);

// VESA BIOS Extensions. Each returns AX (004Fh = supported and successful).
// 4F01h: mode information into a 256-byte block; the window granularity in KB
// is the word at offset 4.
uint16_t VesaGetModeInfo(uint16_t mode, uint8_t* block);
// 4F02h: set mode BX (bit 15 clear = clear video memory).
uint16_t VesaSetMode(uint16_t mode);
// 4F05h BH=0: place window BL at position DX, in granularity units.
uint16_t VesaSetWindow(uint8_t window, uint16_t position);

// INT 15h AH=86h: wait CX:DX microseconds. Returns false when the BIOS
// reports failure (carry set).
bool BiosWaitMicroseconds(uint16_t high, uint16_t low);

// INT 16h AH=01h: true when a keystroke waits in the BIOS queue (zero flag clear).
bool BiosKeyAvailable();
// INT 16h AH=00h: removes the oldest keystroke (scan code << 8 | ASCII),
// waiting for one when the queue is empty.
uint16_t BiosReadKey();

// The BIOS tick count at 0040:006C (18.2 a second), read in one piece, never
// half-updated; a timer interrupt that is due runs before the read, so a
// loop of reads sees the count move.
uint32_t BiosTickCount();
