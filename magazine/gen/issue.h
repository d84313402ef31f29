// SPDX-License-Identifier: MIT
// The demo issue's menus: each menu's geometry on the screen (where the
// reader's selection bar runs, from the reader's menu table) and its item
// labels, shared by the generator that draws the menu screens and by the
// tests that check them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu.h" // kColumnOffset: the right column's bar starts this far right of the left's

namespace magazine {

struct Menu {
    std::string_view key; // manifest key: main, section_a, a1, ...
    std::string_view id;  // how texts name it: "A1", "B", ...; empty for main and gallery
    std::string_view title;
    int itemCount;
    int itemsPerColumn;
    int firstRow;    // screen row of the first item, from 1
    int firstColumn; // screen column where the bar starts, from 1
    int barWidth;
    std::vector<std::string_view> labels; // item 1 first

    // 0-based screen row and column of item `item`'s bar (item from 1).
    int BarRow(int item) const;
    int BarColumn(int item) const;
    // 0-based column where the label's first character stands: one cell into the bar.
    int LabelColumn(int item) const { return BarColumn(item) + 1; }
};

// The twelve menus in the order of the reader's menu table (container order).
const std::vector<Menu>& Menus();
const Menu* FindMenu(std::string_view key);

// What every article's first row says of where it is reached from:
// "menu A1, item 3".
std::string ArticleToken(std::string_view menu_key, int item);
// The first rows of the two texts outside the menus say these words.
inline constexpr std::string_view kIntroToken = "introduction";
inline constexpr std::string_view kClosingToken = "closing text";

// The magazine's name as its pages print it.
inline constexpr std::string_view kMagazineName = "NUBRO";
inline constexpr std::string_view kIssueName = "issue 1";

} // namespace magazine
