// SPDX-License-Identifier: MIT
// The window host for the reader's command line.
#pragma once
#include "host/options.h"

namespace host::source {
class SourceIssue;
}

// Runs the reader in a window with the machine the options describe;
// returns its exit code, or 1 when no window can be opened. With `source`
// (--source, packed once already into options.memory_files) the window
// shows every change of its files at once.
int RunWindowHost(const host::HostOptions& options, host::source::SourceIssue* source = nullptr,
                  platform::MemoryFiles* source_files = nullptr);
