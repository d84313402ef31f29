// SPDX-License-Identifier: MIT
// The interrupt flag, the vector table, the program's interrupt handlers
// (through the entry stubs of interrupt_stubs.S) and looks at variables
// that a handler changes.
#include "platform/cpu.h"

#include "dos/real_mode.h"
#include "platform/dos.h"
#include "platform/memory.h"

// Filled by HandlerAddress; the stubs call through it.
extern "C" InterruptHandler nubro_interrupt_handlers[8];
extern "C" const uint16_t nubro_interrupt_stub_offsets[8];

namespace {

constexpr uint8_t kHandlerSlots = 8;

const char kNoSlotText[] = "NUBRO: more interrupt handlers than entry stubs.\r\n$";

volatile uint32_t* VectorPlace(uint8_t vector) {
    return reinterpret_cast<volatile uint32_t*>(RealPointer(0, static_cast<uint16_t>(vector * 4)));
}

} // namespace

void DisableInterrupts() { asm volatile("cli" : : : "memory"); }

void EnableInterrupts() { asm volatile("sti" : : : "memory"); }

// Each handler keeps its slot, so the same handler always gets the same
// address and a saved vector compares equal.
uint32_t HandlerAddress(InterruptHandler handler) {
    for (uint8_t slot = 0; slot < kHandlerSlots; ++slot) {
        if (nubro_interrupt_handlers[slot] == nullptr) nubro_interrupt_handlers[slot] = handler;
        if (nubro_interrupt_handlers[slot] == handler)
            return static_cast<uint32_t>(ProgramSegment()) << 16 | nubro_interrupt_stub_offsets[slot];
    }
    DosPrint(kNoSlotText);
    DosExit(1);
}

// One 32-bit access each: a 386 reads and writes an aligned double word at
// once, so an interrupt never sees half a vector.
uint32_t ReadVector(uint8_t vector) { return *VectorPlace(vector); }

void WriteVector(uint8_t vector, uint32_t value) { *VectorPlace(vector) = value; }

void CallInterrupt(uint8_t vector) {
    RealRegisters registers = ServiceRegisters(0);
    nubro_real_interrupt(vector, &registers);
}

uint16_t LookAtWord(const volatile uint16_t* variable) { return *variable; }

uint8_t LookAtByte(const volatile uint8_t* variable) { return *variable; }
