// SPDX-License-Identifier: MIT
// What a device of the emulated PC may use: I/O port ranges, the virtual
// clock and its events, interrupt request lines, memory by physical address,
// sound output and the trace. Devices are C++ files of the platform; the
// logic never includes this header. See README.md, "Adding a device".
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "pc/machine.h"

namespace platform {

// ---- I/O ports ----------------------------------------------------------
// A device answers the ports first .. first + count - 1. The port number is
// passed on, so one pair of functions can serve a whole range. A port nobody
// answers reads FFh (the floating ISA bus) and ignores writes. A port that
// another device answers already is refused with std::logic_error. Plain
// functions, not callable objects: every IN and OUT goes through one, and a
// fade alone writes 768 bytes a step.
using PortReader = uint8_t (*)(uint16_t port);
using PortWriter = void (*)(uint16_t port, uint8_t value);
void RegisterPorts(uint16_t first, uint16_t count, PortReader read, PortWriter write);

// ---- Virtual clock and events -------------------------------------------
// Virtual time in nanoseconds since Boot.
uint64_t Now();
// Calls fn once when virtual time reaches at_ns (at once, at the next point
// where time passes, when at_ns already lies in the past). Events due at the
// same time run in the order they were scheduled. fn may schedule and cancel.
using EventId = uint64_t;
EventId ScheduleAt(uint64_t at_ns, std::function<void()> fn);
EventId ScheduleIn(uint64_t delay_ns, std::function<void()> fn);
// Cancels an event that has not run yet; cancelling anything else does nothing.
void CancelEvent(EventId id);
// The one event of a device that does something many thousand times a
// second (the sound card fetching its next byte): scheduled and ordered
// exactly as ScheduleAt would (it takes its place among events due at the
// same time by when it was scheduled), but kept beside the queue, so that
// one instant after another runs in a tight loop without a callback object.
// Scheduling it again replaces the pending one. quiet_until_ns: the
// instants before it do nothing but fetch and play (no interrupt, nothing a
// poll of the keyboard, timer or display could see), so an idle poll may let
// them pass in one go.
// fn runs the instant due now (Now() is its time) and may go on, in its own
// loop, through the following instants due before before_ns, each with
// Now() set to its time; the clock keeps before_ns at or below the next
// event, the end of the time passing and quiet_until_ns, so those instants
// are quiet ones with nothing of the queue between them. fn schedules the
// first instant it leaves.
using StreamFn = void (*)(uint64_t before_ns);
void ScheduleStreamAt(uint64_t at_ns, StreamFn fn, uint64_t quiet_until_ns = 0);
void CancelStream();

// ---- Interrupt request lines of the interrupt controller -----------------
// Lines 0-15 reach the two interrupt controllers of an AT; a rising edge
// requests an interrupt. A request withdrawn (LowerIrq) before the processor
// took it is dropped. Line 2 is the bus's IRQ2 pin, which the AT wires to
// line 9 (line 2 of the first controller carries the cascade).
void RaiseIrq(uint8_t line);
void LowerIrq(uint8_t line);

// ---- Memory by physical address ------------------------------------------
// Bus-master and DMA reads and writes: the address wraps at 1 MiB.
uint8_t ReadPhysical(uint32_t address);
void WritePhysical(uint32_t address, uint8_t value);

// ---- Sound ---------------------------------------------------------------
// One sample byte the sound card played (unsigned 8-bit, 128 = silence), at
// rate_hz. Goes to Host::OnSample.
void EmitSample(uint8_t sample, uint32_t rate_hz);

// ---- Trace and diagnostics -------------------------------------------------
// True when the host records a trace; build the fields only then.
bool Tracing();
// Sends {"t":<virtual us>,"ev":"<event>",<fields_json>} to the host; fields_json
// is the inside of a JSON object ("\"port\":544,\"value\":1"), or empty.
void TraceEvent(const char* event, const std::string& fields_json);

// ---- Boot ------------------------------------------------------------------
// Each device has a reset function that Boot calls in the order of the table
// in devices.cpp; it registers the device's ports and sets its registers to
// their power-on state.
using DeviceReset = void (*)(const Config& config);

} // namespace platform
