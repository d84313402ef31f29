#include "layout.h"

#include <algorithm>

namespace tools::layout {
namespace {

struct ArticlePlace {
    std::string_view menu;
    int item;
    uint32_t offset;
    uint32_t length;
};

// The menus' articles, by menu and item, where the reader's catalogue looks
// for them. They fill 0x0A39F2 to 0x184E52 back to back, but not in item order.
constexpr ArticlePlace kArticles[] = {
    {"a1", 1, 0x0D0C72, 14240},
    {"a1", 2, 0x0C6952, 13600},
    {"a1", 3, 0x0B3992, 12800},
    {"a1", 4, 0x0CD4D2, 14240},
    {"a1", 5, 0x0B6B92, 12960},
    {"a1", 6, 0x0BD0D2, 12960},
    {"a2", 1, 0x0B9E32, 12960},
    {"a2", 2, 0x0A89F2, 10720},
    {"a2", 3, 0x0C0372, 12960},
    {"a2", 4, 0x0B0BF2, 11680},
    {"a2", 5, 0x0ADEF2, 11520},
    {"a3", 1, 0x0A39F2, 10080},
    {"a3", 2, 0x0A6152, 10400},
    {"a4", 1, 0x0D4412, 27520},
    {"a4", 2, 0x0C3612, 13120},
    {"a5", 1, 0x0AB3D2, 11040},
    {"a5", 2, 0x0C9E72, 13920},
    {"section_b", 1, 0x0EB892, 12960},
    {"section_b", 2, 0x0EEB32, 13600},
    {"section_b", 3, 0x0F2052, 14240},
    {"section_b", 4, 0x0E8912, 12160},
    {"section_b", 5, 0x0F57F2, 15200},
    {"section_b", 6, 0x0E0AD2, 10240},
    {"section_b", 7, 0x0E32D2, 10880},
    {"section_b", 8, 0x0F9352, 19040},
    {"section_b", 9, 0x102DB2, 25600},
    {"section_b", 10, 0x0E5D52, 11200},
    {"section_b", 11, 0x0FDDB2, 20480},
    {"section_c", 1, 0x1118B2, 12960},
    {"section_c", 2, 0x10E6B2, 12800},
    {"section_c", 3, 0x114B52, 13280},
    {"section_c", 4, 0x12C072, 14560},
    {"section_c", 5, 0x11B312, 13440},
    {"section_c", 6, 0x11E792, 13600},
    {"section_c", 7, 0x1251D2, 13920},
    {"section_c", 8, 0x1091B2, 9760},
    {"section_c", 9, 0x117F32, 13280},
    {"section_c", 10, 0x133872, 17760},
    {"section_c", 11, 0x10B7D2, 12000},
    {"section_c", 12, 0x128832, 14400},
    {"section_c", 13, 0x121CB2, 13600},
    {"section_c", 14, 0x12F952, 16160},
    {"section_c", 15, 0x137DD2, 20000},
    {"section_d", 1, 0x16F912, 28000},
    {"section_d", 2, 0x13FB72, 14400},
    {"section_d", 3, 0x17D472, 31200},
    {"section_d", 4, 0x176672, 28160},
    {"section_d", 5, 0x13CBF2, 12160},
    {"section_d", 6, 0x147372, 18560},
    {"section_d", 7, 0x15C8B2, 25440},
    {"section_d", 8, 0x162C12, 25440},
    {"section_d", 9, 0x156B92, 23840},
    {"section_d", 10, 0x168F72, 27040},
    {"section_d", 11, 0x151192, 23040},
    {"section_d", 12, 0x14BBF2, 21920},
    {"section_d", 13, 0x1433B2, 16320},
    {"section_e", 1, 0x0DD8D2, 12800},
    {"section_e", 2, 0x0DAF92, 10560},
};

// The twelve menu screens lie back to back from here, in this order.
constexpr uint32_t kFirstMenuOffset = 0x189C72;
constexpr std::string_view kMenus[] = {
    "main", "section_a", "a1", "a2", "a3", "a4", "a5",
    "section_b", "section_c", "section_d", "section_e", "gallery",
};
constexpr std::string_view kArticleMenus[] = {
    "a1", "a2", "a3", "a4", "a5", "section_b", "section_c", "section_d", "section_e",
};

constexpr uint32_t kFirstGalleryOffset = 0x233276;
constexpr int kGalleryPictures = 8;

struct ModulePlace {
    std::string_view key;
    uint32_t offset;
    uint32_t size;
};
constexpr ModulePlace kModules[] = {
    {"song1", 0x1957F2, 208'336},
    {"song2", 0x1C85C2, 127'840},
    {"song3", 0x1E7922, 113'676},
    {"song4", 0x20352E, 195'912},
};

std::vector<Slot> BuildSlots() {
    std::vector<Slot> slots;
    slots.push_back({"program", "file", 0, Kind::Program, 0, kProgramSize});
    slots.push_back({"pictures", "title_a", 0, Kind::Picture, 0x00A472, kPictureSize});
    slots.push_back({"pictures", "title_b", 0, Kind::Picture, 0x055772, kPictureSize});
    for (int k = 0; k < kGalleryPictures; ++k)
        slots.push_back({"pictures", "gallery", k + 1, Kind::Picture,
                         kFirstGalleryOffset + uint32_t(k) * kPictureSize, kPictureSize});
    slots.push_back({"texts", "intro", 0, Kind::Text, 0x0A0A72, 76 * kRowBytes});
    slots.push_back({"texts", "closing", 0, Kind::Text, 0x184E52, 125 * kRowBytes});
    uint32_t menu_offset = kFirstMenuOffset;
    for (std::string_view menu : kMenus) {
        slots.push_back({"menus", menu, 0, Kind::Menu, menu_offset, kMenuSize});
        menu_offset += kMenuSize;
    }
    for (std::string_view menu : kArticleMenus)
        for (const ArticlePlace& a : kArticles)
            if (a.menu == menu)
                slots.push_back({"articles", a.menu, a.item, Kind::Text, a.offset, a.length});
    for (const ModulePlace& m : kModules)
        slots.push_back({"modules", m.key, 0, Kind::Module, m.offset, m.size});
    return slots;
}

std::vector<Key> BuildKeys() {
    std::vector<Key> keys;
    for (const Slot& slot : Slots()) {
        if (!keys.empty() && keys.back().table == slot.table && keys.back().key == slot.key) {
            ++keys.back().count;
            continue;
        }
        keys.push_back({slot.table, slot.key, slot.item == 0 ? 0 : 1});
    }
    return keys;
}

} // namespace

std::string Slot::Name() const {
    std::string name = std::string(table) + "." + std::string(key);
    if (item > 0) name += "[" + std::to_string(item) + "]";
    return name;
}

const std::vector<Slot>& Slots() {
    static const std::vector<Slot> slots = BuildSlots();
    return slots;
}

std::vector<Slot> SlotsByOffset() {
    std::vector<Slot> slots = Slots();
    std::sort(slots.begin(), slots.end(),
              [](const Slot& a, const Slot& b) { return a.offset < b.offset; });
    return slots;
}

const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = BuildKeys();
    return keys;
}

const Slot* Find(std::string_view table, std::string_view key, int item) {
    for (const Slot& slot : Slots())
        if (slot.table == table && slot.key == key && slot.item == item) return &slot;
    return nullptr;
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Program: return "program";
    case Kind::Picture: return "picture";
    case Kind::Text: return "text";
    case Kind::Menu: return "menu screen";
    case Kind::Module: return "module";
    }
    return "?";
}

} // namespace tools::layout
