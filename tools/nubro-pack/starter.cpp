/*
 * Makes the files of a starter issue, held in memory as names and bytes, with texts that tell an
 * author how to replace them. StarterIssue walks the layout's slots in order; for each, FileOf
 * picks the path and a maker for the slot's kind builds the contents, with labels and positions
 * taken from the visit's places and the menu table. The paths are gathered alongside, one a slot,
 * and go into the manifest at the end.
 */
#include "nubro-pack/starter.h"

#include <array>
#include <string_view>

#include "host/paths/paths.h"
#include "layout/layout.h"
#include "menu/menu.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/png_io.h"

extern "C" const uint8_t nubro_starter_song1[], nubro_starter_song1_end[];
extern "C" const uint8_t nubro_starter_song2[], nubro_starter_song2_end[];
extern "C" const uint8_t nubro_starter_song3[], nubro_starter_song3_end[];
extern "C" const uint8_t nubro_starter_song4[], nubro_starter_song4_end[];

namespace tools::pack {
namespace {

using layout::Kind;
using layout::Slot;

constexpr int kColumnOffset = 26; // the right column's bar, as the menu engine draws it

// A row of the text screen in the .txt form: the text at `column` (from 0),
// `{{` for each brace so that none reads as a colour mark.
std::string Escaped(std::string_view text) {
    // Only the opening brace is doubled: "{1E}" becomes "{{1E}", which shows as {1E}.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '{') out += '{';
    }
    return out;
}

// Gives exactly 80 columns: "Introduction", 12 long, gets 34 spaces in front and 34 behind. A
// longer text is cut at 80.
std::string Centered(std::string_view text) {
    const size_t pad = text.size() < 80 ? (80 - text.size()) / 2 : 0;
    std::string row = std::string(pad, ' ') + std::string(text);
    row.resize(80, ' ');
    return row;
}

// The place of a slot in the visit, for its short name.
const host::paths::Place* PlaceOf(const Slot& slot) {
    std::string name = slot.Name();
    return host::paths::FindPlace(name);
}

std::string Article(const Slot& slot, const std::string& label, const std::string& where) {
    std::string text = "{1F}" + Centered(label) + "{}\n\n";
    text += Escaped("This is " + slot.Name() + ", " + where + ".") + "\n";
    if (slot.key == "closing") {
        text += "It holds up to " + std::to_string(slot.Rows()) +
                " rows of 80 columns, which scroll up by themselves, 24 at a time,\n";
        text += "until the last one; a key ends it early.\n\n";
    } else {
        text += "It holds up to " + std::to_string(slot.Rows()) +
                " rows of 80 columns; the reader shows 24 at a time and scrolls\n";
        text += "them with the arrow keys. A shorter text is filled up with blank rows.\n\n";
    }
    // Through Escaped, so the marks appear in the text instead of acting; the "{{" below is
    // doubled to four braces for the reader to see two.
    text += Escaped("Write it in UTF-8, one line a row: {1E} sets the colours from there on") + "\n";
    text += Escaped("(background 1, blue; foreground E, yellow), {} goes back to grey on black,") + "\n";
    text += Escaped("{{ is a brace. A line wider than 80 columns goes on in the next row.") + "\n\n";
    text += "The first row is the article's heading: nubro-pack notes it when the\n";
    text += "menu item that opens the article says something else.\n";
    return text;
}

std::string MenuScreen(const Slot& slot, uint8_t menu_index, const std::string& title) {
    const MenuEntry& menu = MenuTable[menu_index];
    std::vector<std::string> rows(25, std::string(80, ' '));
    rows[1] = Centered(title);
    // Writes over the grid and cuts the text at column 80; the row must be 0 to 24.
    auto put = [&rows](int row, int column, const std::string& text) {
        for (size_t i = 0; i < text.size() && column + int(i) < 80; ++i)
            rows[size_t(row)][size_t(column) + i] = text[i];
    };
    put(3, 2, "This is " + slot.Name() + ": one screen of 25 rows. Each item stands where the");
    put(4, 2, "selection bar runs over it; write your own labels there and keep the rows.");
    const std::vector<host::paths::Place>& places = host::paths::Places();
    // The `parent` of a place is an index into Places(), so the menu's own index is found first
    // and its items are those that point to it.
    int self = -1;
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].kind == host::paths::PlaceKind::kMenu && places[i].menu == menu_index) self = int(i);
    for (const host::paths::Place& place : places) {
        if (place.parent != self) continue;
        const int index = place.item - 1;
        const bool right = index >= menu.layout.itemsPerColumn;
        // firstRow, firstColumn and the item number count from 1, the grid from 0. With
        // itemsPerColumn 5, firstRow 8 and rowStep 2, say, item 7 has index 6, is second in the
        // right column and lands on grid row 7 + 1 * 2 = 9.
        const int row =
            menu.layout.firstRow - 1 + (right ? index - menu.layout.itemsPerColumn : index) * menu.layout.rowStep;
        const int column = menu.layout.firstColumn - 1 + (right ? kColumnOffset : 0) + 1;
        put(row, column,
            StarterLabel(place.name, place.kind == host::paths::PlaceKind::kMenu,
                         place.kind == host::paths::PlaceKind::kPicture));
    }
    put(22, 2,
        menu_index == 0 ? "Up and Down move the bar, Enter opens, Esc ends the visit."
                        : "Up, Down, Left and Right move the bar, Enter opens, Esc goes back.");
    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        // The marks take no cells, so they join row 1 only now, when nothing is placed by column
        // any more. The closing mark also keeps that row's padding from being trimmed; blank rows
        // become empty lines, so there are still 25.
        std::string row = r == 1 ? "{1F}" + rows[r] + "{}" : rows[r];
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += row + "\n";
    }
    return out;
}

