// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a module file, loaded and played for three
// seconds through the reader's loader, replay and mixer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("nubro-module-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    {
        std::ofstream out(dir / "FUZZ.MOD", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const nubro_render::Outcome outcome = nubro_render::Render({dir / "FUZZ.MOD", 0, 3u * nubro_render::kRateHz});
    if (outcome.loaded && outcome.samples.size() != 3u * nubro_render::kRateHz) __builtin_trap();
    return 0;
}
