// SPDX-License-Identifier: MIT
// Warning and detail lines for the person running the reader.
#include "platform/diagnostics.h"

#include <cstdio>

#include "pc/private/machine_state.h"

namespace platform {

void Host::OnWarning(const std::string& text) { std::fprintf(stderr, "nubro: %s\n", text.c_str()); }

} // namespace platform

void HostWarning(const char* text) {
    if (platform::g_host) {
        platform::g_host->OnWarning(text);
    } else {
        std::fprintf(stderr, "nubro: %s\n", text);
    }
}

void HostVerbose(const char* text) {
    if (platform::g_host) platform::g_host->OnVerbose(text);
}
