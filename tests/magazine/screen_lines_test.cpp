// SPDX-License-Identifier: MIT
// The demo issue's frames as the reader shows them: the vertical frame
// lines and the blocks of the menus and of the maze page run on through the
// two bottom lines of every 16-line cell (the 8 x 14 shapes over the mode's
// 8 x 16 ones), as on a VGA.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/files.h"
#include "flow/visit.h"
#include "harness/machine.h"
#include "pc/display.h"
#include "pc/vga_fonts.h"
#include "platform/memory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 80;
constexpr int kCellWidthPx = 9;

struct Seen {
    platform::Frame frame;
    std::vector<uint8_t> text;
    int start_cells = 0, preset = 0;
};

Seen Take() {
    Seen seen;
    seen.frame = platform::CurrentFrame();
    const uint8_t* text = RealPointer(kTextSegment, 0);
    seen.text.assign(text, text + 32 * 1024);
    const platform::DisplayState display = platform::CurrentDisplay();
    seen.start_cells = display.crtc[0x0C] << 8 | display.crtc[0x0D];
    seen.preset = display.crtc[0x08] & 0x1F;
    return seen;
}

uint32_t PixelAt(const platform::Frame& frame, int x, int y) {
    uint32_t value;
    std::memcpy(&value, frame.rgba.data() + (static_cast<size_t>(y) * frame.width_px + x) * 4, 4);
    return value;
}

struct Joins {
    int strokes = 0; // cells whose stroke goes on into the cell below
    int broken = 0;  // of them, those with a gap in lines 14-15
    std::string first_broken;
};

// Every vertical stroke that leaves a cell's last glyph lines (12-13) and
// enters the glyph below at its line 0 must show on lines 14 and 15 in between, in the
// colour of line 13. Only the part above the split (line 384) counts.
Joins CheckJoins(const Seen& seen) {
    Joins joins;
    const int first_row = seen.start_cells / kColumns;
    for (int row = first_row; row < first_row + 25; ++row) {
        const int top_y = (row - first_row) * 16 - seen.preset;
        if (top_y < 0 || top_y + 16 > 384) continue;
        for (int column = 0; column < kColumns; ++column) {
            const uint8_t above = seen.text[(row * kColumns + column) * 2];
            const uint8_t below = seen.text[((row + 1) * kColumns + column) * 2];
            // A stroke: lit on the glyph's last two lines (not a shade's
            // dither) and on the first line of the glyph below.
            const uint8_t stroke = platform::kFont8x14[above * 14 + 12] & platform::kFont8x14[above * 14 + 13] &
                                   platform::kFont8x14[below * 14];
            if (stroke == 0) continue;
            ++joins.strokes;
            for (int dot = 0; dot < 8; ++dot) {
                if (!(stroke & (0x80 >> dot))) continue;
                const int x = column * kCellWidthPx + dot;
                const uint32_t colour = PixelAt(seen.frame, x, top_y + 13);
                if (PixelAt(seen.frame, x, top_y + 14) != colour || PixelAt(seen.frame, x, top_y + 15) != colour) {
                    if (joins.broken++ == 0)
                        joins.first_broken = "memory row " + std::to_string(row) + ", column " +
                                             std::to_string(column) + ", character " + std::to_string(above) +
                                             " over " + std::to_string(below);
                    break;
                }
            }
        }
    }
    return joins;
}

TEST(DemoScreens, VerticalLinesJoinThroughTheBottomLinesOfEveryCell) {
    const std::string bytes = files::Contents((fs::path(NUBRO_BINARY_DIR) / "NUBRO.EXE").string());
    const std::vector<uint8_t> container(bytes.begin(), bytes.end());
    harness::Config config;
    config.container = &container;
    config.machine.command_tail = "nosb";
    config.limit_s = 120;
    harness::Machine machine(std::move(config));
    std::vector<Seen> seen;
    using harness::Key;
    const Key space{0x39}, esc{0x01}, enter{0x1C}, down{0x50, true}, right{0x4D, true};
    // Title B, title A, the introduction; the main menu (seen before its
    // first Down); Test pages; the maze in its second column (seen before Esc).
    machine.PressWhenSettled({space, space, esc, down, down, down, enter, right, down, down, enter, esc, esc, esc}, 1.0,
                             [&seen] { seen.push_back(Take()); });
    machine.Run(NubroMain);
    ASSERT_GE(seen.size(), 12u);
    struct Named {
        const char* name;
        const Seen& screen;
    };
    for (const Named& s : {Named{"main menu", seen[3]}, Named{"test pages menu", seen[7]}, Named{"maze", seen[11]}}) {
        ASSERT_EQ(s.screen.frame.width_px, 720) << s.name;
        const Joins joins = CheckJoins(s.screen);
        EXPECT_GE(joins.strokes, 10) << s.name;
        EXPECT_EQ(joins.broken, 0) << s.name << ": first at " << joins.first_broken;
    }
}

} // namespace
