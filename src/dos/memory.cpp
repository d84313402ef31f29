// SPDX-License-Identifier: MIT
// Memory beyond the program's own segment. DS has a 4 GiB limit (startup.S),
// so a 32-bit offset from the program's base reaches every real-mode
// address: the vector table below the program wraps around 4 GiB.
#include "platform/memory.h"

#include "dos/real_mode.h"

// Where the linker put the DMA area and the stack (program.ld), and the
// prefix segment DOS entered with (startup.S).
extern "C" uint8_t nubro_dma_area_end[];
extern "C" uint8_t nubro_stack_bottom[];
extern "C" uint8_t nubro_stack_top[];
extern "C" uint16_t nubro_psp_segment;

namespace {

ProgramLayout Layout;

uint32_t ProgramBase() { return static_cast<uint32_t>(ProgramSegment()) << 4; }

uint16_t OffsetOf(const uint8_t* place) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(place)); }

} // namespace

uint16_t ProgramSegment() {
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

FarAddress FarAddressOf(const void* pointer) {
    const uint32_t linear = (reinterpret_cast<uintptr_t>(pointer) + ProgramBase()) & 0xFFFFF;
    return {static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0x0F)};
}

uint32_t PhysicalAddress(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

uint8_t* RealPointer(uint16_t segment, uint16_t offset) {
    return reinterpret_cast<uint8_t*>(PhysicalAddress(segment, offset) - ProgramBase());
}

const ProgramLayout& Program() { return Layout; }

// The data run from the segment's start to the end of the DMA area; the
// stack lies above it, paragraph-aligned, so that the memory given back to
// DOS begins right at its top.
void TakeProgramLayout() {
    const uint16_t segment = ProgramSegment();
    Layout.psp_segment = nubro_psp_segment;
    Layout.data_segment = segment;
    Layout.data_size_bytes = OffsetOf(nubro_dma_area_end);
    Layout.stack_segment = static_cast<uint16_t>(segment + OffsetOf(nubro_stack_bottom) / 16);
    Layout.stack_size_bytes = static_cast<uint16_t>(nubro_stack_top - nubro_stack_bottom);
}
