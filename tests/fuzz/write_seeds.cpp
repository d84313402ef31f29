// SPDX-License-Identifier: MIT
// Writes the starting corpus of one fuzz target into a folder: real inputs
// of its kind, of their real sizes. `fuzz_seeds KIND FOLDER`, KIND one of
// container, text, png, keys, manifest.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/files.h"
#include "image/png.h"
#include "layout/layout.h"
#include "nubro-pack/manifest.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each byte as given, NUL bytes and \r\n included. The temporary stream closes
// at the end of the statement, so the file is complete on return.
void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) { return files::Contents(path.string()); }

// The demo issue whole, and copies of it with the first bytes of one slot
// of each kind overwritten: each kind of region meets damage (a run is slow
// under the sanitizers: few seeds, each of the full layout's size).
void ContainerSeeds(const fs::path& folder) {
    // The slot offsets below hold only for a container of the full layout's size. With a file of
    // another size the function writes no seed at all.
    const std::string issue = Read(fs::path(NUBRO_BINARY_DIR) / "NUBRO.EXE");
    if (issue.size() != tools::layout::kContainerSize) return;
    Write(folder, "unchanged", issue);
    // Indexed by the numeric value of Kind, so those values must stay below 5.
    bool seeded[5] = {};
    for (const tools::layout::Slot& slot : tools::layout::Slots()) {
        const int kind = static_cast<int>(slot.kind);
        if (slot.kind == tools::layout::Kind::Program || seeded[kind]) continue;
        seeded[kind] = true;
        std::string damaged = issue;
        // Sixteen bytes replace sixteen, so the copy keeps its size and the later slots keep their
        // offsets.
        damaged.replace(slot.offset, 16, std::string(16, '\xFF'));
        Write(folder, std::string("damaged-") + tools::layout::KindName(slot.kind), damaged);
    }
}

// The fuzz target takes the first byte of each seed as its selector, so a format byte goes in
// front of the file's own content. The NUL for marked text is built as std::string(1, '\0')
// because a "\0" literal would convert to an empty string.
void TextSeeds(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(NUBRO_SOURCE_DIR) / "magazine" / "articles")) {
        if (entry.path().extension() == ".txt")
            Write(folder, "txt" + std::to_string(n++), std::string(1, '\0') + Read(entry.path()));
    }
    // Selector 1 gives 1 % 3 = 1, the ANSI parser; with the top bit clear the slot has 76 rows.
    Write(folder, "ans", "\x01\x1b[1;33;44mANSI\x1b[0m art\r\n\x1b[5Cshifted \x1b[31mred\x1b[2;10Hplaced\xDB\xB0\r\n");
    std::string cells;
    // One row of 80 cells: even bytes are letters, odd bytes the attribute 0x1E. Byte 50 gives 'Z'
    // (50 / 2 = 25) and byte 52 starts again at 'A'.
    for (int i = 0; i < 160; ++i) cells += char(i % 2 ? 0x1E : 'A' + i / 2 % 26);
    Write(folder, "bin", "\x02" + cells + cells);
    Write(folder, "menu", "\x80{1F}Menu{07}\n{4E} item {07}\n");
}

void PngSeeds(const fs::path& folder) {
    std::string error;
    std::vector<uint8_t> png;
    std::vector<uint8_t> indices(640 * 480);
    // The remainder keeps each index inside the palette of 7 colours. As 640 % 7 is 3, each row
    // starts three colours further on than the one above.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i % 7);
    std::vector<uint8_t> palette(7 * 3);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 36);
    if (image::WritePngIndexedToMemory("seed", 640, 480, indices.data(), palette.data(), 7, &png, &error))
        Write(folder, "indexed640", std::string(png.begin(), png.end()));
    // Four pixels whose alpha values are 255, 128, 255 and 0, so opaque, partial and fully
    // transparent pixels all occur.
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 9, 9, 0};
    if (image::WritePngRgbaToMemory("seed", 2, 2, rgba, &png, &error))
        Write(folder, "rgba2", std::string(png.begin(), png.end()));
}

void KeySeeds(const fs::path& folder) {
    Write(folder, "walk",
          "# a visit\n1.5 tap Space\n+2 tap Space\n5.5 press Down\n+1.5 release Down\n8 tap Esc\n"
          "+3 tap 0x01\n12 tap 0xE048 # grey up\n");
    // Mixes upper and lower case for the same key name and uses a time step of a billionth.
    Write(folder, "names",
          "0 press LShift\n0.1 tap a\n0.2 release lshift\n1 tap KPEnter\n2 tap F12\n+0.000000001 tap 9\n");
}

// Builds one file name per slot, in the order of Slots(). The Program slot adds an entry too,
// which keeps the list in step with the slots.
void ManifestSeeds(const fs::path& folder) {
    std::vector<std::string> files;
    for (const tools::layout::Slot& slot : tools::layout::Slots()) {
        std::string name = std::string(slot.table) + "/" + std::string(slot.key);
        // Only a nonzero item gets a suffix: item 2 gives "table/key-2.bin".
        if (slot.item) name += "-" + std::to_string(slot.item);
        files.push_back(slot.kind == tools::layout::Kind::Program ? "" : name + ".bin");
    }
    Write(folder, "every-slot", tools::pack::WriteManifest(files, tools::pack::PictureOptions{}));
    Write(folder, "wrong", "[pictures]\ndither = \"yes\"\n[colours]\nred = 1\n");
}

} // namespace

// Returns 2 for a wrong argument count or an unknown kind. The folder is created before the kind
// is looked at, and one that exists already is accepted.
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string kind = argv[1];
    const fs::path folder = argv[2];
    fs::create_directories(folder);
    if (kind == "container") ContainerSeeds(folder);
    else if (kind == "text") TextSeeds(folder);
    else if (kind == "png") PngSeeds(folder);
    else if (kind == "keys") KeySeeds(folder);
    else if (kind == "manifest") ManifestSeeds(folder);
    else return 2;
    return 0;
}
