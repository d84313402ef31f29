// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a module file, loaded and played for three
// seconds through the reader's loader, replay and mixer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/temporary_folder.h"
#include "render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const commontest::TemporaryFolder folder;
    const std::filesystem::path& dir = folder.path();
    {
        std::ofstream out(dir / "FUZZ.MOD", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const nubro_render::Outcome outcome = nubro_render::Render({dir / "FUZZ.MOD", 0, 3u * nubro_render::kRateHz});
    if (outcome.loaded && outcome.samples.size() != 3u * nubro_render::kRateHz) __builtin_trap();
    return 0;
}
