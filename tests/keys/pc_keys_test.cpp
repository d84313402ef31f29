// SPDX-License-Identifier: MIT
// The hosts' key table: places of the host keyboard to the PC keyboard's
// set 1 codes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/keys/pc_keys.h"

namespace keys {
namespace {

// Holds the host key table to a fixed list and to rules of its own. Each listed key is looked up
// by its KeyboardEvent.code and by its HID usage, and both ways must give the same PcKey. The
// table is then walked entry by entry for order and duplicates, and last come names and usages
// that must find nothing.
struct Case {
    const char* code; // KeyboardEvent.code
    uint16_t usage;   // USB HID usage, SDL's scancode
    // The make code, then whether E0 goes before it: the two Control keys share 0x1D and differ
    // only in this flag.
    PcKey expected;
};

// Keys of the magazine and their neighbours.
const Case kCases[] = {
    {"Escape", 0x29, {0x01, false}},
    {"Enter", 0x28, {0x1C, false}},
    {"Space", 0x2C, {0x39, false}},
    {"Digit1", 0x1E, {0x02, false}},
    {"Digit0", 0x27, {0x0B, false}},
    {"KeyA", 0x04, {0x1E, false}},
    {"KeyQ", 0x14, {0x10, false}},
    {"KeyM", 0x10, {0x32, false}},
    {"F1", 0x3A, {0x3B, false}},
    {"F10", 0x43, {0x44, false}},
    {"F11", 0x44, {0x57, false}},
    {"F12", 0x45, {0x58, false}},
    {"ShiftLeft", 0xE1, {0x2A, false}},
    {"ShiftRight", 0xE5, {0x36, false}},
    {"ControlLeft", 0xE0, {0x1D, false}},
    {"ControlRight", 0xE4, {0x1D, true}},
    {"AltLeft", 0xE2, {0x38, false}},
    {"AltRight", 0xE6, {0x38, true}},
    // The grey cursor block sends E0 and the keypad's codes.
    {"ArrowUp", 0x52, {0x48, true}},
    {"ArrowDown", 0x51, {0x50, true}},
    {"ArrowLeft", 0x50, {0x4B, true}},
    {"ArrowRight", 0x4F, {0x4D, true}},
    {"Insert", 0x49, {0x52, true}},
    {"Delete", 0x4C, {0x53, true}},
    {"Home", 0x4A, {0x47, true}},
    {"End", 0x4D, {0x4F, true}},
    {"PageUp", 0x4B, {0x49, true}},
    {"PageDown", 0x4E, {0x51, true}},
    // The keypad sends the plain codes.
    {"Numpad8", 0x60, {0x48, false}},
    {"Numpad2", 0x5A, {0x50, false}},
    {"Numpad4", 0x5C, {0x4B, false}},
    {"Numpad6", 0x5E, {0x4D, false}},
    {"Numpad0", 0x62, {0x52, false}},
    {"NumpadDecimal", 0x63, {0x53, false}},
    {"NumpadAdd", 0x57, {0x4E, false}},
    {"NumpadSubtract", 0x56, {0x4A, false}},
    {"NumpadMultiply", 0x55, {0x37, false}},
    {"NumpadDivide", 0x54, {0x35, true}},
    {"NumpadEnter", 0x58, {0x1C, true}},
};

TEST(PcKeys, KeysOfTheMagazineAndTheirNeighboursByNameAndByUsage) {
    for (const Case& c : kCases) {
        const auto by_code = PcKeyForCode(c.code);
        // An ASSERT, since the next line dereferences the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(by_code.has_value()) << c.code;
        EXPECT_EQ(*by_code, c.expected) << c.code;
        const auto by_usage = PcKeyForUsage(c.usage);
        ASSERT_TRUE(by_usage.has_value()) << c.code;
        EXPECT_EQ(*by_usage, c.expected) << c.code;
    }
}

TEST(PcKeys, NoTwoPlacesShareACodeAndNoneIsABreakCode) {
    size_t count = 0;
    const KeyPlace* places = KeyPlaces(&count);
    std::set<int> codes;
    std::set<int> usages;
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const KeyPlace& place = places[i];
        // In set 1 a break code is the make code with bit 7 set, 0x2A giving 0xAA, so a make code
        // has to stay below 0x80.
        EXPECT_LT(place.pc.make_code, 0x80) << place.code;
        EXPECT_NE(place.pc.make_code, 0) << place.code;
        EXPECT_TRUE(usages.insert(place.usage).second) << place.code;
        if (i > 0) {
            EXPECT_LT(places[i - 1].usage, place.usage) << place.code;
        }
        // The two backslash places of different layouts are the same PC key
        // and have one name.
        if (place.usage == 0x32) {
            // Usage 0x32 has to equal the entry of 0x31 and then leaves the loop, as its repeated
            // name and code would fail the two inserts below.
            EXPECT_EQ(PcKeyForUsage(0x31), place.pc);
            continue;
        }
        EXPECT_TRUE(names.insert(place.code).second) << place.code;
        // The shift binds before the or, so the flag lands in bit 8: plain 0x1D counts as 0x01D
        // and extended 0x1D as 0x11D, two different codes.
        EXPECT_TRUE(codes.insert(place.pc.make_code | place.pc.extended << 8).second) << place.code;
    }
    EXPECT_GE(codes.size(), 100u);
}

TEST(PcKeys, KeysAPcKeyboardLacksAreNotFound) {
    // Names must match exactly: "keya" differs from KeyA by case alone and "KeyA " by a trailing
    // blank.
    for (const char* code : {"", "VolumeUp", "keya", "KeyA ", "Fn", "Pause", "Lang1"}) {
        EXPECT_FALSE(PcKeyForCode(code).has_value()) << '"' << code << '"';
    }
    for (uint16_t usage : {0x00, 0x03, 0x48, 0x80, 0xE8, 0xFFFF}) {
        EXPECT_FALSE(PcKeyForUsage(usage).has_value()) << usage;
    }
}

} // namespace
} // namespace keys
