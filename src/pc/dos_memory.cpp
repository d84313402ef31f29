// SPDX-License-Identifier: MIT
// DOS memory services 48h, 49h and 4Ah on a chain of memory control blocks
// in the real memory: each block is led by a 16-byte header ('M', or 'Z' for
// the last one; owner; size in paragraphs).
#include <string>

#include "pc/device.h"
#include "pc/private/address_space.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace platform {

namespace {

constexpr uint8_t kMiddle = 'M';
constexpr uint8_t kLast = 'Z';
constexpr uint16_t kFree = 0;

struct Arena {
    uint16_t first_mcb = 0;   // header of the first block: the program's
    uint16_t top_segment = 0; // first paragraph above conventional memory
    uint16_t owner = 0;       // the program's PSP
};

Arena g_arena;

struct Mcb {
    uint16_t segment;
    uint8_t kind() const { return g_memory[PhysicalAddress(segment, 0)]; }
    uint16_t owner() const { return ReadWord(PhysicalAddress(segment, 1)); }
    uint16_t size() const { return ReadWord(PhysicalAddress(segment, 3)); }
    void set_kind(uint8_t kind) const { g_memory[PhysicalAddress(segment, 0)] = kind; }
    void set_owner(uint16_t owner) const { WriteWord(PhysicalAddress(segment, 1), owner); }
    void set_size(uint16_t size) const { WriteWord(PhysicalAddress(segment, 3), size); }
    bool valid() const { return kind() == kMiddle || kind() == kLast; }
    Mcb next() const { return Mcb{static_cast<uint16_t>(segment + 1 + size())}; }
};

void WriteMcb(uint16_t segment, uint8_t kind, uint16_t owner, uint16_t size) {
    Mcb mcb{segment};
    mcb.set_kind(kind);
    mcb.set_owner(owner);
    mcb.set_size(size);
    for (int i = 5; i < 16; ++i) g_memory[PhysicalAddress(segment, static_cast<uint16_t>(i))] = 0;
}

// A chain that leaves the arena or meets a header without its mark is damaged.
bool ChainIntact() {
    Mcb mcb{g_arena.first_mcb};
    for (;;) {
        if (!mcb.valid()) return false;
        if (static_cast<uint32_t>(mcb.segment) + 1 + mcb.size() > g_arena.top_segment) return false;
        if (mcb.kind() == kLast) return true;
        mcb = mcb.next();
    }
}

// DOS joins free neighbours when it walks past them.
void JoinFreeAfter(Mcb mcb) {
    while (mcb.kind() == kMiddle) {
        Mcb next = mcb.next();
        if (!next.valid() || next.owner() != kFree) return;
        mcb.set_size(static_cast<uint16_t>(mcb.size() + 1 + next.size()));
        mcb.set_kind(next.kind());
    }
}

// Cuts block mcb to paragraphs; the rest becomes a free block behind it.
void Split(Mcb mcb, uint16_t paragraphs) {
    uint16_t size = mcb.size();
    if (paragraphs >= size) return;
    uint16_t rest = static_cast<uint16_t>(size - paragraphs); // the new header takes one of these
    WriteMcb(static_cast<uint16_t>(mcb.segment + 1 + paragraphs), mcb.kind(), kFree, static_cast<uint16_t>(rest - 1));
    mcb.set_kind(kMiddle);
    mcb.set_size(paragraphs);
    JoinFreeAfter(mcb.next());
}

bool FindBlock(uint16_t segment, Mcb* found) {
    Mcb mcb{g_arena.first_mcb};
    for (;;) {
        if (static_cast<uint16_t>(mcb.segment + 1) == segment) {
            *found = mcb;
            return true;
        }
        if (mcb.kind() == kLast) return false;
        mcb = mcb.next();
    }
}

void TraceAlloc(uint16_t paragraphs, const DosResult& result) {
    if (!g_tracing) return;
    TraceEvent("alloc", "\"paragraphs\":" + std::to_string(paragraphs) +
                            ",\"segment\":" + (result.carry ? std::string("null") : std::to_string(result.value)));
}

} // namespace

