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

// The whole container, 4,770,422 bytes. Errors name the slot and the file;
// so does each line of `notes`, when given.
std::vector<uint8_t> BuildContainer(const Manifest& manifest, std::vector<std::string>* notes = nullptr);

// What the tool does: reads the manifest, builds the container (dithering
// every true-colour picture when `dither`), and writes it to `output`.
void PackIssue(const std::filesystem::path& manifest_path, const std::filesystem::path& output, bool dither,
               std::vector<std::string>* notes = nullptr);

// Reads a whole file (at most 64 MiB).
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside `path` and renames it over
// `path` once complete; on an error `path` is as it was.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace tools::pack
