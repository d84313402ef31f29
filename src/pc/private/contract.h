// SPDX-License-Identifier: MIT
// The rules for the program's interrupt handlers, vectors and masks
// (contract.cpp), and the watch for waits that can never end (endless_wait.cpp).
#pragma once
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace platform {

// ---- Execution-context contract (contract.cpp) ------------------------------------------
// What runs now: the program's foreground, one of its interrupt handlers, or
// a routine of the BIOS (which may itself run a handler of the program).
enum class Context : uint8_t { kForeground, kProgramHandler, kBios };
extern Context g_context;
extern bool g_strict; // Config::strict or NUBRO_STRICT: a breach throws ContractBreach
enum class Rule : uint8_t {
    kInterruptsEnabledInHandler,
    kServiceInHandler,
    kKeyboardPortInHandler,
    kDisplayPortInHandler,
    kVectorWithInterruptsEnabled,
    kTickVectorSplit,
    kMaskAtExit,
    kInServiceAtExit,
};
void ResetContract(const Config& config);
// The vectors and masks as the program finds them, taken when Run starts it.
void NoteProgramStart();
// Once per rule a warning; in strict mode a ContractBreach every time.
void ReportBreach(Rule rule, const std::string& text);
void BreachInHandler(Rule rule, const std::string& what);
// A DOS or BIOS service begins: a breach inside a handler of the program.
void CheckService(const char* service);
void CheckHandlerPortSlow(uint16_t port);
// The keyboard controller and the display's registers are the foreground's.
inline void CheckHandlerPort(uint16_t port) {
    if (g_context == Context::kProgramHandler && (port == 0x60 || port == 0x64 || (port >= 0x3B0 && port <= 0x3DF))) {
        CheckHandlerPortSlow(port);
    }
}
void NoteVectorWrite(uint8_t vector, uint32_t value);
// Before INT 1Ch runs: the vector must be what the last 32-bit write left.
void CheckTickVector();
// When the program ends: masks as found, no line left in service.
void CheckProgramEnd();

// ---- Waits that can never end (endless_wait.cpp) -----------------------------------------
enum class Poll : uint8_t { kTickCount, kInterruptVariable, kKeystroke };
void ResetEndlessWait();
// One poll of something only an interrupt changes, with the value it gave;
// stops the run when the same poll has gone on unchanged, with the
// interrupt unable to come, for a second of virtual time.
void WatchPoll(Poll poll, uint32_t value);

// Virtual time at which the poll being watched would stop the run, or
// UINT64_MAX when no endless wait is being watched.
uint64_t EndlessWaitDeadlineNs();

} // namespace platform
