// SPDX-License-Identifier: MIT
// DOS services 09h (print a "$"-terminated string) and 4Ch (end the program).
#include <cstring>
#include <string>

#include "pc/device.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/machine_state.h"
#include "platform/dos.h"

using namespace platform;

void DosPrint(const char* text) {
    platform::CheckService("INT 21h function 09h");
    // Deliberate: the print also stops at a NUL byte, so a string whose "$"
    // is missing never makes it read past the end of its array.
    std::string out;
    for (const char* p = text; *p != '$' && *p != '\0'; ++p) out.push_back(*p);
    if (g_tracing) TraceEvent("print", "\"text\":" + JsonString(out));
    if (g_host) g_host->OnConsole(out);
    Spend(kServiceCallNs);
}

void DosExit(uint8_t code) {
    platform::CheckService("INT 21h function 4Ch");
    if (g_tracing) TraceEvent("exit", "\"code\":" + std::to_string(code));
    throw ProgramExit{code};
}