void ResetDosMemory(const Config& config) {
    g_arena.owner = config.psp_segment;
    g_arena.first_mcb = static_cast<uint16_t>(config.psp_segment - 1);
    g_arena.top_segment = static_cast<uint16_t>(config.memory_kb * 64);
    // DOS gives a program all free memory when it starts it (the largest
    // block, as for an executable that asks for FFFFh paragraphs at most).
    WriteMcb(g_arena.first_mcb, kLast, g_arena.owner, static_cast<uint16_t>(g_arena.top_segment - config.psp_segment));
    static const char kName[8] = {'N', 'U', 'B', 'R', 'O', 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        g_memory[PhysicalAddress(g_arena.first_mcb, static_cast<uint16_t>(8 + i))] = static_cast<uint8_t>(kName[i]);
}

} // namespace platform

using namespace platform;

DosResult DosAllocate(uint16_t paragraphs, uint16_t* largest_paragraphs) {
    platform::CheckService("INT 21h function 48h");
    DosResult result{true, kDosNotEnoughMemory};
    uint16_t largest = 0;
    if (!ChainIntact()) {
        result = {true, kDosArenaDamaged};
    } else {
        // First fit, the default strategy of DOS.
        Mcb mcb{g_arena.first_mcb};
        for (;;) {
            if (mcb.owner() == kFree) {
                JoinFreeAfter(mcb);
                if (mcb.size() >= paragraphs) {
                    Split(mcb, paragraphs);
                    mcb.set_owner(g_arena.owner);
                    result = {false, static_cast<uint16_t>(mcb.segment + 1)};
                    break;
                }
                if (mcb.size() > largest) largest = mcb.size();
            }
            if (mcb.kind() == kLast) break;
            mcb = mcb.next();
        }
    }
    if (result.carry && largest_paragraphs) *largest_paragraphs = largest;
    TraceAlloc(paragraphs, result);
    Spend(kServiceCallNs);
    return result;
}

// What DOS checks before it frees or resizes a block: an intact chain of
// arena headers, and a block in use that begins at segment.
static DosResult CheckBlockInUse(uint16_t segment, Mcb* mcb) {
    if (!ChainIntact()) return {true, kDosArenaDamaged};
    if (!FindBlock(segment, mcb) || mcb->owner() == kFree) return {true, kDosInvalidBlock};
    return {false, 0};
}

DosResult DosFree(uint16_t segment) {
    platform::CheckService("INT 21h function 49h");
    Mcb mcb{};
    DosResult result = CheckBlockInUse(segment, &mcb);
    if (!result.carry) mcb.set_owner(kFree);
    if (g_tracing) TraceEvent("free", "\"segment\":" + std::to_string(segment));
    Spend(kServiceCallNs);
    return result;
}

DosResult DosResize(uint16_t segment, uint16_t paragraphs) {
    platform::CheckService("INT 21h function 4Ah");
    Mcb mcb{};
    DosResult result = CheckBlockInUse(segment, &mcb);
    if (!result.carry) {
        // Take the free blocks behind this one in when they make it big
        // enough, then give back what is not asked for.
        if (mcb.kind() == kMiddle && mcb.next().valid() && mcb.next().owner() == kFree) {
            Mcb next = mcb.next();
            JoinFreeAfter(next);
            uint32_t joined = static_cast<uint32_t>(mcb.size()) + 1 + next.size();
            if (joined >= paragraphs) {
                mcb.set_size(static_cast<uint16_t>(joined));
                mcb.set_kind(next.kind());
            }
        }
        if (mcb.size() >= paragraphs) {
            Split(mcb, paragraphs);
        } else {
            result = {true, kDosNotEnoughMemory};
        }
    }
    if (g_tracing) TraceEvent("resize", "\"paragraphs\":" + std::to_string(paragraphs));
    Spend(kServiceCallNs);
    return result;
}
