// SPDX-License-Identifier: MIT
// The page's console: DOS's printed text on the text screen, as the BIOS
// teletype output writes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/web/text_console.h"

namespace webhost {
namespace {

constexpr int kColumns = 80, kRows = 25;

// Serves both as the display memory handed to the console and as the expected picture. Each cell
// is two bytes, character then attribute, and starts as a space in 0x07, so a test only writes the
// cells it cares about.
struct Screen {
    std::vector<uint8_t> text = std::vector<uint8_t>(32 * 1024, 0);
    uint8_t crtc[25] = {};

    Screen() {
        for (size_t i = 0; i < text.size(); i += 2) {
            text[i] = ' ';
            text[i + 1] = 0x07;
        }
    }
    // Nothing checks bounds, and text running past column 79 continues on the next row. Row 3,
    // column 79 is cell 319, so its character goes to byte 638 and its attribute to 639.
    void Put(int row, int column, const std::string& chars, uint8_t attribute) {
        for (size_t i = 0; i < chars.size(); ++i) {
            text[(row * kColumns + column + i) * 2] = static_cast<uint8_t>(chars[i]);
            text[(row * kColumns + column + i) * 2 + 1] = attribute;
        }
    }
    // The state points into this Screen, which must outlive it. The cursor address counts cells,
    // not bytes: row 24, column 6 gives 1926.
    platform::DisplayState State(int cursor_row, int cursor_column) const {
        platform::DisplayState state;
        state.text_memory = text.data();
        state.crtc = crtc;
        state.cursor_address = static_cast<uint16_t>(cursor_row * kColumns + cursor_column);
        return state;
    }
    platform::Frame Page() const {
        platform::Frame frame;
        platform::RenderTextPage(text.data(), kRows, &frame);
        return frame;
    }
};

// A fresh console for each call keeps cases independent. Printing comes before the display is
// passed in, so the text has to be held until Render.
platform::Frame Printed(const platform::DisplayState& display, const std::string& text) {
    TextConsole console;
    console.Print(text);
    platform::Frame frame;
    console.Render(display, &frame);
    return frame;
}

TEST(TextConsole, WritesFromTheCursorKeepingTheCellsAttributes) {
    Screen before;
    before.Put(0, 0, "C:\\>NUBRO", 0x1F);
    before.Put(1, 0, "      ", 0x4E);
    Screen expected = before;
    expected.Put(1, 0, "Hi", 0x4E);
    expected.Put(2, 0, "X", 0x07);
    const platform::Frame got = Printed(before.State(1, 0), "Hi\r\nX");
    EXPECT_EQ(got.rgba, expected.Page().rgba);
}

TEST(TextConsole, ControlCharactersMoveAsTheTeletypeDoes) {
    struct Case {
        const char* text;
        int row, column;         // where the cursor starts
        const char* expect_line; // row 3 afterwards
    };
    const Case cases[] = {
        {"abc\rX", 3, 0, "Xbc"}, // CR: back to column 0
        {"abc\bX", 3, 0, "abX"}, // BS: one column back
        {"\bX", 3, 0, "X"},      // BS at column 0 stays
        {"ab\aX", 3, 0, "abX"},  // BEL: nothing on the screen
        {"Y", 3, 79, ""},        // the last column, then the next row
    };
    for (const Case& c : cases) {
        Screen expected;
        expected.Put(3, 0, c.expect_line, 0x07);
        // The "Y" case has an empty expected line because its character lands in column 79, not at
        // the row's start.
        if (c.column == 79) expected.Put(3, 79, "Y", 0x07);
        EXPECT_EQ(Printed(Screen().State(c.row, c.column), c.text).rgba, expected.Page().rgba) << c.text;
    }
}

TEST(TextConsole, ALineFeedOnTheLastRowScrollsTheScreen) {
    Screen before;
    before.Put(0, 0, "top", 0x07);
    // The cursor starts at column 6, just past this word. The scroll drops "top" and carries
    // "bottom" up to row 23 with its 0x2F attribute.
    before.Put(24, 0, "bottom", 0x2F);
    Screen expected;
    expected.Put(23, 0, "bottom", 0x2F);
    expected.Put(24, 0, "next", 0x07);
    EXPECT_EQ(Printed(before.State(24, 6), "\r\nnext").rgba, expected.Page().rgba);
}

TEST(TextConsole, InGraphicsModeTheTextGoesOnABlankScreen) {
    platform::DisplayState graphics;
    graphics.graphics = true;
    Screen expected;
    expected.Put(0, 0, "Error", 0x07);
    EXPECT_EQ(Printed(graphics, "Error").rgba, expected.Page().rgba);
}

} // namespace
} // namespace webhost
