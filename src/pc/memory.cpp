// SPDX-License-Identifier: MIT
// The real-mode address space: one 1 MiB array that every device and service
// reads and writes by physical address.
#include "platform/memory.h"

#include "pc/private/address_space.h"

namespace platform {

uint8_t g_memory[kMemoryBytes + kMemoryGuardBytes];

} // namespace platform

uint32_t PhysicalAddress(uint16_t segment, uint16_t offset) {
    // The 8086 adds segment x 16 and offset and drops the carry out of bit 19.
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (platform::kMemoryBytes - 1);
}

uint8_t* RealPointer(uint16_t segment, uint16_t offset) {
    return platform::g_memory + PhysicalAddress(segment, offset);
}
