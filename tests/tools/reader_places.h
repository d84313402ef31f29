// SPDX-License-Identifier: MIT
// Where the reader looks for each piece of an issue, named as an author
// names it in a manifest, taken from the reader's own tables (the visit's
// places in container/container.h and the menu table) rather than from the
// layout library the tests check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools::places {

struct Place {
    std::string table;
    std::string key;
    int item;
    uint32_t offset;
    uint32_t size;
};

// The program, the title pictures, the two texts, the menu screens, the
// modules and the gallery's pictures.
const std::vector<Place>& FixedPlaces();
// The menus' articles, by menu and item.
const std::vector<Place>& ArticlePlaces();

} // namespace tools::places
