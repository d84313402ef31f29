// Where the reader looks for each piece of an issue, written out as the
// reader's program flow and menu catalogue give the places, independently of
// the layout library they check.
#pragma once
#include <cstdint>

namespace tools::places {

// Holds a compile-time table of byte ranges in a container, split into fixed pieces and menu
// articles, as plain data for a check to walk row by row. A row names a piece by table, key and
// item and gives the range it must fill. Taken together the two arrays leave no gap and no
// overlap: the articles fill the space from the end of the intro, 0x0A39F2, to the closing text at
// 0x184E52. A changed size therefore moves the offsets of what lies behind it, in both arrays.
struct Place {
    // The manifest's table name, such as "pictures" or "texts"; the pointers here refer to string
    // literals, so compare the characters and not the addresses.
    const char* table;
    // Not unique by itself: "gallery" is both a menu and a set of pictures, and "a1" both a menu
    // and a set of articles, so a lookup needs the table and the item as well.
    const char* key;
    // 0 for a piece that stands alone under its key; numbered pieces count from 1. The number
    // follows the menu, not the file order: article 1 of "a1" lies at 0x0D0C72, behind article 2
    // at 0x0C6952.
    int item;
    // Counted in bytes from the container's start, where the program lies. The program's 42,098
    // bytes are 0xA472, which is the offset of "title_a".
    uint32_t offset;
    // The whole slot in bytes, padding included. A picture takes 640 x 480 pixel bytes and then a
    // 768-byte palette, 307,968 together; a menu takes 80 x 25 cells of two bytes, 4000. The last
    // picture ends at 0x441776 + 307,968 = 4,770,422, the container's exact size.
    uint32_t size;
};

// Where the reader's program flow and menus look for each piece.
constexpr Place kFixedPlaces[] = {
    {"program", "file", 0, 0x000000, 42'098},
    {"pictures", "title_a", 0, 0x00A472, 307'968},
    {"pictures", "title_b", 0, 0x055772, 307'968},
    {"texts", "intro", 0, 0x0A0A72, 12'160},
    {"texts", "closing", 0, 0x184E52, 20'000},
    {"menus", "main", 0, 0x189C72, 4000},
    {"menus", "section_a", 0, 0x18AC12, 4000},
    {"menus", "a1", 0, 0x18BBB2, 4000},
    {"menus", "a2", 0, 0x18CB52, 4000},
    {"menus", "a3", 0, 0x18DAF2, 4000},
    {"menus", "a4", 0, 0x18EA92, 4000},
    {"menus", "a5", 0, 0x18FA32, 4000},
    {"menus", "section_b", 0, 0x1909D2, 4000},
    {"menus", "section_c", 0, 0x191972, 4000},
    {"menus", "section_d", 0, 0x192912, 4000},
    {"menus", "section_e", 0, 0x1938B2, 4000},
    {"menus", "gallery", 0, 0x194852, 4000},
    {"modules", "song1", 0, 0x1957F2, 208'336},
    {"modules", "song2", 0, 0x1C85C2, 127'840},
    {"modules", "song3", 0, 0x1E7922, 113'676},
    {"modules", "song4", 0, 0x20352E, 195'912},
    {"pictures", "gallery", 1, 0x233276, 307'968},
    {"pictures", "gallery", 2, 0x27E576, 307'968},
    {"pictures", "gallery", 3, 0x2C9876, 307'968},
    {"pictures", "gallery", 4, 0x314B76, 307'968},
    {"pictures", "gallery", 5, 0x35FE76, 307'968},
    {"pictures", "gallery", 6, 0x3AB176, 307'968},
    {"pictures", "gallery", 7, 0x3F6476, 307'968},
    {"pictures", "gallery", 8, 0x441776, 307'968},
};

// The menus' articles as the catalogue gives them (offset, length).
constexpr Place kArticlePlaces[] = {
    {"articles", "a1", 1, 0x0D0C72, 14240},
    {"articles", "a1", 2, 0x0C6952, 13600},
    {"articles", "a1", 3, 0x0B3992, 12800},
    {"articles", "a1", 4, 0x0CD4D2, 14240},
    {"articles", "a1", 5, 0x0B6B92, 12960},
    {"articles", "a1", 6, 0x0BD0D2, 12960},
    {"articles", "a2", 1, 0x0B9E32, 12960},
    {"articles", "a2", 2, 0x0A89F2, 10720},
    {"articles", "a2", 3, 0x0C0372, 12960},
    {"articles", "a2", 4, 0x0B0BF2, 11680},
    {"articles", "a2", 5, 0x0ADEF2, 11520},
    {"articles", "a3", 1, 0x0A39F2, 10080},
    {"articles", "a3", 2, 0x0A6152, 10400},
    {"articles", "a4", 1, 0x0D4412, 27520},
    {"articles", "a4", 2, 0x0C3612, 13120},
    {"articles", "a5", 1, 0x0AB3D2, 11040},
    {"articles", "a5", 2, 0x0C9E72, 13920},
    {"articles", "section_b", 1, 0x0EB892, 12960},
    {"articles", "section_b", 2, 0x0EEB32, 13600},
    {"articles", "section_b", 3, 0x0F2052, 14240},
    {"articles", "section_b", 4, 0x0E8912, 12160},
    {"articles", "section_b", 5, 0x0F57F2, 15200},
    {"articles", "section_b", 6, 0x0E0AD2, 10240},
    {"articles", "section_b", 7, 0x0E32D2, 10880},
    {"articles", "section_b", 8, 0x0F9352, 19040},
    {"articles", "section_b", 9, 0x102DB2, 25600},
    {"articles", "section_b", 10, 0x0E5D52, 11200},
    {"articles", "section_b", 11, 0x0FDDB2, 20480},
    {"articles", "section_c", 1, 0x1118B2, 12960},
    {"articles", "section_c", 2, 0x10E6B2, 12800},
    {"articles", "section_c", 3, 0x114B52, 13280},
    {"articles", "section_c", 4, 0x12C072, 14560},
    {"articles", "section_c", 5, 0x11B312, 13440},
    {"articles", "section_c", 6, 0x11E792, 13600},
    {"articles", "section_c", 7, 0x1251D2, 13920},
    {"articles", "section_c", 8, 0x1091B2, 9760},
    {"articles", "section_c", 9, 0x117F32, 13280},
    {"articles", "section_c", 10, 0x133872, 17760},
    {"articles", "section_c", 11, 0x10B7D2, 12000},
    {"articles", "section_c", 12, 0x128832, 14400},
    {"articles", "section_c", 13, 0x121CB2, 13600},
    {"articles", "section_c", 14, 0x12F952, 16160},
    {"articles", "section_c", 15, 0x137DD2, 20000},
    {"articles", "section_d", 1, 0x16F912, 28000},
    {"articles", "section_d", 2, 0x13FB72, 14400},
    {"articles", "section_d", 3, 0x17D472, 31200},
    {"articles", "section_d", 4, 0x176672, 28160},
    {"articles", "section_d", 5, 0x13CBF2, 12160},
    {"articles", "section_d", 6, 0x147372, 18560},
    {"articles", "section_d", 7, 0x15C8B2, 25440},
    {"articles", "section_d", 8, 0x162C12, 25440},
    {"articles", "section_d", 9, 0x156B92, 23840},
    {"articles", "section_d", 10, 0x168F72, 27040},
    {"articles", "section_d", 11, 0x151192, 23040},
    {"articles", "section_d", 12, 0x14BBF2, 21920},
    {"articles", "section_d", 13, 0x1433B2, 16320},
    {"articles", "section_e", 1, 0x0DD8D2, 12800},
    {"articles", "section_e", 2, 0x0DAF92, 10560},
};

} // namespace tools::places
