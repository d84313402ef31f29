// SPDX-License-Identifier: MIT
// The window's keys: SDL scancodes go through the hosts' shared key table.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "host/sdl/keymap.h"

namespace sdlhost {
namespace {

TEST(Keymap, ScancodesFindTheSharedTablesKeys) {
    size_t count = 0;
    const keys::KeyPlace* places = keys::KeyPlaces(&count);
    for (size_t i = 0; i < count; ++i) {
        const auto scancode = static_cast<SDL_Scancode>(places[i].usage);
        const auto got = PcKeyFor(scancode);
        ASSERT_TRUE(got.has_value()) << places[i].code;
        EXPECT_EQ(*got, places[i].pc) << places[i].code;
    }
    // SDL's names for a few of them, so that its numbering is the usages'.
    EXPECT_EQ(PcKeyFor(SDL_SCANCODE_UP), (PcKey{0x48, true}));
    EXPECT_EQ(PcKeyFor(SDL_SCANCODE_KP_ENTER), (PcKey{0x1C, true}));
    EXPECT_EQ(PcKeyFor(SDL_SCANCODE_NONUSBACKSLASH), (PcKey{0x56, false}));
    EXPECT_EQ(PcKeyFor(SDL_SCANCODE_RGUI), (PcKey{0x5C, true}));
    EXPECT_FALSE(PcKeyFor(SDL_SCANCODE_VOLUMEUP).has_value());
}

} // namespace
} // namespace sdlhost
