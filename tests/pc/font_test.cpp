// SPDX-License-Identifier: MIT
// The generated character shapes: every CP437 character has a shape where
// it should, blanks are blank, and the block elements fill their share.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/vga_fonts.h"

namespace platform {
namespace {

bool Blank(const uint8_t* glyph, int height) {
    for (int line = 0; line < height; ++line) {
        if (glyph[line]) return false;
    }
    return true;
}

TEST(Fonts, EveryVisibleCharacterHasAShape) {
    for (int height : {14, 16}) {
        const uint8_t* font = height == 14 ? kFont8x14 : kFont8x16;
        for (int c = 0; c < 256; ++c) {
            const bool blank = c == 0x00 || c == 0x20 || c == 0xFF;
            EXPECT_EQ(Blank(font + c * height, height), blank) << "character " << c << " at " << height << " lines";
        }
    }
}

TEST(Fonts, EveryCharacterHasAShapeOfItsOwn) {
    // The console fonts share one shape among the single, double and mixed
    // box lines and between arrows and triangles; each CP437 character
    // must still look different from every other (blanks aside).
    for (int height : {14, 16}) {
        const uint8_t* font = height == 14 ? kFont8x14 : kFont8x16;
        for (int a = 1; a < 256; ++a) {
            for (int b = a + 1; b < 256; ++b) {
                if (Blank(font + a * height, height)) continue;
                EXPECT_NE(std::memcmp(font + a * height, font + b * height, height), 0)
                    << "characters " << a << " and " << b << " at " << height << " lines";
            }
        }
    }
}

TEST(Fonts, DoubleLinesAreTwoLanesThatJoin) {
    for (int height : {14, 16}) {
        const uint8_t* font = height == 14 ? kFont8x14 : kFont8x16;
        const uint8_t* single = font + 0xC4 * height;
        int row = 0;
        while (single[row] == 0) ++row;
        const uint8_t* across = font + 0xCD * height; // double horizontal
        EXPECT_EQ(across[row], 0xFF);
        EXPECT_EQ(across[row - 2], 0xFF);
        EXPECT_EQ(across[row - 1], 0x00);
        const uint8_t* upright = font + 0xBA * height; // double vertical
        for (int line = 0; line < height; ++line) EXPECT_EQ(upright[line], 0x36) << line;
        // The top left corner: the outer lanes meet, the inner ones too.
        const uint8_t* corner = font + 0xC9 * height;
        EXPECT_EQ(corner[row - 2], 0x3F);
        EXPECT_EQ(corner[row], 0x37);
        EXPECT_EQ(corner[height - 1], 0x36);
    }
}

TEST(Fonts, BlockElementsFillTheirShare) {
    struct Case {
        uint8_t character;
        int height;
        int line;
        uint8_t expected;
    };
    const Case cases[] = {
        {0xDB, 14, 0, 0xFF},  {0xDB, 16, 15, 0xFF}, {0xDF, 16, 7, 0xFF}, {0xDF, 16, 8, 0x00},  // upper half
        {0xDC, 16, 7, 0x00},  {0xDC, 16, 8, 0xFF},                                             // lower half
        {0xDC, 14, 13, 0xFF}, {0xDF, 14, 0, 0xFF},  {0xDD, 16, 0, 0xF0}, {0xDD, 14, 13, 0xF0}, // left half
        {0xDE, 16, 15, 0x0F}, {0xDE, 14, 0, 0x0F},                                             // right half
    };
    for (const Case& c : cases) {
        const uint8_t* font = c.height == 14 ? kFont8x14 : kFont8x16;
        EXPECT_EQ(font[c.character * c.height + c.line], c.expected)
            << "character " << int(c.character) << " line " << c.line << " at " << c.height;
    }
}

TEST(Fonts, ShadesRepeatEveryTwoLinesAndDiffer) {
    for (int height : {14, 16}) {
        const uint8_t* font = height == 14 ? kFont8x14 : kFont8x16;
        int lit[3] = {};
        for (int shade = 0; shade < 3; ++shade) {
            const uint8_t* glyph = font + (0xB0 + shade) * height;
            for (int line = 2; line < height; ++line) EXPECT_EQ(glyph[line], glyph[line - 2]);
            lit[shade] = __builtin_popcount(glyph[0]) + __builtin_popcount(glyph[1]);
        }
        EXPECT_LT(lit[0], lit[1]) << height;
        EXPECT_LT(lit[1], lit[2]) << height;
    }
}

TEST(Fonts, LettersAreTheSameShapeInBothHeights) {
    // The 16-line font is the 14-line design with more room; spot-check that
    // both picked the same characters (the letter I is a vertical stroke).
    for (int height : {14, 16}) {
        const uint8_t* glyph = (height == 14 ? kFont8x14 : kFont8x16) + 'I' * height;
        int stroke_lines = 0;
        for (int line = 0; line < height; ++line) stroke_lines += (glyph[line] & 0x18) == 0x18;
        EXPECT_GE(stroke_lines, 7) << height;
    }
}

} // namespace
} // namespace platform
