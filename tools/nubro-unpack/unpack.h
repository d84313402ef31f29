// SPDX-License-Identifier: MIT
// The unpacker: a container taken apart into the files an author works
// with, and a manifest that packs them back into the identical bytes.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tools::unpack {

struct OutputFile {
    std::string path; // relative to the output folder, '/'-separated
    std::string bytes;
};

// Every file of an unpacked container, manifest.toml last. Refuses data
// that is not exactly 4,770,422 bytes. `notes` gets a line for each slot
// that had to be kept as raw bytes.
std::vector<OutputFile> UnpackContainer(std::string_view container, std::vector<std::string>* notes);

// Writes the files into `folder` (created if needed), nowhere else. Without
// `force` an existing file is an error and nothing is written.
// `when_refused` ends the message that names an existing file. `input`,
// when given, is the container: no file written may be it.
inline constexpr std::string_view kGiveForce = "Give --force to overwrite, or choose another folder.";
void WriteOutputs(const std::filesystem::path& folder, const std::vector<OutputFile>& files, bool force,
                  std::string_view when_refused = kGiveForce, const std::filesystem::path& input = {});

// Reads a container file, refusing any whose size is not 4,770,422 bytes
// before reading it.
std::string ReadContainer(const std::filesystem::path& path);

} // namespace tools::unpack
