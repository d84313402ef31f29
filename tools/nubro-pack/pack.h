// SPDX-License-Identifier: MIT
// The packer: every slot's file converted and checked, the container laid
// out byte for byte, and written so that an error leaves nothing behind.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout.h"
#include "nubro-pack/manifest.h"

namespace tools::pack {

// One slot's bytes, exactly slot.size of them, from a file's contents.
// `file_name` decides the format by its extension. Errors carry no slot
// name; BuildContainer adds it.
// `note`, when given, gets one line when the packer changed something the
// author may not expect (a picture reduced to 256 colours, a text filled up
// with blank rows), saying how to avoid it; "" otherwise.
std::vector<uint8_t> ConvertSlot(const layout::Slot& slot, std::string_view file_name, std::string_view contents,
                                 const PictureOptions& pictures, std::string* note = nullptr);

// What a slot's file gave at the last pack, so that packing again converts
// only what changed (the live preview of `nubro --source`).
struct SlotCache {
    struct Entry {
        std::string file;
        std::string contents;
        PictureOptions pictures;
        std::vector<uint8_t> bytes;
        std::string note;
    };
    std::vector<Entry> entries; // one per slot of layout::Slots(), filled as they are converted
};

// The whole container, 4,770,422 bytes. Every slot is checked; the faults
// of all of them come in one Error, a line each that names the slot and the
// file. Each line of `notes`, when given, names them too.
std::vector<uint8_t> BuildContainer(const Manifest& manifest, std::vector<std::string>* notes = nullptr,
                                    SlotCache* cache = nullptr);

struct PackSummary {
    uint64_t bytes = 0;            // the container's size
    size_t slots_filled = 0;       // from the manifest's files
    bool built_in_program = false; // the program slot took the built-in program
};

// What the tool does: reads the manifest, builds the container (dithering
// every true-colour picture when `dither`), and writes it to `output`.
PackSummary PackIssue(const std::filesystem::path& manifest_path, const std::filesystem::path& output, bool dither,
                      std::vector<std::string>* notes = nullptr);

// Reads a whole file (at most 64 MiB).
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside `path` and renames it over
// `path` once complete; on an error `path` is as it was.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace tools::pack
