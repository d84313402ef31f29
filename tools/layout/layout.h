// SPDX-License-Identifier: MIT
// The container's layout as data: every slot of NUBRO.EXE with its kind, its
// absolute file offset and its size, named as an author names it in a
// manifest (table, key and, for lists, the item number counted from 1).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "container/container.h"
#include "host/paths/paths.h"
#include "menu/menu.h"

namespace tools::layout {

inline constexpr uint32_t kContainerSize = 4'770'422;
inline constexpr uint32_t kProgramSize = kProgramFileBytes; // the 512-byte MZ header and the image
inline constexpr uint32_t kHeaderSize = 512;
inline constexpr uint32_t kPictureWidthPx = 640;
inline constexpr uint32_t kPictureHeightPx = 480;
inline constexpr uint32_t kPixelBytes = kPictureWidthPx * kPictureHeightPx; // 307,200
inline constexpr uint32_t kPaletteBytes = 768;                              // 256 x (r, g, b), 0-63
inline constexpr uint32_t kPictureSize = kPixelBytes + kPaletteBytes;       // 307,968
inline constexpr uint32_t kColumns = 80;
inline constexpr uint32_t kRowBytes = 160; // 80 cells of (character, attribute)
inline constexpr uint32_t kMenuRows = 25;
inline constexpr uint32_t kMenuSize = kMenuRows * kRowBytes; // 4,000

// The menus' manifest keys, in the order of the reader's menu table: the
// path-finder's, which names the places of a visit by them.
using host::paths::kMenuKeys;

enum class Kind { Program, Picture, Text, Menu, Module };

struct Slot {
    std::string_view table; // manifest table: program, pictures, texts, menus, articles, modules
    std::string_view key;   // key in the table
    int item;               // item number counted from 1 for list keys, 0 for single keys
    Kind kind;
    uint32_t offset; // absolute file offset of the slot's first byte
    uint32_t size;   // bytes

    // "articles.a1[3]", "pictures.title_a": how messages and authors name it.
    std::string Name() const;
    // Text and menu slots: whole rows of 160 bytes.
    uint32_t Rows() const { return size / kRowBytes; }
};

// A manifest key and how many files it takes (0 for a single file, else the
// length of its list).
struct Key {
    std::string_view table;
    std::string_view key;
    int count;
};

// Every slot, in manifest order (program, pictures, texts, menus, articles,
// modules; list items in item order).
const std::vector<Slot>& Slots();

// The same slots sorted by file offset; together they cover the file from 0 to
// kContainerSize without a gap.
std::vector<Slot> SlotsByOffset();

// Every manifest key of every table, in manifest order ("program.file" included).
const std::vector<Key>& Keys();

// The slot for a table, key and item (0 for single keys), or nullptr.
const Slot* Find(std::string_view table, std::string_view key, int item = 0);

const char* KindName(Kind kind);

} // namespace tools::layout
