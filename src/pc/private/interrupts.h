// SPDX-License-Identifier: MIT
// The processor's interrupt state and the interrupt controllers, as the
// rest of the machine sees them.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// ---- Processor -----------------------------------------------------------------------
extern bool g_interrupt_flag;
// Runs the routine at the vector as an interrupt does: interrupts off while
// it runs, the flag restored by its return. hardware: delivered for a line,
// not called by INT.
void RunInterrupt(uint8_t vector, bool hardware);
// Puts a routine of the BIOS at a fixed address in the F000h segment.
void RegisterBiosRoutine(uint32_t address, std::function<void()> routine);
void RecomputeInterruptReady();

// ---- Interrupt controller --------------------------------------------------------------
// The line to serve now, 0-15 (IRR bit not masked, of higher priority than
// every line in service; lines 8-15 through the cascade on line 2), or -1.
int PicPendingLine();
// The processor takes the interrupt: the line moves from request to in
// service (a line of the second controller on both); gives the vector.
uint8_t PicAcknowledge(int line);
// The masks and in-service registers of both controllers.
struct PicState {
    uint8_t first_mask;
    uint8_t second_mask;
    uint8_t first_in_service;
    uint8_t second_in_service;
};
PicState CurrentPicState();
// Whether a request on line 0-15 would reach the processor (neither masked
// nor held off by a line in service), the interrupt flag aside.
bool PicLineCanBeServed(int line);

} // namespace platform
