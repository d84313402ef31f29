// SPDX-License-Identifier: MIT
// Running music code inside a harness machine with the memory above the
// program given back to DOS, as the reader's start-up does.
#pragma once
#include <cstdint>
#include <functional>

#include "flow/visit.h"
#include "harness/machine.h"
#include "platform/dos.h"

namespace musictest {

// The largest block the arena could give now, in paragraphs.
inline uint16_t LargestFree() {
    uint16_t largest = 0;
    const DosResult r = DosAllocate(0xFFFF, &largest);
    if (!r.carry) {
        DosFree(r.value);
        return 0xFFFF;
    }
    return largest;
}

// Boots machine without a card, with memory_kb of memory, and runs body in it.
inline int RunInMachine(harness::Machine& machine, const std::function<void()>& body, uint32_t memory_kb = 640) {
    machine.config.machine.memory_kb = memory_kb;
    machine.config.machine.sb_present = false;
    return machine.Run([&body] {
        ShrinkMemory();
        body();
    });
}

} // namespace musictest
