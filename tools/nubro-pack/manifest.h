// SPDX-License-Identifier: MIT
// The manifest of an issue: which file fills which slot of the container.
// A TOML file; paths in it are relative to the folder it lies in.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "nubro-pack/picture.h"

namespace tools::pack {

struct Manifest {
    std::filesystem::path folder; // paths are relative to this
    // One entry per slot of layout::Slots(), in that order: the file as the
    // manifest names it. Empty for the program slot when the built-in
    // program is used.
    std::vector<std::string> files;
    PictureOptions pictures;
};

// Reads a manifest; unknown keys, missing slots and wrong types are errors
// that name every one of them.
Manifest ReadManifest(const std::filesystem::path& path);
Manifest ParseManifest(std::string_view toml_text, const std::filesystem::path& folder,
                       const std::string& name_for_messages);

// Empty when a file named in the manifest may be packed: relative, without
// "..", and (links followed) inside the manifest's folder; else why not.
std::string CheckManifestPath(const std::filesystem::path& folder, const std::string& file);

// A manifest text for the given files (one per slot, as in Manifest::files),
// in the order and with the comments an author would write.
std::string WriteManifest(const std::vector<std::string>& files, const PictureOptions& pictures);

} // namespace tools::pack
