// SPDX-License-Identifier: MIT
// Writes the fixture container, for trying the reader on it by hand:
// `nubro-fixture-container DIRECTORY [BYTES]` puts NUBRO.EXE (the whole
// container, or its first BYTES) into DIRECTORY.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness/fixture_container.h"

// Exits with 2 for bad arguments, 1 when the file exists or cannot be written, and 0 once it is
// written.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: nubro-fixture-container DIRECTORY [BYTES]\n");
        return 2;
    }
    const auto& bytes = harness::fixture::Container();
    size_t size = bytes.size();
    if (argc == 3) {
        char* end = nullptr;
        const unsigned long long wanted = std::strtoull(argv[2], &end, 10);
        // end stops at the first character that is no digit, so "12x" is refused, as is a number
        // above the container's size.
        if (!end || *end || wanted > bytes.size()) {
            std::fprintf(stderr, "nubro-fixture-container: BYTES must be a number up to %zu\n", bytes.size());
            return 2;
        }
        size = static_cast<size_t>(wanted);
    }
    const std::filesystem::path path = std::filesystem::path(argv[1]) / ContainerName;
    std::error_code error;
    // The error is not looked at here; a folder that could not be made shows up when the file in
    // it fails to open.
    std::filesystem::create_directories(argv[1], error);
    if (std::filesystem::exists(path)) {
        std::fprintf(stderr, "nubro-fixture-container: %s exists already; it is left as it is\n", path.c_str());
        return 1;
    }
    // A failed open leaves the stream in its failed state and write then does nothing, so one
    // check after the write covers both.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "nubro-fixture-container: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
