// SPDX-License-Identifier: MIT
// Lines for the person running the reader. On the PC itself there is no
// host beside the program: the screen and the console are the magazine's.
#include "platform/diagnostics.h"

// Deliberate: warnings and details are dropped, since printing them would
// write over the screen the reader is showing.
void HostWarning(const char*) {}

void HostVerbose(const char*) {}
