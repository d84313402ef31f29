// SPDX-License-Identifier: MIT
// What the tools need to know of a MOD file: whether the reader's module
// loader can read it, and how long it is by its own header. One inspection
// for the packer, the unpacker and nubro-render, so they agree.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tools {

struct ModuleInfo {
    bool readable = false;     // the loader can read it (see problem otherwise)
    std::string problem;       // why not, for the author
    int sample_count = 0;      // 31 (tag "M.K." or "FLT4") or 15 (no tag); 0: shorter than any header
    uint32_t header_bytes = 0; // 1084 or 600
    int patterns = 0;          // highest pattern number in the order table + 1
    uint64_t sample_bytes = 0; // sum of the sample lengths, each up to 131,070 bytes
    uint64_t length = 0;       // header + patterns x 1024 + sample bytes
};

// `data` is the module from its first byte; only its header is looked at.
// The sizes are filled in whenever a header is there, also when the module
// is not readable for another reason.
ModuleInfo InspectModule(std::string_view data);

} // namespace tools
