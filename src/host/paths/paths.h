// SPDX-License-Identifier: MIT
// The path-finder: every place of a visit that an author can name (the title
// pictures, the introduction, each menu, article and gallery picture, the
// closing text), and the keys a reader presses from the start of a visit to
// reach it, worked out from the reader's own menu table. Plain C++: no
// window, no file system, so the browser page uses it as the hosts do.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu.h"

namespace host::paths {

// The menus' names, in the order of the reader's menu table (as the
// manifest's [menus] table names them).
inline constexpr std::string_view kMenuKeys[kMenuCount] = {
    "main", "section_a", "a1", "a2", "a3", "a4", "a5", "section_b", "section_c", "section_d", "section_e", "gallery",
};

enum class PlaceKind : uint8_t { kPicture, kArticle, kMenu, kClosing };

struct Place {
    std::string name; // as an author names it: "a1-1", "gallery3", "section_b", "intro"
    std::string slot; // the manifest's name of its slot: "articles.a1[1]", "menus.section_b"
    PlaceKind kind;
    uint8_t depth; // menus above it: 0 outside the menus and for the main menu
    int parent;    // index in Places() of the menu it is an item of; -1 for none
    uint8_t item;  // its item number in that menu, from 1; 0 for none
    uint8_t menu;  // for a menu: its index in the reader's menu table
};

// Every place, in the order a visit meets them: title_b, title_a, intro, the
// main menu and the tree below it depth first, closing.
const std::vector<Place>& Places();

// The place of a name, in either form (a1-1 or articles.a1[1], section_b or
// menus.section_b, gallery3 or pictures.gallery[3]), in any case; nullptr
// when there is none.
const Place* FindPlace(std::string_view name);

// The manifest's key of a menu of the reader's menu table ("main",
// "section_a", "a1", ..., "gallery"), by its index there.
std::string_view MenuKey(uint8_t menu);

// Every short name, comma-separated, for a message that lists them.
std::string PlaceNames();

// One key of a path: tapped (pressed, released 50 ms later) at at_ns of
// virtual time from the start of the visit.
struct PathKey {
    uint64_t at_ns;
    std::string_view name; // as key scripts name it: "Enter", "Down", "Right", "Esc"
    uint8_t make_code;     // set 1
    bool extended;         // sent with the E0h prefix
};

struct KeyPath {
    std::vector<PathKey> keys;
    // When the place stands on screen, faded in and waiting for the reader
    // (the closing text: faded in and scrolling by itself).
    uint64_t open_ns;
};

// The keys from the start of the visit to the place.
KeyPath PathTo(const Place& place);

// The same path as a key script of the headless host ("1.300 tap Enter").
std::string KeyScript(const KeyPath& path);

// Each place's label: for a menu item, the text on its menu screen under the
// selection bar, read from the container (4,770,422 bytes) as the reader
// shows it (UTF-8, blanks trimmed); for the rest a plain description.
// One entry per place of Places(); the whole issue's table of contents.
std::vector<std::string> Labels(const uint8_t* container, size_t size);

// The table of contents as JSON, for the page: an array with one object per
// place, in visit order: {"name","slot","kind" ("picture", "article",
// "menu", "closing"),"depth","parent" (index, -1 for none),"label",
// "open_s" (when it stands on screen after its path), "keys" (the path as a
// key script)}.
std::string ContentsJson(const uint8_t* container, size_t size);

} // namespace host::paths
