// SPDX-License-Identifier: MIT
// The layout against the reader's catalogue: every slot where the reader
// looks for it, and the slots tiling the whole file.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "harness/golden.h"
#include "layout/layout.h"

namespace {

using tools::layout::Find;
using tools::layout::Kind;
using tools::layout::Slot;

// Each slot must start where the one before it ended, so a gap and an overlap both fail. The
// literal size pins the constant too, which would otherwise be compared only with the table it may
// have been derived from.
TEST(Layout, SlotsTileTheWholeFileWithoutGaps) {
    uint32_t next = 0;
    for (const Slot& slot : tools::layout::SlotsByOffset()) {
        EXPECT_EQ(slot.offset, next) << slot.Name();
        next = slot.offset + slot.size;
    }
    EXPECT_EQ(next, tools::layout::kContainerSize);
    EXPECT_EQ(tools::layout::kContainerSize, 4'770'422u);
}

// Find must return the address of the element in Slots() itself, not of an equal copy. The total
// comes to 87 slots.
TEST(Layout, NamesAreUniqueAndFindable) {
    std::set<std::string> names;
    for (const Slot& slot : tools::layout::Slots()) {
        EXPECT_TRUE(names.insert(slot.Name()).second) << slot.Name();
        EXPECT_EQ(Find(slot.table, slot.key, slot.item), &slot);
    }
    EXPECT_EQ(names.size(), 1u + 10u + 2u + 12u + 58u + 4u);
    // List items count from 1 and a1 has six, so 7 is one past the end and 0 is no item.
    EXPECT_EQ(Find("articles", "a1", 7), nullptr);
    EXPECT_EQ(Find("articles", "a1", 0), nullptr);
    EXPECT_EQ(Find("menus", "section_f"), nullptr);
}

// Every slot, one line each: name, offset and size; the articles by menu
// and item, everything else by offset. The golden file pins where the
// reader's tables put each piece.
std::string SlotsDump() {
    std::string dump;
    // A normal line takes 40 characters, and snprintf cuts anything beyond the buffer. Six hex
    // digits are enough, as the container ends at 48CA76.
    char line[96];
    auto add = [&](const Slot& slot) {
        std::snprintf(line, sizeof line, "%-24s %06X %7u\n", slot.Name().c_str(), slot.offset, slot.size);
        dump += line;
    };
    for (const Slot& slot : tools::layout::SlotsByOffset())
        if (slot.table != "articles") add(slot);
    for (const Slot& slot : tools::layout::Slots())
        if (slot.table == "articles") add(slot);
    return dump;
}

TEST(Layout, TheReaderLooksAtTheGoldenPlaces) { harness::ExpectGoldenText("reader_places.txt", SlotsDump()); }

TEST(Layout, ArticlesAreWholeRowsOfText) {
    int count = 0;
    for (const Slot& slot : tools::layout::Slots()) {
        if (slot.table != "articles") continue;
        EXPECT_EQ(slot.kind, Kind::Text) << slot.Name();
        // A row is 80 cells of two bytes, character and attribute.
        EXPECT_EQ(slot.size % 160, 0u) << slot.Name();
        ++count;
    }
    // Without the count, the test would pass on a layout with no articles at all.
    EXPECT_EQ(count, 58);
}

// A count of 0 stands for a key that takes a single file rather than a list. The nine article
// counts add up to the 58 slots tested above.
TEST(Layout, KeysCountTheItemsOfEachMenu) {
    struct Expected {
        const char* table;
        const char* key;
        int count;
    };
    const Expected expected[] = {
        {"pictures", "gallery", 8},    {"articles", "a1", 6},         {"articles", "a2", 5},
        {"articles", "a3", 2},         {"articles", "a4", 2},         {"articles", "a5", 2},
        {"articles", "section_b", 11}, {"articles", "section_c", 15}, {"articles", "section_d", 13},
        {"articles", "section_e", 2},  {"texts", "intro", 0},         {"program", "file", 0}};
    for (const Expected& e : expected) {
        bool found = false;
        for (const tools::layout::Key& key : tools::layout::Keys())
            if (key.table == e.table && key.key == e.key) {
                EXPECT_EQ(key.count, e.count) << e.table << "." << e.key;
                found = true;
            }
        // A key absent from Keys() would skip the comparison above, so its absence has to fail
        // here.
        EXPECT_TRUE(found) << e.table << "." << e.key;
    }
}

} // namespace
