// SPDX-License-Identifier: MIT
// Writes the fuzzer's starting corpus into a folder: a few small modules
// that reach many effects, and the demo issue's songs.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "module_builder.h"

namespace {

// The stream is closed on return, so the file is complete before the next one is begun.
void Write(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    using musictest::ModuleBuilder;

    ModuleBuilder effects;
    effects.song_length = 2;
    // Restart 0 is below the song length of 2.
    effects.restart = 0;
    effects.orders[1] = 1;
    std::vector<uint8_t> ramp(64);
    for (int i = 0; i < 64; ++i) ramp[i] = uint8_t(i * 4);
    effects.Sample(1, ramp, 64).repeat_length_words = 32;
    // 0x90 is negative as a signed sample byte, and volume 70 lies above the usual top of 64.
    effects.Sample(2, std::vector<uint8_t>(40, 0x90), 70);
    for (int row = 0; row < 64; ++row)
        for (int ch = 1; ch <= 4; ++ch)
            effects.At(row % 2, row, ch) = {uint16_t(row % 3 ? 0 : 113 + row * 11), uint8_t(row % 4 ? 0 : 1 + ch % 2),
                                            uint8_t((row + ch) % 16), uint8_t(row * 37 + ch)};
    Write(dir, "effects.mod", effects.Bytes());

    ModuleBuilder old = effects;
    old.fifteen_samples = true;
    Write(dir, "fifteen.mod", old.Bytes());

    ModuleBuilder small;
    small.Sample(1, std::vector<uint8_t>(16, 0x7F), 64);
    // Speed 1, then a jump back to order 0: a song that loops after two rows.
    small.At(0, 0, 1) = {428, 1, 0xF, 0x01};
    small.At(0, 1, 1) = {0, 0, 0xB, 0x00};
    Write(dir, "small.mod", small.Bytes());

    // The demo issue's songs, at their real sizes: inputs of the layout the
    // reader meets.
    for (int song = 1; song <= 4; ++song) {
        const std::string name = "song" + std::to_string(song) + ".mod";
        std::ifstream in(std::filesystem::path(NUBRO_BINARY_DIR) / "magazine" / "modules" / name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A song that cannot be opened reads as empty and is left out.
        if (!bytes.empty()) Write(dir, name, bytes);
    }
    return 0;
}
