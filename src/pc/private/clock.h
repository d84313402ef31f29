// SPDX-License-Identifier: MIT
// Virtual time: what each platform call costs, the clock, its events and
// the interrupts they let in.
#pragma once
#include <cstdint>

namespace platform {

// ---- Costs of the platform calls in virtual time --------------------------------
constexpr uint64_t kPortAccessNs = 1000;  // one IN or OUT on the ISA bus
constexpr uint64_t kMemoryLookNs = 1000;  // one look at memory an interrupt may change
constexpr uint64_t kServiceCallNs = 3000; // entry and return of a BIOS or DOS service

// ---- Clock -------------------------------------------------------------------------
extern uint64_t g_now_ns;
// Earliest time at which something must happen: the next event or the next
// report to the host. Below it, time passes by a plain addition.
extern uint64_t g_horizon_ns;
// Set when an interrupt request could be delivered now (see cpu.cpp).
extern bool g_interrupt_ready;

void AdvanceTo(uint64_t target_ns);
void DeliverInterrupts();

// Lets ns of virtual time pass: runs the events that fall due and delivers
// the interrupts they request, each at its own time.
inline void Spend(uint64_t ns) {
    uint64_t target = g_now_ns + ns;
    if (target < g_horizon_ns) {
        g_now_ns = target;
    } else {
        AdvanceTo(target);
    }
    if (g_interrupt_ready) DeliverInterrupts();
}

// Before this time nothing happens that a poll could see: no event, no
// report to the host, only quiet instants of the stream (see ScheduleStreamAt).
uint64_t QuietUntilNs();
// Lets time pass to target_ns (before QuietUntilNs), the stream's instants
// on the way running at their own times.
void PassQuietTime(uint64_t target_ns);

// Time of the next pending event, or UINT64_MAX when there is none.
uint64_t NextEventNs();
// Lets time pass up to the next event or to limit_ns, whichever comes first
// (what a waiting BIOS routine does between two interrupts); returns true
// when an event came.
bool WaitForNextEvent(uint64_t limit_ns);
void ResetClock();
void RecomputeHorizon();

} // namespace platform
