// SPDX-License-Identifier: MIT
// The execution-context rules that a program's interrupt handlers keep on a
// real PC, checked: a handler enables no interrupts, calls no DOS or BIOS
// service and touches neither the keyboard nor the display ports; the
// timer-tick vector changes only by one 32-bit write, every other vector
// only with interrupts disabled; and the program leaves the interrupt
// controllers as it found them. A breach is reported once per rule through
// the host's warning; in strict mode it throws ContractBreach instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "pc/private/address_space.h"
#include "pc/private/contract.h"
#include "pc/private/interrupts.h"
#include "platform/diagnostics.h"

namespace platform {

Context g_context = Context::kForeground;
bool g_strict = false;

namespace {

constexpr uint8_t kTimerTickVector = 0x1C;

struct Contract {
    std::set<Rule> reported;
    uint32_t tick_vector = 0; // as the last 32-bit write (or the BIOS) left it
    PicState at_start{};
};

Contract g_contract;

std::string Hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

} // namespace

bool StrictFromEnvironment() {
    const char* value = std::getenv("NUBRO_STRICT");
    return value && *value && std::strcmp(value, "0") != 0;
}

void ResetContract(const Config& config) {
    g_contract = Contract{};
    g_context = Context::kForeground;
    g_strict = config.strict || StrictFromEnvironment();
}

void NoteProgramStart() {
    g_contract.tick_vector = ReadDword(kTimerTickVector * 4u);
    g_contract.at_start = CurrentPicState();
}

void ReportBreach(Rule rule, const std::string& text) {
    if (g_strict) throw ContractBreach(text);
    if (!g_contract.reported.insert(rule).second) return;
    HostWarning(text.c_str());
}

void BreachInHandler(Rule rule, const std::string& what) {
    ReportBreach(rule, "an interrupt handler of the program " + what +
                           "; handlers may interrupt the program anywhere, inside DOS and the BIOS too, "
                           "and must not");
}

void CheckService(const char* service) {
    if (g_context != Context::kProgramHandler) return;
    BreachInHandler(Rule::kServiceInHandler, std::string("calls ") + service);
}

void CheckHandlerPortSlow(uint16_t port) {
    if (port == 0x60 || port == 0x64) {
        BreachInHandler(Rule::kKeyboardPortInHandler, "touches the keyboard controller (port " + Hex2(port) + "h)");
    } else {
        char text[8];
        std::snprintf(text, sizeof text, "%03X", port);
        BreachInHandler(Rule::kDisplayPortInHandler, std::string("touches the display (port ") + text + "h)");
    }
}

void NoteVectorWrite(uint8_t vector, uint32_t value) {
    if (vector == kTimerTickVector) {
        // One 32-bit write: a tick sees the old vector or the new one.
        g_contract.tick_vector = value;
        return;
    }
    if (g_interrupt_flag) {
        ReportBreach(Rule::kVectorWithInterruptsEnabled,
                     "the program changes interrupt vector " + Hex2(vector) +
                         "h with interrupts enabled; an interrupt could meet half a vector");
    }
}

void CheckTickVector() {
    const uint32_t now = ReadDword(kTimerTickVector * 4u);
    if (now == g_contract.tick_vector) return;
    g_contract.tick_vector = now;
    ReportBreach(Rule::kTickVectorSplit,
                 "the timer-tick vector 1Ch changed other than by one 32-bit write; a tick could meet half a vector");
}

void CheckProgramEnd() {
    const PicState now = CurrentPicState();
    const PicState& found = g_contract.at_start;
    if (now.first_mask != found.first_mask || now.second_mask != found.second_mask) {
        ReportBreach(Rule::kMaskAtExit,
                     "the program ends with the interrupt masks at " + Hex2(now.first_mask) + "h (port 21h) and " +
                         Hex2(now.second_mask) + "h (port A1h) where it found " + Hex2(found.first_mask) + "h and " +
                         Hex2(found.second_mask) + "h; the lines it changed stay cut off or open after it");
    }
    if (now.first_in_service || now.second_in_service) {
        ReportBreach(Rule::kInServiceAtExit, "the program ends with interrupt lines still in service (" +
                                                 Hex2(now.first_in_service) + "h on the first controller, " +
                                                 Hex2(now.second_in_service) +
                                                 "h on the second): a handler did not send its end of interrupt");
    }
}

} // namespace platform
