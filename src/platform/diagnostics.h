// SPDX-License-Identifier: MIT
// A line for the person running the reader (beside the PC, not on it), for the
// cases where the program meets data it cannot use and carries on.
// Not a console message of the program: nothing is printed on the PC.
#pragma once

void HostWarning(const char* text);

// A detail line shown only when the host was asked to be verbose.
void HostVerbose(const char* text);
