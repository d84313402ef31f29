// SPDX-License-Identifier: MIT
// The starter issue of `nubro-pack --new DIR`: a small, complete issue to
// edit, with a manifest, a short placeholder for every text that says what
// its slot is and how long it may be, plain pictures, the twelve menus with
// their items labelled after their slots, and the demo issue's four songs.
#pragma once
#include <string>
#include <vector>

namespace tools::pack {

struct StarterFile {
    std::string path; // relative to the issue's folder, '/'-separated
    std::string bytes;
};

// Every file of the starter issue, manifest.toml last.
std::vector<StarterFile> StarterIssue();

// What the starter's menus call an item: "Article a1-1", "Menu section_b",
// "Picture gallery3"; the placeholder article's first row says the same.
std::string StarterLabel(const std::string& place_name, bool menu, bool picture);

} // namespace tools::pack
