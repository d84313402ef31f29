// SPDX-License-Identifier: MIT
// libFuzzer target: the manifest parser of nubro-pack. A bad manifest may
// only be refused with the tools' Error, and its message shows no raw
// control character (a NUL or an escape sequence from the file).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        tools::pack::Manifest manifest = tools::pack::ParseManifest(text, ".", "fuzz.toml");
        // What parses writes back into a manifest that parses the same.
        const std::string again = tools::pack::WriteManifest(manifest.files, manifest.pictures);
        if (tools::pack::ParseManifest(again, ".", "again.toml").files != manifest.files) __builtin_trap();
    } catch (const tools::Error& e) {
        for (const char* c = e.what(); *c; ++c)
            if (uint8_t(*c) < 0x20 && *c != '\n') __builtin_trap();
    }
    return 0;
}
