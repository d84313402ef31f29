// SPDX-License-Identifier: MIT
// The window host for the reader's command line.
#pragma once
#include "host/options.h"

// Runs the reader in a window with the machine the options describe;
// returns its exit code, or 1 when no window can be opened.
int RunWindowHost(const host::HostOptions& options);
