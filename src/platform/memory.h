// SPDX-License-Identifier: MIT
// The program's view of the real-mode address space: pointers to
// segment:offset, and where DOS loaded the program.
#pragma once
#include <cstdint>

// A pointer through which the program reads and writes segment:offset (text
// memory, the VESA window, a DOS block). The address wraps at 1 MiB as on an 8086.
uint8_t* RealPointer(uint16_t segment, uint16_t offset);

// The 20-bit physical address of segment:offset.
uint32_t PhysicalAddress(uint16_t segment, uint16_t offset);

// Where DOS loaded the program: its program segment prefix, its data segment
// (data_size_bytes long, the DMA ring area in its last 4096 bytes) and its
// stack (stack_size_bytes, SS:SP at the top when the program starts).
struct ProgramLayout {
    uint16_t psp_segment;
    uint16_t data_segment;
    uint16_t data_size_bytes;
    uint16_t stack_segment;
    uint16_t stack_size_bytes;
};
const ProgramLayout& Program();

// Well-known places.
constexpr uint16_t kTextSegment = 0xB800;    // text memory, 32 KiB
constexpr uint16_t kWindowASegment = 0xA000; // VESA window A, 64 KiB
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kTickCountOffset = 0x006C;
