// SPDX-License-Identifier: MIT
// The processor's side of interrupts: the interrupt flag, the real-mode
// vector table, the addresses of interrupt routines and the delivery of
// hardware interrupts between two platform calls.
#include "platform/cpu.h"

#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "pc/device.h"
#include "pc/private/address_space.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/idle_poll.h"
#include "pc/private/interrupts.h"
#include "pc/private/machine_state.h"
#include "platform/diagnostics.h"
#include "platform/memory.h"

namespace platform {

bool g_interrupt_flag = true;
bool g_interrupt_ready = false;

namespace {

// Program handlers get addresses in the program's code segment, 16 bytes
// apart, in the order the program first asks for them.
constexpr uint16_t kFirstHandlerOffset = 0x0100;
constexpr uint16_t kHandlerSpacing = 0x0010;

struct Processor {
    std::unordered_map<uint32_t, std::function<void()>> routines; // by segment << 16 | offset
    std::map<InterruptHandler, uint32_t> handler_addresses;
    std::unordered_set<uint32_t> program_routines; // addresses of the program's handlers
    uint16_t next_handler_offset = kFirstHandlerOffset;
    std::set<uint32_t> warned_addresses;
};

Processor g_cpu;

uint32_t VectorAddress(uint8_t vector) { return static_cast<uint32_t>(vector) * 4; }

} // namespace

void ResetCpu(const Config&) {
    g_cpu = Processor{};
    // DOS starts a program with interrupts enabled.
    g_interrupt_flag = true;
    g_interrupt_ready = false;
}

void RegisterBiosRoutine(uint32_t address, std::function<void()> routine) {
    g_cpu.routines[address] = std::move(routine);
}

void RecomputeInterruptReady() { g_interrupt_ready = g_interrupt_flag && PicPendingLine() >= 0; }

void RunInterrupt(uint8_t vector, bool hardware) {
    uint32_t address = ReadDword(VectorAddress(vector));
    auto found = g_cpu.routines.find(address);
    if (found == g_cpu.routines.end()) {
        // Deliberate: a vector that points where no routine lies returns at
        // once instead of running into whatever memory holds there.
        if (g_cpu.warned_addresses.insert(address).second) {
            char text[120];
            std::snprintf(text, sizeof text,
                          "interrupt %02Xh points to %04X:%04X, where no routine lies; it returns at once", vector,
                          address >> 16, address & 0xFFFF);
            HostWarning(text);
        }
        return;
    }
    const bool program = g_cpu.program_routines.count(address) != 0;
    if (!program && !hardware && g_context == Context::kProgramHandler) {
        char text[60];
        std::snprintf(text, sizeof text, "calls INT %02Xh, a routine of the BIOS or DOS", vector);
        BreachInHandler(Rule::kServiceInHandler, text);
    }
    // INT and the hardware interrupt clear IF; IRET restores the flags.
    struct FlagRestore {
        bool saved;
        Context context;
        ~FlagRestore() {
            g_interrupt_flag = saved;
            g_context = context;
            RecomputeInterruptReady();
        }
    } restore{g_interrupt_flag, g_context};
    g_context = program ? Context::kProgramHandler : Context::kBios;
    g_interrupt_flag = false;
    g_interrupt_ready = false;
    std::function<void()> routine = found->second; // the routine may rewrite the table
    routine();
}

void DeliverInterrupts() {
    while (g_interrupt_flag) {
        int line = PicPendingLine();
        if (line < 0) break;
        uint8_t vector = PicAcknowledge(line);
        if (g_tracing) TraceEvent("irq", "\"line\":" + std::to_string(line));
        RunInterrupt(vector, true);
    }
    RecomputeInterruptReady();
}

} // namespace platform

using namespace platform;

void DisableInterrupts() {
    g_interrupt_flag = false;
    g_interrupt_ready = false;
}

void EnableInterrupts() {
    if (g_context == Context::kProgramHandler) BreachInHandler(Rule::kInterruptsEnabledInHandler, "enables interrupts");
    g_interrupt_flag = true;
    RecomputeInterruptReady();
    if (g_interrupt_ready) DeliverInterrupts();
}

uint32_t HandlerAddress(InterruptHandler handler) {
    auto found = g_cpu.handler_addresses.find(handler);
    if (found != g_cpu.handler_addresses.end()) return found->second;
    uint16_t code_segment = static_cast<uint16_t>(Program().psp_segment + 0x10);
    uint32_t address = static_cast<uint32_t>(code_segment) << 16 | g_cpu.next_handler_offset;
    g_cpu.next_handler_offset = static_cast<uint16_t>(g_cpu.next_handler_offset + kHandlerSpacing);
    g_cpu.handler_addresses.emplace(handler, address);
    g_cpu.routines[address] = handler;
    g_cpu.program_routines.insert(address);
    return address;
}

uint32_t ReadVector(uint8_t vector) {
    // One 32-bit read: an interrupt comes before or after it, never inside.
    uint32_t value = ReadDword(VectorAddress(vector));
    Spend(kMemoryLookNs);
    return value;
}

void WriteVector(uint8_t vector, uint32_t value) {
    NoteVectorWrite(vector, value);
    WriteDword(VectorAddress(vector), value);
    if (g_tracing) {
        TraceEvent("vector", "\"n\":" + std::to_string(vector) + ",\"value\":" + std::to_string(value));
    }
    Spend(kMemoryLookNs);
}

void CallInterrupt(uint8_t vector) {
    RunInterrupt(vector, false);
    // INT and IRET take their time too, so a loop of calls always ends.
    Spend(kMemoryLookNs);
}

uint16_t LookAtWord(const volatile uint16_t* variable) {
    Spend(kMemoryLookNs);
    const uint16_t value = *variable;
    WatchPoll(Poll::kInterruptVariable, value);
    SkipIdlePolls(IdlePoll::kVariable, reinterpret_cast<uintptr_t>(variable), value, kMemoryLookNs);
    return value;
}

uint8_t LookAtByte(const volatile uint8_t* variable) {
    Spend(kMemoryLookNs);
    const uint8_t value = *variable;
    WatchPoll(Poll::kInterruptVariable, value);
    SkipIdlePolls(IdlePoll::kVariable, reinterpret_cast<uintptr_t>(variable) | 1u << 31, value, kMemoryLookNs);
    return value;
}
