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
    // Read with `keep_going`: every fault of the manifest itself (an unknown
    // key, a missing slot, a list of the wrong length), a line each naming the
    // manifest; its slots' files are empty. BuildContainer reports them first.
    std::vector<std::string> problems;
};

// Reads a manifest; unknown keys, missing slots and wrong types are errors
// that name every one of them (one Error), or, with `keep_going`, kept in
// Manifest::problems so that the slots it does name are checked too. Text
// that is no TOML at all is an Error either way.
Manifest ReadManifest(const std::filesystem::path& path, bool keep_going = false);
Manifest ParseManifest(std::string_view toml_text, const std::filesystem::path& folder,
                       const std::string& name_for_messages, bool keep_going = false);

// Empty when a file named in the manifest may be packed: relative, without
// "..", and (links followed) inside the manifest's folder; else why not.
std::string CheckManifestPath(const std::filesystem::path& folder, const std::string& file);

// A manifest text for the given files (one per slot, as in Manifest::files),
// in the order and with the comments an author would write.
std::string WriteManifest(const std::vector<std::string>& files, const PictureOptions& pictures);

} // namespace tools::pack
