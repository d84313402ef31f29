// SPDX-License-Identifier: MIT
// The renderer against small pixel probes: which memory row and scan line
// each display line shows (start address, preset row scan, line compare),
// the ninth dot column, blink, the cursor, DAC widening and the glyphs.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "pc/display.h"
#include "pc/vga_defaults.h"
#include "pc/vga_fonts.h"

namespace platform {
namespace {

// CRT controller registers 00h-18h as a mode 3 set leaves them.
constexpr std::array<uint8_t, 25> kMode3Crtc = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF,
};

uint32_t Rgba(const Frame& frame, int x, int y) {
    const uint8_t* p = frame.rgba.data() + (static_cast<size_t>(y) * frame.width_px + x) * 4;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The pixel that attribute colour c shows with the default palette.
uint32_t ColourOf(int c) {
    const uint8_t* rgb = kDefaultTextDac + kDefaultAttributePalette[c] * 3;
    auto widen = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    return widen(rgb[0]) << 24 | widen(rgb[1]) << 16 | widen(rgb[2]) << 8 | 0xFF;
}

int ColourIndex(uint32_t pixel) {
    for (int c = 0; c < 16; ++c) {
        if (ColourOf(c) == pixel) return c;
    }
    return -1;
}

struct TextScreen {
    std::vector<uint8_t> memory = std::vector<uint8_t>(32 * 1024);
    std::array<uint8_t, 25> crtc = kMode3Crtc;
    std::array<uint8_t, 256 * 32> font{};
    DisplayState state;
    Frame frame;

    TextScreen() {
        // Font block 0 as the mode set and the BIOS's 8 x 14 load leave it:
        // the 8 x 14 shapes over the mode's 8 x 16 ones.
        for (int g = 0; g < 256; ++g) {
            std::memcpy(&font[g * 32], &kFont8x16[g * 16], 16);
            std::memcpy(&font[g * 32], &kFont8x14[g * 14], 14);
        }
        state.graphics = false;
        state.text_memory = memory.data();
        state.dac = kDefaultTextDac;
        state.crtc = crtc.data();
        state.attribute_palette = kDefaultAttributePalette;
        state.font = font.data();
    }
    void Put(int cell, uint8_t character, uint8_t attribute) {
        memory[cell * 2] = character;
        memory[cell * 2 + 1] = attribute;
    }
    const Frame& Render() {
        RenderFrame(state, &frame);
        return frame;
    }
};

// A screen whose every line tells where it came from: glyph 01h has dot 0 lit
// on every scan line and the scan line's number in dots 1-5; memory row r
// holds 01h on background b = (r / 15) % 8 in the (r % 15)th of the 15
// colours other than b.
struct ProbeScreen : TextScreen {
    ProbeScreen() {
        for (int s = 0; s < 32; ++s) font[0x01 * 32 + s] = static_cast<uint8_t>(0x80 | (s << 2));
        for (int row = 0; row < 120; ++row) {
            const int background = (row / 15) % 8, k = row % 15;
            const int foreground = k < background ? k : k + 1;
            const uint8_t attribute = static_cast<uint8_t>(background << 4 | foreground);
            for (int column = 0; column < 80; ++column) Put(row * 80 + column, 0x01, attribute);
        }
    }
    struct Where {
        int row, scan;
        bool operator==(const Where&) const = default;
    };
    Where At(int y) const {
        const int foreground = ColourIndex(Rgba(frame, 0, y));
        int scan = 0;
        for (int bit = 0; bit < 5; ++bit) {
            if (Rgba(frame, 1 + bit, y) == Rgba(frame, 0, y)) scan |= 16 >> bit;
        }
        const int background = ColourIndex(Rgba(frame, 8, y));
        return {background * 15 + (foreground < background ? foreground : foreground - 1), scan};
    }
};

void PrintTo(const ProbeScreen::Where& w, std::ostream* os) { *os << "(row " << w.row << ", scan " << w.scan << ")"; }

struct ScrollCase {
    const char* name;
    uint16_t start_cells;
    uint8_t preset;
    uint8_t reg18, reg07_bit4, reg09_bit6;
    int y;
    ProbeScreen::Where expected;
};

class Scroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(Scroll, LineShowsRowAndScan) {
    const ScrollCase& c = GetParam();
    ProbeScreen screen;
    screen.crtc[0x0C] = static_cast<uint8_t>(c.start_cells >> 8);
    screen.crtc[0x0D] = static_cast<uint8_t>(c.start_cells);
    screen.crtc[0x08] = c.preset;
    screen.crtc[0x18] = c.reg18;
    screen.crtc[0x07] = static_cast<uint8_t>((kMode3Crtc[0x07] & ~0x10) | (c.reg07_bit4 << 4));
    screen.crtc[0x09] = static_cast<uint8_t>((kMode3Crtc[0x09] & ~0x40) | (c.reg09_bit6 << 6));
    screen.Render();
    ASSERT_EQ(screen.frame.width_px, 720);
    ASSERT_EQ(screen.frame.height_px, 400);
    EXPECT_EQ(screen.At(c.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Renderer, Scroll,
                         testing::Values(
                             // Mode 3 as set: line compare 3FFh is never reached.
                             ScrollCase{"first_line", 0, 0, 0xFF, 1, 1, 0, {0, 0}},
                             ScrollCase{"second_row", 0, 0, 0xFF, 1, 1, 17, {1, 1}},
                             ScrollCase{"last_line", 0, 0, 0xFF, 1, 1, 399, {24, 15}},
                             // Start address in cells: 80 is memory row 1, 1200 row 15.
                             ScrollCase{"start_row1", 80, 0, 0xFF, 1, 1, 0, {1, 0}},
                             ScrollCase{"start_row15", 1200, 0, 0xFF, 1, 1, 16, {16, 0}},
                             // Preset row scan skips lines of the first row only.
                             ScrollCase{"preset_top", 80, 2, 0xFF, 1, 1, 0, {1, 2}},
                             ScrollCase{"preset_row_end", 80, 2, 0xFF, 1, 1, 13, {1, 15}},
                             ScrollCase{"preset_next_row", 80, 2, 0xFF, 1, 1, 14, {2, 0}},
                             ScrollCase{"preset_15", 80, 15, 0xFF, 1, 1, 1, {2, 0}},
                             // Line compare 384 (18h = 80h, 07h bit 4 = bit 8): line 384 is the
                             // window's last, memory row 0 starts on line 385 from its first scan
                             // line, unscrolled, and its last scan line is cut off.
                             ScrollCase{"split_above", 80, 2, 0x80, 1, 0, 383, {25, 1}},
                             ScrollCase{"split_line_itself", 80, 2, 0x80, 1, 0, 384, {25, 2}},
                             ScrollCase{"split_first", 80, 2, 0x80, 1, 0, 385, {0, 0}},
                             ScrollCase{"split_last", 80, 2, 0x80, 1, 0, 399, {0, 14}},
                             ScrollCase{"split_at_start", 1600, 0, 0x80, 1, 0, 385, {0, 0}},
                             // Bit 9 of line compare in 09h bit 6 moves the split out of sight.
                             ScrollCase{"split_bit9", 80, 2, 0x80, 1, 1, 385, {25, 3}},
                             // Without bit 8 the split comes after line 128.
                             ScrollCase{"split_low", 0, 0, 0x80, 0, 0, 128, {8, 0}},
                             ScrollCase{"split_low_after", 0, 0, 0x80, 0, 0, 130, {0, 1}}),
                         [](const testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// Every value of line compare against the lines it gives: the named line
// still shows the top part (here memory row 1 on), and the display starts
// again at memory row 0, scan line 0, on the line after it; values from 399
// on never split the 400 lines.
struct LineCompareCase {
    int line_compare;
    int first_split_line; // -1: no split on screen
};

class LineCompare : public testing::TestWithParam<LineCompareCase> {};

TEST_P(LineCompare, SplitStartsOnTheLineAfterTheValue) {
    const LineCompareCase& c = GetParam();
    ProbeScreen screen;
    screen.crtc[0x0D] = 80; // the top part from memory row 1
    screen.crtc[0x18] = static_cast<uint8_t>(c.line_compare);
    screen.crtc[0x07] = static_cast<uint8_t>((kMode3Crtc[0x07] & ~0x10) | ((c.line_compare >> 8) & 1) << 4);
    screen.crtc[0x09] = static_cast<uint8_t>((kMode3Crtc[0x09] & ~0x40) | ((c.line_compare >> 9) & 1) << 6);
    screen.Render();
    const int split = c.first_split_line < 0 ? 400 : c.first_split_line;
    for (int y = 0; y < 400; ++y) {
        const ProbeScreen::Where expected =
            y < split ? ProbeScreen::Where{1 + y / 16, y % 16} : ProbeScreen::Where{(y - split) / 16, (y - split) % 16};
        ASSERT_EQ(screen.At(y), expected) << "line " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, LineCompare,
                         testing::Values(LineCompareCase{0, 1}, LineCompareCase{1, 2}, LineCompareCase{15, 16},
                                         LineCompareCase{16, 17}, LineCompareCase{127, 128}, LineCompareCase{255, 256},
                                         LineCompareCase{256, 257}, LineCompareCase{383, 384},
                                         LineCompareCase{384, 385}, LineCompareCase{397, 398},
                                         LineCompareCase{398, 399}, LineCompareCase{399, -1}, LineCompareCase{400, -1},
                                         LineCompareCase{511, -1}, LineCompareCase{512, -1}, LineCompareCase{1023, -1}),
                         [](const testing::TestParamInfo<LineCompareCase>& info) {
                             return "value_" + std::to_string(info.param.line_compare);
                         });

TEST(Renderer, NinthColumnRepeatsTheEighthForLineGraphicsOnly) {
    TextScreen screen;
    screen.Put(0, 0xC4, 0x07); // single horizontal line: dot 8 lit on its line
    screen.Put(1, 0xDB, 0x07); // full block: inside C0h-DFh
    screen.Put(2, 0xB2, 0x07); // dark shade: dot 8 lit on some lines, outside the range
    screen.Render();
    const uint32_t fg = ColourOf(7), bg = ColourOf(0);
    int bar_line = -1;
    for (int s = 0; s < 14; ++s) {
        if (kFont8x14[0xC4 * 14 + s] == 0xFF) bar_line = s;
    }
    ASSERT_GE(bar_line, 0);
    for (int x = 0; x < 9; ++x) EXPECT_EQ(Rgba(screen.frame, x, bar_line), fg) << "x " << x;
    EXPECT_EQ(Rgba(screen.frame, 8, 0), bg);
    for (int y = 0; y < 14; ++y) EXPECT_EQ(Rgba(screen.frame, 9 + 8, y), fg) << "y " << y;
    int lit_eighth = 0;
    for (int y = 0; y < 14; ++y) {
        if (kFont8x14[0xB2 * 14 + y] & 1) {
            ++lit_eighth;
            EXPECT_EQ(Rgba(screen.frame, 18 + 7, y), fg);
        }
        EXPECT_EQ(Rgba(screen.frame, 18 + 8, y), bg) << "y " << y;
    }
    EXPECT_GT(lit_eighth, 0);
    // Lines 14 and 15 of a 16-line row show the 8 x 16 shapes' bottom
    // lines, which the 8 x 14 load leaves: the full block goes on down.
    EXPECT_EQ(Rgba(screen.frame, 9 + 8, 14), fg);
    EXPECT_EQ(Rgba(screen.frame, 9 + 8, 15), fg);
}

TEST(Renderer, BlinkHidesForegroundForSixteenOfThirtyTwoFrames) {
    TextScreen screen;
    screen.Put(0, 0xDB, 0x8F); // blinking white on black
    screen.Put(1, 0xDB, 0x0F); // steady white
    screen.Put(2, 0x20, 0xC0); // background bit 3 is the blink bit: red, not light red
    struct Phase {
        uint64_t frame;
        bool shown;
    };
    for (const Phase phase : {Phase{0, true}, Phase{15, true}, Phase{16, false}, Phase{31, false}, Phase{32, true}}) {
        screen.state.frame_count = phase.frame;
        screen.Render();
        EXPECT_EQ(Rgba(screen.frame, 3, 5), phase.shown ? ColourOf(15) : ColourOf(0)) << "frame " << phase.frame;
        EXPECT_EQ(Rgba(screen.frame, 9 + 3, 5), ColourOf(15)) << "frame " << phase.frame;
        EXPECT_EQ(Rgba(screen.frame, 18 + 3, 5), ColourOf(4)) << "frame " << phase.frame;
    }
}

TEST(Renderer, CursorOnItsScanLinesInItsPhase) {
    TextScreen screen;
    screen.crtc[0x0D] = 80;     // start at memory row 1
    screen.Put(81, 0x20, 0x1E); // yellow on blue, blank
    screen.state.cursor_visible = true;
    screen.state.cursor_start = 13;
    screen.state.cursor_end = 14;
    screen.state.cursor_address = 81;
    screen.Render();
    EXPECT_EQ(Rgba(screen.frame, 9 + 4, 12), ColourOf(1));
    EXPECT_EQ(Rgba(screen.frame, 9 + 4, 13), ColourOf(14));
    EXPECT_EQ(Rgba(screen.frame, 9 + 8, 14), ColourOf(14));
    EXPECT_EQ(Rgba(screen.frame, 9 + 4, 15), ColourOf(1));
    screen.state.frame_count = 8; // dark half of the cursor's 16-frame cycle
    screen.Render();
    EXPECT_EQ(Rgba(screen.frame, 9 + 4, 13), ColourOf(1));
    screen.state.frame_count = 16;
    screen.state.cursor_visible = false;
    screen.Render();
    EXPECT_EQ(Rgba(screen.frame, 9 + 4, 13), ColourOf(1));
}

TEST(Renderer, AttributePaletteAndDacGiveTheColours) {
    TextScreen screen;
    std::array<uint8_t, 768> dac{};
    std::memcpy(dac.data(), kDefaultTextDac, 768);
    dac[0x14 * 3 + 0] = 63; // colour 6 goes through palette register 6 = 14h
    dac[0x14 * 3 + 1] = 32;
    dac[0x14 * 3 + 2] = 1;
    screen.state.dac = dac.data();
    screen.Put(0, 0x20, 0x60);
    screen.Render();
    EXPECT_EQ(Rgba(screen.frame, 0, 0), 0xFF8204FFu);
}

TEST(Renderer, Mode101hWidensTheDacComponents) {
    std::vector<uint8_t> video(640 * 512);
    std::array<uint8_t, 768> dac{};
    const uint8_t components[][3] = {{0, 0, 0}, {63, 32, 1}, {16, 31, 62}, {255, 64, 127}};
    for (int i = 0; i < 4; ++i) std::memcpy(&dac[(i + 1) * 3], components[i], 3);
    video[0] = 1;
    video[639] = 2;
    video[479 * 640] = 3;
    video[479 * 640 + 639] = 4;
    video[480 * 640] = 2; // beyond the visible lines
    DisplayState state;
    state.graphics = true;
    state.video_memory = video.data();
    state.dac = dac.data();
    Frame frame;
    RenderFrame(state, &frame);
    ASSERT_EQ(frame.width_px, 640);
    ASSERT_EQ(frame.height_px, 480);
    ASSERT_EQ(frame.rgba.size(), 640u * 480 * 4);
    EXPECT_EQ(Rgba(frame, 0, 0), 0x000000FFu);
    EXPECT_EQ(Rgba(frame, 639, 0), 0xFF8204FFu);   // 63 -> 255, 32 -> 130, 1 -> 4
    EXPECT_EQ(Rgba(frame, 0, 479), 0x417DFBFFu);   // 16 -> 65, 31 -> 125, 62 -> 251
    EXPECT_EQ(Rgba(frame, 639, 479), 0xFF00FFFFu); // only the low 6 bits count
}

TEST(Renderer, MissingMemoryGivesABlackFrameOfTheModesSize) {
    DisplayState state;
    Frame frame;
    RenderFrame(state, &frame);
    EXPECT_EQ(frame.width_px, 720);
    EXPECT_EQ(frame.height_px, 400);
    EXPECT_EQ(Rgba(frame, 719, 399), 0x000000FFu);
}

// An indexed frame's pixels through its palette, as RGBA.
std::vector<uint8_t> ThroughPalette(const IndexedFrame& frame) {
    std::vector<uint8_t> rgba(frame.indices.size() * 4);
    for (size_t i = 0; i < frame.indices.size(); ++i) {
        EXPECT_LT(frame.indices[i], frame.palette_entries) << "pixel " << i;
        std::memcpy(&rgba[i * 4], frame.palette_rgb + frame.indices[i] * 3, 3);
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

// The indexed frame (what screenshots store) shows exactly what the RGBA
// frame shows, in every state that changes a text screen's pixels, in
// mode 101h, and without memory.
TEST(Renderer, IndexedFrameShowsWhatTheRgbaFrameShows) {
    ProbeScreen text;
    text.Put(0, 0xDB, 0x8F); // blinking
    text.Put(1, 0xC4, 0x07); // ninth column
    text.crtc[0x0C] = 0x01;  // a start address, a preset row scan and a split
    text.crtc[0x08] = 3;
    text.crtc[0x18] = 0x40;
    text.state.cursor_visible = true;
    text.state.cursor_start = 2;
    text.state.cursor_end = 12;
    text.state.cursor_address = 0x100 + 5;

    std::vector<uint8_t> video(640 * 512);
    for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<uint8_t>(i * 7 + i / 640);
    std::array<uint8_t, 768> dac{};
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i * 5); // high bits set too; repeats colours
    DisplayState graphics;
    graphics.graphics = true;
    graphics.video_memory = video.data();
    graphics.dac = dac.data();

    struct Case {
        const char* name;
        DisplayState state;
    };
    DisplayState blink_dark = text.state, short_display = text.state, empty_text, empty_graphics;
    blink_dark.frame_count = 16;
    std::array<uint8_t, 25> short_crtc = text.crtc; // the display ending at line 200
    short_crtc[0x12] = 199;
    short_crtc[0x07] &= static_cast<uint8_t>(~0x42);
    short_display.crtc = short_crtc.data();
    empty_graphics.graphics = true;
    const Case cases[] = {
        {"text", text.state},    {"text_blink_dark", blink_dark}, {"text_display_end", short_display},
        {"mode_101h", graphics}, {"no_text_memory", empty_text},  {"no_video_memory", empty_graphics}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame rgba;
        IndexedFrame indexed;
        RenderFrame(c.state, &rgba);
        RenderIndexedFrame(c.state, &indexed);
        ASSERT_EQ(indexed.width_px, rgba.width_px);
        ASSERT_EQ(indexed.height_px, rgba.height_px);
        ASSERT_GE(indexed.palette_entries, 1);
        ASSERT_LE(indexed.palette_entries, 256);
        EXPECT_TRUE(ThroughPalette(indexed) == rgba.rgba) << "the pixels differ";
    }
}

// The 8 x 14 'A' as the console font draws it.
constexpr uint8_t kLetterA[14] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00};

TEST(RenderTextPage, DrawsTheGlyphsInSixteenLineRows) {
    std::vector<uint8_t> cells(2 * 80 * 2, 0);
    cells[0] = 'A';
    cells[1] = 0x1F;          // white on blue
    cells[80 * 2] = 0xC5;     // box cross in row 1
    cells[80 * 2 + 1] = 0x8A; // blinking light green: a page shows it lit
    Frame frame;
    RenderTextPage(cells.data(), 2, &frame);
    ASSERT_EQ(frame.width_px, 720);
    ASSERT_EQ(frame.height_px, 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool lit = y < 14 && x < 8 && (kLetterA[y] & (0x80 >> x));
            EXPECT_EQ(Rgba(frame, x, y), lit ? ColourOf(15) : ColourOf(1)) << x << "," << y;
        }
    }
    // The cross: its vertical stroke on every line of the 16 (lines 14-15
    // from the mode's 8 x 16 shapes, as the BIOS's 8 x 14 load leaves them),
    // its bar through all nine columns.
    int full_lines = 0;
    for (int y = 0; y < 16; ++y) {
        if (Rgba(frame, 0, 16 + y) == ColourOf(10)) {
            ++full_lines;
            for (int x = 0; x < 9; ++x) EXPECT_EQ(Rgba(frame, x, 16 + y), ColourOf(10));
        }
        EXPECT_EQ(Rgba(frame, 4, 16 + y), ColourOf(10)) << "y " << y;
    }
    EXPECT_EQ(full_lines, 1);
}

TEST(RenderTextPage, EmptyPageIsEmpty) {
    Frame frame;
    RenderTextPage(nullptr, 0, &frame);
    EXPECT_EQ(frame.height_px, 0);
    EXPECT_TRUE(frame.rgba.empty());
}

} // namespace
} // namespace platform
