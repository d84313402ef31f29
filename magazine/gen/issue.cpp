#include "issue.h"

namespace magazine {

int Menu::BarRow(int item) const {
    int s = item - 1;
    int c = s < itemsPerColumn ? 0 : 1;
    return (firstRow - 1) + (s - c * itemsPerColumn);
}

int Menu::BarColumn(int item) const {
    int c = item - 1 < itemsPerColumn ? 0 : 1;
    return (firstColumn - 1) + c * kColumnOffset;
}

const std::vector<Menu>& Menus() {
    static const std::vector<Menu> kMenus = {
        {"main",
         "",
         "Main menu",
         6,
         6,
         12,
         17,
         23,
         {"Guides and how-to", "Text-mode art", "Specimen charts", "Test pages", "Credits and colophon",
          "Picture gallery"}},
        {"section_a",
         "A",
         "Guides and how-to",
         5,
         5,
         12,
         17,
         23,
         {"Reading the magazine", "Making an issue", "Inside the container", "Music and sound", "About this issue"}},
        {"a1",
         "A1",
         "Reading the magazine",
         6,
         6,
         11,
         17,
         23,
         {"Keys at a glance", "Menus and the bar", "Scrolling articles", "Pictures and sound", "Key chart",
          "Status line marker"}},
        {"a2",
         "A2",
         "Making an issue",
         5,
         5,
         12,
         17,
         23,
         {"Your own issue", "Taking one apart", "Every slot", "Text formats", "Picture format"}},
        {"a3", "A3", "Inside the container", 2, 2, 13, 17, 23, {"Container layout", "The emulated PC"}},
        {"a4", "A4", "Music and sound", 2, 2, 13, 17, 23, {"The module format", "The sound path"}},
        {"a5", "A5", "About this issue", 2, 2, 13, 17, 23, {"Issue in numbers", "Glossary"}},
        {"section_b",
         "B",
         "Text-mode art",
         11,
         6,
         12,
         17,
         23,
         {"Drawing with CP437", "Single and double", "Shading ramps", "Half blocks", "Text-mode plasma",
          "Text-mode fractal", "ANSI logo", "Night city", "Window mock-ups", "Patterns", "Landscape"}},
        {"section_c",
         "C",
         "Specimen charts",
         15,
         8,
         10,
         17,
         23,
         {"Attribute chart", "Foreground colours", "Background colours", "CP437 table", "CP437 by group", "The palette",
          "Cell format", "Numbers 0 to 255", "Box junctions", "Colour pairs", "Symbols 01h to 1Fh", "Big letters",
          "Colour gradients", "Table layouts", "Mosaic"}},
        {"section_d",
         "D",
         "Test pages",
         13,
         6,
         11,
         17,
         23,
         {"Ruler, 175 rows", "Row boundaries", "Marker check", "Rule 30", "Rule 90", "Game of Life", "Sine wave",
          "Colour ladder", "Maze", "Rule 110", "Countdown", "Spiral", "Diagonal stripes"}},
        {"section_e", "E", "Credits and colophon", 2, 2, 13, 17, 23, {"Credits", "Colophon"}},
        {"gallery",
         "",
         "Picture gallery",
         8,
         4,
         12,
         17,
         23,
         {"Test card", "Plasma", "Mandelbrot set", "Julia set", "Tunnel", "Starfield", "Sunset", "Rings"}},
    };
    return kMenus;
}

const Menu* FindMenu(std::string_view key) {
    for (const Menu& m : Menus())
        if (m.key == key) return &m;
    return nullptr;
}

std::string ArticleToken(std::string_view menu_key, int item) {
    const Menu* m = FindMenu(menu_key);
    std::string id = m ? std::string(m->id) : std::string(menu_key);
    return "menu " + id + ", item " + std::to_string(item);
}

} // namespace magazine
