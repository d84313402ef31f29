// SPDX-License-Identifier: MIT
// The processor's side of interrupts: the interrupt flag, the real-mode
// vector table and the program's interrupt handlers.
#pragma once
#include <cstdint>

// CLI and STI.
void DisableInterrupts();
void EnableInterrupts();

// A handler is an ordinary function of the program. It gets an address of its
// own (segment << 16 | offset), so a vector holding it can be saved and
// restored exactly. A handler returns from the interrupt by returning; it
// sends its own end of interrupt (port 20h) where the hardware needs one.
using InterruptHandler = void (*)();
uint32_t HandlerAddress(InterruptHandler handler);

// The vector table at 0000:(4 x n): offset word, then segment word, read and
// written as one 32-bit access (segment in the high 16 bits).
uint32_t ReadVector(uint8_t vector);
void WriteVector(uint8_t vector, uint32_t value);

// Software interrupt: runs whatever the vector holds (a program handler or a
// BIOS routine), as INT n does.
void CallInterrupt(uint8_t vector);

// One look at a variable that an interrupt handler may change behind the
// program's back: read as memory is, with any interrupt that is due run
// before the read, so a loop of looks always sees the handler's write.
uint16_t LookAtWord(const volatile uint16_t* variable);
uint8_t LookAtByte(const volatile uint8_t* variable);
