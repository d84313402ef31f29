// Writes the reader's fixture container: `reader-fixture DIRECTORY [BYTES]`
// puts NUBRO.EXE (the whole container, or its first BYTES) into DIRECTORY.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "flow/reader_fixture.h"

// Exits with 2 for bad arguments, 1 when the file cannot be written and 0 on success.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: reader-fixture DIRECTORY [BYTES]\n");
        return 2;
    }
    const auto& bytes = reader_fixture::Container();
    size_t size = bytes.size();
    if (argc == 3) {
        char* end = nullptr;
        const unsigned long long wanted = std::strtoull(argv[2], &end, 10);
        // *end rejects trailing text such as 12k. The upper bound keeps the write below from
        // reading past the container's bytes.
        if (!end || *end || wanted > bytes.size()) {
            std::fprintf(stderr, "reader-fixture: BYTES must be a number up to %zu\n", bytes.size());
            return 2;
        }
        size = static_cast<size_t>(wanted);
    }
    // An existing directory is fine; failure to create one throws.
    std::filesystem::create_directories(argv[1]);
    const std::string path = std::string(argv[1]) + "/NUBRO.EXE";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A failed open also shows up here, since writing to an unopened stream leaves it in a failed
    // state.
    if (!out) {
        std::fprintf(stderr, "reader-fixture: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
