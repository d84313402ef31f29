// SPDX-License-Identifier: MIT
// The headless host: runs the emulated PC as fast as it can, with keys from
// a script, and writes screenshots, a WAV of the sound card and a trace.
#pragma once
#include "host/options.h"

namespace host {

// Boots the machine from options, runs entry and returns the exit status:
// the program's exit code, 3 when --until ended the run (after a one-line
// note on stderr), 2 when an input or output file of the options is bad,
// 4 when the program waited for something that could never come, 5 when a
// strict check (NUBRO_STRICT=1) found the program breaking the rules for
// interrupt handlers, vectors and masks.
int RunHeadless(const HostOptions& options, void (*entry)());

} // namespace host
