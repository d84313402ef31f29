// SPDX-License-Identifier: MIT
// The machine as Boot set it up: its host, its configuration, whether it traces.
#pragma once
#include "pc/machine.h"

namespace platform {

extern Host* g_host;
extern Config g_config;
extern bool g_tracing;

// Thrown by the exit service; Run catches it.
struct ProgramExit {
    int code;
};

// ---- Trace helpers ----------------------------------------------------------------------------
// A JSON string literal of CP437 text (converted to UTF-8 and escaped).
std::string JsonString(const std::string& cp437);

} // namespace platform
