// SPDX-License-Identifier: MIT
// What the DOS layer's files share: the register record of a real-mode
// interrupt call, and the turning of the program's pointers into the
// segment:offset addresses that DOS and the BIOS take.
#pragma once
#include <cstddef>
#include <cstdint>

// The registers an interrupt routine is called with and returns. The
// assembly in real_interrupt.S relies on this layout.
struct RealRegisters {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
    uint32_t esi;
    uint32_t edi;
    uint16_t ds;
    uint16_t es;
    uint16_t flags;
};
static_assert(offsetof(RealRegisters, ds) == 24 && offsetof(RealRegisters, es) == 26 &&
              offsetof(RealRegisters, flags) == 28);

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;

// INT vector with the registers of the record, which gets the results.
extern "C" void nubro_real_interrupt(uint32_t vector, RealRegisters* registers);

// A record with DS = ES = the program's segment and AX = ax.
RealRegisters ServiceRegisters(uint16_t ax);

// The program's one segment (CS = DS = ES = SS).
uint16_t ProgramSegment();

// A pointer of the program as a normalised segment:offset (offset 0 to 15).
struct FarAddress {
    uint16_t segment;
    uint16_t offset;
};
FarAddress FarAddressOf(const void* pointer);

// Fills what Program() reports, from the linker's places and the prefix
// segment DOS entered with. Runs once, before the reader.
void TakeProgramLayout();
