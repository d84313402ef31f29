// SPDX-License-Identifier: MIT
// libFuzzer target: the key-script parser of the scripted run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::KeyEvent> events;
    std::string error;
    if (host::ParseKeyScript(text, &events, &error)) {
        for (const host::KeyEvent& event : events) {
            if (event.make_code < 0x01 || event.make_code > 0x7F) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
