// Host keys to the PC keyboard's set 1 codes.
#include <gtest/gtest.h>

#include <set>

#include <SDL_keyboard.h>

#include "host/sdl/keymap.h"

namespace sdlhost {
namespace {

TEST(Keymap, KeysOfTheMagazineAndTheirNeighbours) {
    struct Case {
        SDL_Scancode scancode;
        PcKey expected;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01, false}},  {SDL_SCANCODE_RETURN, {0x1C, false}},
        {SDL_SCANCODE_SPACE, {0x39, false}},   {SDL_SCANCODE_1, {0x02, false}},
        {SDL_SCANCODE_0, {0x0B, false}},       {SDL_SCANCODE_A, {0x1E, false}},
        {SDL_SCANCODE_Q, {0x10, false}},       {SDL_SCANCODE_M, {0x32, false}},
        {SDL_SCANCODE_F1, {0x3B, false}},      {SDL_SCANCODE_F10, {0x44, false}},
        {SDL_SCANCODE_F11, {0x57, false}},     {SDL_SCANCODE_F12, {0x58, false}},
        {SDL_SCANCODE_LSHIFT, {0x2A, false}},  {SDL_SCANCODE_RSHIFT, {0x36, false}},
        {SDL_SCANCODE_LCTRL, {0x1D, false}},   {SDL_SCANCODE_RCTRL, {0x1D, true}},
        {SDL_SCANCODE_LALT, {0x38, false}},    {SDL_SCANCODE_RALT, {0x38, true}},
        // The grey cursor block sends E0 and the keypad's codes.
        {SDL_SCANCODE_UP, {0x48, true}},       {SDL_SCANCODE_DOWN, {0x50, true}},
        {SDL_SCANCODE_LEFT, {0x4B, true}},     {SDL_SCANCODE_RIGHT, {0x4D, true}},
        {SDL_SCANCODE_INSERT, {0x52, true}},   {SDL_SCANCODE_DELETE, {0x53, true}},
        {SDL_SCANCODE_HOME, {0x47, true}},     {SDL_SCANCODE_END, {0x4F, true}},
        {SDL_SCANCODE_PAGEUP, {0x49, true}},   {SDL_SCANCODE_PAGEDOWN, {0x51, true}},
        // The keypad sends the plain codes.
        {SDL_SCANCODE_KP_8, {0x48, false}},    {SDL_SCANCODE_KP_2, {0x50, false}},
        {SDL_SCANCODE_KP_4, {0x4B, false}},    {SDL_SCANCODE_KP_6, {0x4D, false}},
        {SDL_SCANCODE_KP_0, {0x52, false}},    {SDL_SCANCODE_KP_PERIOD, {0x53, false}},
        {SDL_SCANCODE_KP_PLUS, {0x4E, false}}, {SDL_SCANCODE_KP_MINUS, {0x4A, false}},
        {SDL_SCANCODE_KP_MULTIPLY, {0x37, false}}, {SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
        {SDL_SCANCODE_KP_ENTER, {0x1C, true}},
    };
    for (const Case& c : cases) {
        const auto got = PcKeyFor(c.scancode);
        ASSERT_TRUE(got.has_value()) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(got->make_code, c.expected.make_code) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(got->extended, c.expected.extended) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(Keymap, NoTwoKeysShareACodeAndNoneIsABreakCode) {
    std::set<int> seen;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const auto key = PcKeyFor(static_cast<SDL_Scancode>(s));
        if (!key) continue;
        EXPECT_LT(key->make_code, 0x80) << s;
        EXPECT_NE(key->make_code, 0) << s;
        const int id = key->make_code | key->extended << 8;
        // The two backslash places of different layouts are the same PC key.
        if (s == SDL_SCANCODE_NONUSHASH) continue;
        EXPECT_TRUE(seen.insert(id).second) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
    }
    EXPECT_GE(seen.size(), 100u);
    EXPECT_FALSE(PcKeyFor(SDL_SCANCODE_VOLUMEUP).has_value());
}

} // namespace
} // namespace sdlhost
