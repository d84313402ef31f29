/*
 * Joins the issue's wording to the reader's menu table. BuildMenus pairs entry m of the text table
 * with MenuTable[m] and kMenuKeys[m], so the three must keep one order. Menus builds the list on
 * first use and keeps it; FindMenu searches it by key, and ArticleToken turns a key into the words
 * a page prints. BarRow and BarColumn turn the table's 1-based origin into 0-based cells.
 */
#include "issue.h"

#include <stdexcept>
#include <string>

#include "layout/layout.h"
#include "menu/menu.h"

namespace magazine {

// Items fill the left column downwards, then the right. With itemsPerColumn 8 and firstRow 10,
// item 9 has s = 8 and c = 1 and lands on row 9, level with item 1. There is no third column, and
// items stand one row apart, which BuildMenus enforces through rowStep.
int Menu::BarRow(int item) const {
    int s = item - 1;
    int c = s < itemsPerColumn ? 0 : 1;
    return (firstRow - 1) + (s - c * itemsPerColumn);
}

int Menu::BarColumn(int item) const {
    int c = item - 1 < itemsPerColumn ? 0 : 1;
    return (firstColumn - 1) + c * kColumnOffset;
}

namespace {

// What our issue puts on each menu's screen, in the order of the reader's
// menu table; where the items stand (and how many there are) is the table's.
struct MenuText {
    std::string_view id;
    std::string_view title;
    std::vector<std::string_view> labels;
};

std::vector<Menu> BuildMenus() {
    static const MenuText kTexts[kMenuCount] = {
        {"",
         "Main menu",
         {"Guides and how-to", "Text-mode art", "Specimen charts", "Test pages", "Credits and colophon",
          "Picture gallery"}},
        {"A",
         "Guides and how-to",
         {"Reading the magazine", "Making an issue", "Inside the container", "Music and sound", "About this issue"}},
        {"A1",
         "Reading the magazine",
         {"Keys at a glance", "Menus and the bar", "Scrolling articles", "Pictures and sound", "Key chart",
          "Status line marker"}},
        {"A2",
         "Making an issue",
         {"Your own issue", "Taking one apart", "Every slot", "Text formats", "Picture format"}},
        {"A3", "Inside the container", {"Container layout", "The emulated PC"}},
        {"A4", "Music and sound", {"The module format", "The sound path"}},
        {"A5", "About this issue", {"Issue in numbers", "Glossary"}},
        {"B",
         "Text-mode art",
         {"Drawing with CP437", "Single and double", "Shading ramps", "Half blocks", "Text-mode plasma",
          "Text-mode fractal", "ANSI logo", "Night city", "Window mock-ups", "Patterns", "Landscape"}},
        {"C",
         "Specimen charts",
         {"Attribute chart", "Foreground colours", "Background colours", "CP437 table", "CP437 by group", "The palette",
          "Cell format", "Numbers 0 to 255", "Box junctions", "Colour pairs", "Symbols 01h to 1Fh", "Big letters",
          "Colour gradients", "Table layouts", "Mosaic"}},
        {"D",
         "Test pages",
         {"Ruler, 175 rows", "Row boundaries", "Marker check", "Rule 30", "Rule 90", "Game of Life", "Sine wave",
          "Colour ladder", "Maze", "Rule 110", "Countdown", "Spiral", "Diagonal stripes"}},
        {"E", "Credits and colophon", {"Credits", "Colophon"}},
        {"",
         "Picture gallery",
         {"Test card", "Plasma", "Mandelbrot set", "Julia set", "Tunnel", "Starfield", "Sunset", "Rings"}},
    };
    std::vector<Menu> menus;
    for (uint8_t m = 0; m < kMenuCount; ++m) {
        const MenuSpecRecord& layout = MenuTable[m].layout;
        const MenuText& text = kTexts[m];
        if (text.labels.size() != layout.itemCount || layout.rowStep != 1)
            throw std::logic_error("menu " + std::string(tools::layout::kMenuKeys[m]) +
                                   ": the labels or the row step do not fit the reader's menu table");
        // The values are matched to Menu's fields by position, and five neighbouring ones are
        // ints, so a swapped pair would still compile.
        menus.push_back({tools::layout::kMenuKeys[m], text.id, text.title, layout.itemCount, layout.itemsPerColumn,
                         layout.firstRow, layout.firstColumn, layout.barWidth, text.labels});
    }
    return menus;
}

} // namespace

const std::vector<Menu>& Menus() {
    // Built once; if BuildMenus throws, the next call tries again. The list is never changed
    // afterwards, so pointers from FindMenu stay valid.
    static const std::vector<Menu> kMenus = BuildMenus();
    return kMenus;
}

const Menu* FindMenu(std::string_view key) {
    for (const Menu& m : Menus())
        if (m.key == key) return &m;
    return nullptr;
}

// A key that matches no menu is printed as it stands instead of failing.
std::string ArticleToken(std::string_view menu_key, int item) {
    const Menu* m = FindMenu(menu_key);
    std::string id = m ? std::string(m->id) : std::string(menu_key);
    return "menu " + id + ", item " + std::to_string(item);
}

} // namespace magazine
