/*
 * Builds one list of slots from fixed offsets and the menu table, and answers every other query
 * from it. Slots() builds the list on first use; Keys() condenses it to one entry per manifest
 * key, SlotsByOffset() sorts a copy, and Find() searches it. The order in which slots are added
 * matters, because key counting merges only neighbours and module sizes depend on the slots added
 * before them.
 */
#include "layout.h"

#include <algorithm>

#include "container/container.h"
#include "menu/menu.h"

namespace tools::layout {
namespace {

static_assert(kContainerSize == kContainerBytes);

struct ModulePlace {
    std::string_view key;
    uint32_t offset;
};
constexpr ModulePlace kModules[] = {
    {"song1", kModule1Offset},
    {"song2", kModule2Offset},
    {"song3", kModule3Offset},
    {"song4", kModule4Offset},
};

// A module's slot reaches to the next piece of the file: the next module,
// and after the last one the gallery's first picture.
uint32_t ModuleSlotSize(const std::vector<Slot>& others, uint32_t offset) {
    // Starting from the end of the file, the nearest larger offset wins. The strict comparison
    // skips the module itself: for offset 100 with others at 250 and 300, the size is 150.
    uint32_t end = kContainerSize;
    for (const Slot& slot : others)
        if (slot.offset > offset && slot.offset < end) end = slot.offset;
    for (const ModulePlace& m : kModules)
        if (m.offset > offset && m.offset < end) end = m.offset;
    return end - offset;
}

// Every menu item whose action is `action_kind`, as a slot: item numbers
// count from 1 within the menu. A picture's palette follows its pixels.
void AddMenuItems(std::vector<Slot>& slots, uint8_t action_kind, std::string_view table, Kind kind) {
    for (uint8_t m = 0; m < kMenuCount; ++m) {
        const MenuEntry& menu = MenuTable[m];
        for (uint8_t i = 0; i < menu.layout.itemCount; ++i) {
            const MenuAction& action = menu.actions[i];
            if (action.kind != action_kind) continue;
            uint32_t size = kind == Kind::Picture ? kPictureSize : action.extra;
            // The item number is the position in the menu, not a running count of matches, so
            // skipped actions still use up numbers.
            slots.push_back({table, kMenuKeys[m], i + 1, kind, action.target, size});
        }
    }
}

// Where the reader looks: the visit's own places (container/container.h) and the
// menu table's screens, articles and pictures (menu/menu.h).
std::vector<Slot> BuildSlots() {
    std::vector<Slot> slots;
    slots.push_back({"program", "file", 0, Kind::Program, 0, kProgramSize});
    slots.push_back({"pictures", "title_a", 0, Kind::Picture, kTitleAPixels, kPictureSize});
    slots.push_back({"pictures", "title_b", 0, Kind::Picture, kTitleBPixels, kPictureSize});
    AddMenuItems(slots, ActionPicture, "pictures", Kind::Picture);
    slots.push_back({"texts", "intro", 0, Kind::Text, kIntroArticleOffset, kIntroArticleBytes});
    slots.push_back({"texts", "closing", 0, Kind::Text, kClosingTextOffset, kClosingTextBytes});
    for (uint8_t m = 0; m < kMenuCount; ++m)
        slots.push_back({"menus", kMenuKeys[m], 0, Kind::Menu, MenuTable[m].layout.screenOffset, kMenuSize});
    AddMenuItems(slots, ActionArticle, "articles", Kind::Text);
    // This copy holds everything but the modules, whose offsets ModuleSlotSize takes from kModules
    // instead.
    const std::vector<Slot> others = slots;
    for (const ModulePlace& m : kModules)
        slots.push_back({"modules", m.key, 0, Kind::Module, m.offset, ModuleSlotSize(others, m.offset)});
    return slots;
}

std::vector<Key> BuildKeys() {
    std::vector<Key> keys;
    for (const Slot& slot : Slots()) {
        // Only adjacent slots merge, so a key's items must stay together in the list. Three items
        // of one menu start at 1 and end at 3, while a single slot stays at 0.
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

// The list is built once and never changed afterwards, so references to it, and the pointers Find
// returns, stay valid while the program runs.
const std::vector<Slot>& Slots() {
    static const std::vector<Slot> slots = BuildSlots();
    return slots;
}

std::vector<Slot> SlotsByOffset() {
    std::vector<Slot> slots = Slots();
    // Sorting a copy leaves the manifest order intact for Keys and Find. Slots with equal offsets
    // would come out in no particular order.
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.offset < b.offset; });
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
