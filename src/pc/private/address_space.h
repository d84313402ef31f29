// SPDX-License-Identifier: MIT
// The 1 MiB address space as an array, and the BIOS data area in it.
#pragma once
#include <cstdint>

#include "platform/memory.h"

namespace platform {

// ---- Memory ------------------------------------------------------------------
constexpr uint32_t kMemoryBytes = 1u << 20;
// Behind the 1 MiB lie 64 KiB more, where a host pointer from RealPointer
// near the top of memory runs on (as FFFF:xxxx does on a 386): a service that
// writes a whole 64 KiB block there stays inside the array.
constexpr uint32_t kMemoryGuardBytes = 64 * 1024;
extern uint8_t g_memory[kMemoryBytes + kMemoryGuardBytes];

inline uint16_t ReadWord(uint32_t address) {
    return static_cast<uint16_t>(g_memory[address & (kMemoryBytes - 1)] | g_memory[(address + 1) & (kMemoryBytes - 1)]
                                                                              << 8);
}
inline void WriteWord(uint32_t address, uint16_t value) {
    g_memory[address & (kMemoryBytes - 1)] = static_cast<uint8_t>(value);
    g_memory[(address + 1) & (kMemoryBytes - 1)] = static_cast<uint8_t>(value >> 8);
}
inline uint32_t ReadDword(uint32_t address) {
    return ReadWord(address) | static_cast<uint32_t>(ReadWord(address + 2)) << 16;
}
inline void WriteDword(uint32_t address, uint32_t value) {
    WriteWord(address, static_cast<uint16_t>(value));
    WriteWord(address + 2, static_cast<uint16_t>(value >> 16));
}

// ---- BIOS data area at 0040:0000 ----------------------------------------------------
// The tick count at 0040:006C starts again from 0 here: 24 hours of 65,536 / 1,193,182 s.
constexpr uint32_t kTicksPerDay = 0x1800B0;
inline uint8_t& BiosByte(uint16_t offset) { return g_memory[PhysicalAddress(kBiosDataSegment, offset)]; }
inline uint16_t BiosWord(uint16_t offset) { return ReadWord(PhysicalAddress(kBiosDataSegment, offset)); }
inline void SetBiosWord(uint16_t offset, uint16_t value) {
    WriteWord(PhysicalAddress(kBiosDataSegment, offset), value);
}

} // namespace platform
