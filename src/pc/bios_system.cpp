// SPDX-License-Identifier: MIT
// BIOS INT 15h function 86h: wait a number of microseconds.
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/interrupts.h"
#include "platform/bios.h"

using namespace platform;

bool BiosWaitMicroseconds(uint16_t high, uint16_t low) {
    CheckService("INT 15h function 86h");
    uint64_t wait_us = static_cast<uint64_t>(high) << 16 | low;
    // The BIOS waits with interrupts enabled (its own clock interrupt ends
    // the wait), so the timer and the other lines are served meanwhile.
    bool saved = g_interrupt_flag;
    g_interrupt_flag = true;
    RecomputeInterruptReady();
    Spend(kServiceCallNs + wait_us * 1000);
    g_interrupt_flag = saved;
    RecomputeInterruptReady();
    return true;
}
