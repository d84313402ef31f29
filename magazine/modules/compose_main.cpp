// SPDX-License-Identifier: MIT
// nubro-compose OUTDIR: writes the four tunes of the demo issue as
// OUTDIR/song1.mod ... song4.mod, each checked against the size of its place.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "songs.h"

// Returns 0 on success or for --help, 2 for a wrong number of arguments and 1 when a tune cannot
// be made or written. Tunes finished before a failure stay in place.
int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: nubro-compose OUTDIR\n  writes song1.mod to song4.mod into OUTDIR\n");
        return argc == 2 ? 0 : 2;
    }
    // A tune's builder together with the most bytes its file may take.
    struct Tune {
        compose::Module (*make)();
        size_t slot_bytes;
    };
    const Tune tunes[4] = {
        {compose::Song1, 208336}, {compose::Song2, 127840}, {compose::Song3, 113676}, {compose::Song4, 195912}};
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (int k = 0; k < 4; ++k) {
            const compose::Module module = tunes[k].make();
            const std::vector<uint8_t> bytes = module.Serialize();
            const std::string name = "song" + std::to_string(k + 1) + ".mod";
            // The size is checked before a file is opened, so a tune that is too big leaves the
            // existing one untouched.
            if (bytes.size() > tunes[k].slot_bytes) {
                std::fprintf(stderr, "nubro-compose: %s is %zu bytes, its place holds %zu\n", name.c_str(),
                             bytes.size(), tunes[k].slot_bytes);
                return 1;
            }
            // Comes after Serialize, which has confirmed that every order names an existing
            // pattern; PlaySeconds indexes the patterns without checking.
            const double seconds = compose::PlaySeconds(module);
            const std::filesystem::path path = dir / name;
            // The bytes go to a temporary file in the same directory, so the final name does not
            // show a half-written tune while writing goes on.
            const std::filesystem::path temporary = dir / (name + ".tmp");
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                if (!out) {
                    std::fprintf(stderr, "nubro-compose: cannot write %s\n", temporary.string().c_str());
                    return 1;
                }
            }
            // The block above has ended, so the stream is closed before its file takes the final
            // name.
            std::filesystem::rename(temporary, path);
            std::printf(
                "%s: %zu bytes of the %zu its place in the container holds; %zu patterns, %zu positions, "
                "%.1f s a pass before it goes back to its start\n",
                name.c_str(), bytes.size(), tunes[k].slot_bytes, module.patterns.size(), module.orders.size(), seconds);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nubro-compose: %s\n", e.what());
        return 1;
    }
    return 0;
}
