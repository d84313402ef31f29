// SPDX-License-Identifier: MIT
// The text pages: the frame every text shares (the first rows that say
// where the page is reached from, the footer) and the generated specimen pages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cells.h"

namespace magazine {

// Where a page sits and what it is called; its first rows say so.
struct PageInfo {
    std::string menu_key; // "a1", "section_c", ... ; empty for the two texts outside the menus
    int item = 0;
    std::string title;
};

// Rows 0 to 4: the line that names menu and item, then the framed title.
inline constexpr int kHeaderRows = 5;
void DrawHeader(Page& page, const PageInfo& info);
// The last row of a generated page: a rule that closes it.
void DrawFooter(Page& page, const PageInfo& info);

// How a slot is filled, for the colophon page.
struct SlotSource {
    std::string slot;    // "articles.a1[3]"
    std::string file;    // file named in the manifest
    std::string made_by; // "articles/keys.txt", "generated", ...
};
extern std::vector<SlotSource> g_sources;

// A generated page fills rows `top` to `bottom` - 1 of `page`.
using Generator = void (*)(Page& page, int top, int bottom);
struct Specimen {
    const char* menu_key;
    int item;
    Generator draw;
    bool ansi = false; // written as ANSI art instead of raw cells
};
const std::vector<Specimen>& Specimens();

// Small deterministic random numbers for the generated pages.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

// The box-drawing character that joins lines going up, down, left and right
// (0 none, 1 single, 2 double); 0 when CP437 has no such character.
uint8_t Junction(int up, int down, int left, int right);

// Lays words out in lines of at most `width` columns.
std::vector<std::string> Wrap(const std::string& text, int width);

// The page as ANSI art: SGR colours, cursor moves over blank runs, CR LF rows.
std::string ToAnsi(const Page& page);

} // namespace magazine