// A plain picture: 64 shades of one hue from top to bottom, a hue of its own for each slot.
std::string Picture(int hue) {
    static const std::array<std::array<int, 3>, 10> kHues = {
        {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}}};
    std::array<std::array<uint8_t, 3>, 256> palette{};
    const auto& h = kHues[size_t(hue) % kHues.size()];
    // A lit component k * 4 + 3 comes back as k when the packer drops two bits (63 gives 255, then
    // 63), so all 64 shades stay distinct; an unlit one ends at a quarter of that, 0 to 15.
    for (int k = 0; k < 64; ++k)
        for (int c = 0; c < 3; ++c) palette[size_t(k)][size_t(c)] = uint8_t(h[size_t(c)] ? k * 4 + 3 : k);
    std::vector<uint8_t> pixels(layout::kPixelBytes);
    // The shade changes after 7 or 8 rows: rows 0 to 7 give 0, row 8 gives 1, row 479 gives 63.
    for (uint32_t y = 0; y < layout::kPictureHeightPx; ++y)
        for (uint32_t x = 0; x < layout::kPictureWidthPx; ++x)
            pixels[y * layout::kPictureWidthPx + x] = uint8_t(y * 64 / layout::kPictureHeightPx);
    return EncodeIndexedPng(layout::kPictureWidthPx, layout::kPictureHeightPx, pixels.data(), palette.data());
}

// `number` is 1 to 4, and the distance between a song's two symbols is its size. StarterIssue
// takes the number from the last character of the slot's key, so a key ending in 3 gives the third
// song.
std::string Song(int number) {
    const uint8_t* begin[] = {nubro_starter_song1, nubro_starter_song2, nubro_starter_song3, nubro_starter_song4};
    const uint8_t* end[] = {nubro_starter_song1_end, nubro_starter_song2_end, nubro_starter_song3_end,
                            nubro_starter_song4_end};
    return std::string(reinterpret_cast<const char*>(begin[number - 1]), size_t(end[number - 1] - begin[number - 1]));
}

std::string FileOf(const Slot& slot) {
    switch (slot.kind) {
    case Kind::Program: return "";
    case Kind::Picture: return "pictures/" + PlaceOf(slot)->name + ".png";
    case Kind::Text:
        if (slot.table == "texts") return "texts/" + std::string(slot.key) + ".txt";
        return "articles/" + PlaceOf(slot)->name + ".txt";
    case Kind::Menu: return "menus/" + std::string(slot.key) + ".txt";
    case Kind::Module: return "modules/" + std::string(slot.key) + ".mod";
    }
    return "";
}

} // namespace

// Used for the menu items and for the article headings alike, so a starter article opens under the
// very words its menu item shows.
std::string StarterLabel(const std::string& place_name, bool menu, bool picture) {
    return std::string(menu ? "Menu " : picture ? "Picture " : "Article ") + place_name;
}

std::vector<StarterFile> StarterIssue() {
    std::vector<StarterFile> out;
    std::vector<std::string> files;
    int picture = 0;
    for (const Slot& slot : layout::Slots()) {
        const std::string file = FileOf(slot);
        // Added before the skip below, so `files` keeps one entry for each slot, empty for the
        // program.
        files.push_back(file);
        if (file.empty()) continue;
        const host::paths::Place* place = PlaceOf(slot);
        std::string bytes;
        switch (slot.kind) {
        case Kind::Program: break;
        case Kind::Picture: bytes = Picture(picture++); break;
        case Kind::Module: bytes = Song(slot.key.back() - '0'); break;
        case Kind::Menu: {
            const std::string title =
                place->menu == 0 ? "Starter issue - main menu" : "Starter issue - menu " + place->name;
            bytes = MenuScreen(slot, place->menu, title);
            break;
        }
        case Kind::Text:
            if (slot.key == "intro") {
                bytes = Article(slot, "Introduction",
                                "the introduction, shown after the two title pictures; Esc, Enter or Space leads on "
                                "to the main menu");
            } else if (slot.key == "closing") {
                bytes = Article(slot, "Closing text",
                                "the closing text, which scrolls by itself after Esc in the main menu and ends the "
                                "visit");
            } else {
                const host::paths::Place& menu = host::paths::Places()[size_t(place->parent)];
                bytes = Article(slot, StarterLabel(place->name, false, false),
                                "item " + std::to_string(place->item) + " of " + menu.slot);
            }
            break;
        }
        out.push_back({file, std::move(bytes)});
    }
    // Comes last, once each slot has its path; the default options reduce pictures without
    // dithering.
    out.push_back({"manifest.toml", WriteManifest(files, PictureOptions{})});
    return out;
}

} // namespace tools::pack
