// SPDX-License-Identifier: MIT
// The article viewer on the emulated PC: positions, limits, the status line
// and its marker, leaving, the automatic mode, refusals and short reads, and
// the article page as the display shows it, against golden images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "container/container.h"
#include "flow/visit.h"
#include "harness/fixture_container.h"
#include "harness/golden.h"
#include "harness/machine.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/vga_defaults.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "screen/keyboard.h"
#include "screen/scan_codes.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

namespace {

using harness::kNsPerSecond;
namespace fixture = harness::fixture;
using Position = std::pair<int, int>; // (TopRow, ScanLine)

constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;

struct Cell {
    uint8_t character, attribute;
};
// The status line's template and marker as the viewer's tables hold them
// (their cells are checked against a golden file below).
std::vector<Cell> TemplateCells() {
    std::vector<Cell> cells;
    for (int column = 0; column < 80; ++column)
        cells.push_back({StatusTemplate[column * 2], StatusTemplate[column * 2 + 1]});
    return cells;
}
Cell MarkerCell(int cell) { return {PositionMarker[cell * 2], PositionMarker[cell * 2 + 1]}; }

// ---- What the test entry hands over ----------------------------------------

struct Order {
    ArticleRefRecord article{};
    uint16_t autoScroll = 0;
    bool wait_for_key_first = false; // take a keystroke first, as the menu does
};
struct Outcome {
    bool returned = false;
    uint16_t top_row = 0;
    uint8_t scan_line = 0;
    uint16_t auto_scroll = 0xFFFF;
    bool key_left_in_queue = true;
    uint64_t returned_ns = 0;
    platform::DisplayState display;
    std::vector<uint8_t> row0_before;
    std::vector<uint8_t> row0_after;
};
std::vector<uint8_t> TextRowNow(int row) {
    const uint8_t* at = RealPointer(kTextSegment, static_cast<uint16_t>(row * 160));
    return std::vector<uint8_t>(at, at + 160);
}

void ViewerEntry(const Order& order, Outcome* outcome) {
    SoundDisabled = 1; // no hook to remove when the container is missing
    ReadTextPalette();
    if (order.wait_for_key_first) {
        while (!KeyQueued()) {}
        TakeKey();
    }
    outcome->row0_before = TextRowNow(0);
    ArticleRef = order.article;
    AutoScroll = order.autoScroll;
    ShowArticle();
    outcome->returned = true;
    outcome->top_row = TopRow;
    outcome->scan_line = ScanLine;
    outcome->auto_scroll = AutoScroll;
    outcome->key_left_in_queue = KeyQueued();
    outcome->returned_ns = platform::NowNs();
    outcome->display = platform::CurrentDisplay();
    outcome->row0_after = TextRowNow(0);
    DosExit(0);
}

// What a run saw on its way.
struct Seen {
    std::vector<Position> positions; // distinct, in order
    std::vector<std::vector<uint8_t>> status_rows;
    int exit_code = -1;
    std::string console;
    std::vector<std::string> warnings;
    Outcome outcome; // what the entry handed back
};

struct Probe {
    double at_s;
    std::function<void()> look;
};

// The fixture container with a scratch article of 202 rows (tag 'S', the
// most text memory holds) at the start of the menus' articles.
const std::vector<uint8_t>& ScratchContainer() {
    static const std::vector<uint8_t> bytes = fixture::ContainerBuilder(fixture::Container())
                                                  .Put(fixture::kScratchOffset, fixture::ArticleCells('S', 202))
                                                  .Take();
    return bytes;
}

// Runs the viewer on order with keys and looks at times; container null: a
// machine without files.
Seen RunViewer(const Order& order, const std::vector<harness::TimedKey>& keys, const std::vector<Probe>& probes = {},
               const std::vector<uint8_t>* container = &ScratchContainer(), bool watch_status_row = false) {
    Seen seen;
    harness::Config config;
    config.container = container;
    config.keys = keys;
    harness::Machine machine(std::move(config));
    machine.EachTime([&](uint64_t) {
        const Position now{TopRow, ScanLine};
        if (seen.positions.empty() || seen.positions.back() != now) seen.positions.push_back(now);
        if (watch_status_row) seen.status_rows.push_back(TextRowNow(0));
    });
    for (const auto& probe : probes) machine.At(probe.at_s, probe.look);
    seen.exit_code = machine.Run([&] { ViewerEntry(order, &seen.outcome); });
    seen.console = machine.console;
    seen.warnings = machine.warnings;
    return seen;
}

harness::TimedKey Press(double at_s, uint8_t code, double hold_s, bool extended = false) {
    return {at_s, {code, extended}, hold_s};
}

ArticleRefRecord Intro() { return {fixture::kIntro.offset, static_cast<uint16_t>(fixture::kIntro.length)}; }
ArticleRefRecord Scratch(int rows) { return {fixture::kScratchOffset, static_cast<uint16_t>(rows * 160)}; }

// Probe snapshot of the viewer and the display at one moment.
struct Snapshot {
    Position position{-1, -1};
    uint16_t marker_column = 0;
    int16_t fade_level = 0;
    uint8_t preset_row_scan = 0;
    uint16_t start_address = 0;
    uint16_t line_compare = 0;
    std::vector<uint8_t> row0;
    std::vector<uint8_t> text;
    platform::Frame frame;
};
std::function<void()> Take(Snapshot* s) {
    return [s] {
        s->position = {TopRow, ScanLine};
        s->marker_column = MarkerColumn;
        s->fade_level = FadeLevel;
        const platform::DisplayState display = platform::CurrentDisplay();
        s->preset_row_scan = display.crtc[0x08];
        s->start_address = static_cast<uint16_t>(display.crtc[0x0C] << 8 | display.crtc[0x0D]);
        s->line_compare = static_cast<uint16_t>(display.crtc[0x18] | ((display.crtc[0x07] & 0x10) << 4) |
                                                ((display.crtc[0x09] & 0x40) << 3));
        s->row0 = TextRowNow(0);
        s->text.assign(display.text_memory, display.text_memory + 32768);
        s->frame = platform::CurrentFrame();
    };
}

Cell CellOf(const std::vector<uint8_t>& row, int column) { return {row[column * 2], row[column * 2 + 1]}; }

// The expected status line for a marker column, from the tables.
std::vector<Cell> ExpectedStatus(int marker_column) {
    std::vector<Cell> cells = TemplateCells();
    for (int cell = 0; cell < 5; ++cell) {
        const int column = marker_column + cell;
        if (column >= 4 && column <= 74) cells[column] = MarkerCell(cell);
    }
    return cells;
}

void ExpectStatusRow(const std::vector<uint8_t>& row, int marker_column) {
    const std::vector<Cell> expected = ExpectedStatus(marker_column);
    for (int column = 0; column < 80; ++column) {
        const Cell got = CellOf(row, column);
        EXPECT_EQ(got.character, expected[column].character) << "column " << column;
        EXPECT_EQ(got.attribute, expected[column].attribute) << "column " << column;
    }
}

// Time of the first key-loop pass: after the set-up's retraces and 16 ticks.
constexpr double kLoopStarts_s = 1.0;
// The fade-in is over 64 passes later.
constexpr double kFadedIn_s = 1.6;

// ---- Constants and the marker arithmetic, without a machine ---------------

// The template and the marker cell by cell, one line each: column (or
// marker cell), character and attribute in hexadecimal.
std::string CellDump() {
    std::string dump;
    char line[64];
    for (int column = 0; column < 80; ++column) {
        std::snprintf(line, sizeof line, "template %2d: %02X %02X\n", column, StatusTemplate[column * 2],
                      StatusTemplate[column * 2 + 1]);
        dump += line;
    }
    for (int cell = 0; cell < 5; ++cell) {
        std::snprintf(line, sizeof line, "marker %d: %02X %02X\n", cell, PositionMarker[cell * 2],
                      PositionMarker[cell * 2 + 1]);
        dump += line;
    }
    return dump;
}

TEST(StatusLine, TemplateHoldsTheBracketedBarCellByCell) {
    harness::ExpectGoldenText("viewer_status_line.txt", CellDump());
}

struct MarkerCase {
    int rows, top_row, scan_line, column;
};
class MarkerColumnCase : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerColumnCase, FollowsTheWeightedPosition) {
    const MarkerCase c = GetParam();
    ArticleRef.length = static_cast<uint16_t>(c.rows * 160);
    TopRow = static_cast<uint16_t>(c.top_row);
    ScanLine = static_cast<uint8_t>(c.scan_line);
    PlaceMarker();
    EXPECT_EQ(MarkerColumn, c.column);
    DrawStatusLine();
    ExpectStatusRow(TextRowNow(0), c.column);
    // The star stands two columns right of the marker's first cell.
    EXPECT_EQ(TextRowNow(0)[(c.column + 2) * 2], '*');
}

INSTANTIATE_TEST_SUITE_P(Edges, MarkerColumnCase,
                         ::testing::Values(MarkerCase{76, 0, 2, 2}, // R >= 32: the top shows column 2
                                           MarkerCase{32, 0, 2, 2}, MarkerCase{31, 0, 2, 3}, // (0 x 71 + 2 x 4) / 8 = 1
                                           MarkerCase{76, 0, 0, 2}, MarkerCase{76, 1, 0, 3}, // 71 / 53 = 1
                                           MarkerCase{76, 51, 9, 71},                        // 3657 / 53 = 69
                                           MarkerCase{76, 52, 15, 72}, // 3752 / 53 = 70 by the formula
                                           MarkerCase{76, 53, 0, 72},  // the end position
                                           MarkerCase{34, 10, 15, 72}, // R - 23 = 11: q = 70 one step before the end
                                           MarkerCase{24, 0, 2, 10},   // R = 24: 4 columns per scan line
                                           MarkerCase{24, 0, 3, 14}, MarkerCase{24, 0, 15, 62},
                                           MarkerCase{24, 1, 0, 72}, MarkerCase{202, 179, 0, 72},
                                           MarkerCase{202, 178, 15, 72}),
                         [](const ::testing::TestParamInfo<MarkerCase>& info) {
                             return "rows_" + std::to_string(info.param.rows) + "_top_" +
                                    std::to_string(info.param.top_row) + "_line_" +
                                    std::to_string(info.param.scan_line);
                         });

// ---- On the machine ------------------------------------------------------

TEST(Viewer, StartsTwoScanLinesIntoTheFirstRowWithTheStatusLineBelow) {
    Snapshot at_start;
    const Seen seen = RunViewer({Intro()}, {Press(2.0, kScanEsc, 0.05)}, {{kFadedIn_s, Take(&at_start)}});
    ASSERT_EQ(seen.exit_code, 0);
    EXPECT_EQ(at_start.position, Position(0, 2));
    EXPECT_EQ(at_start.fade_level, 64);
    EXPECT_EQ(at_start.preset_row_scan, 2);
    EXPECT_EQ(at_start.start_address, 80);
    EXPECT_EQ(at_start.line_compare, 384);
    EXPECT_EQ(at_start.marker_column, 2);
    ExpectStatusRow(at_start.row0, 2);
    // The article stands from memory row 1 on, exactly as stored.
    const std::vector<uint8_t> cells = fixture::ArticleCells('I', fixture::kIntroRows);
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), at_start.text.begin() + 160));
    EXPECT_TRUE(seen.outcome.returned);
}

TEST(Viewer, TwoStepsBackShowTheFirstRowWholeAndAThirdChangesNothing) {
    Snapshot at_top;
    const Seen seen = RunViewer({Intro()}, {Press(kFadedIn_s, kScanUp, 1.0, true), Press(3.0, kScanEsc, 0.05)},
                                {{2.9, Take(&at_top)}});
    ASSERT_EQ(seen.exit_code, 0);
    const std::vector<Position> expected = {{0, 2}, {0, 1}, {0, 0}};
    EXPECT_EQ(seen.positions, expected);
    EXPECT_EQ(at_top.preset_row_scan, 0);
    EXPECT_EQ(at_top.start_address, 80);
}

TEST(Viewer, LeftArrowGoesBackAndRightArrowForward) {
    const Seen seen = RunViewer({Intro()}, {Press(kFadedIn_s, kScanRight, 0.020, true),
                                            Press(2.0, kScanLeft, 0.5, true), Press(3.0, kScanEsc, 0.05)});
    ASSERT_EQ(seen.exit_code, 0);
    ASSERT_GE(seen.positions.size(), 3u);
    EXPECT_GT(seen.positions[1], seen.positions[0]);
    EXPECT_EQ(seen.positions.back(), Position(0, 0));
}

struct EndCase {
    int rows;
    double hold_s;
};
class ForwardToTheEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ForwardToTheEnd, StopsAtTheEndPositionAndNoFurther) {
    const EndCase c = GetParam();
    Snapshot at_end;
    const double esc_s = kFadedIn_s + c.hold_s + 0.5;
    const Seen seen =
        RunViewer({Scratch(c.rows)}, {Press(kFadedIn_s, kScanDown, c.hold_s, true), Press(esc_s, kScanEsc, 0.05)},
                  {{esc_s - 0.1, Take(&at_end)}});
    ASSERT_EQ(seen.exit_code, 0);
    const int end_row = c.rows - 23;
    // One scan line per pass, forward only, from (0, 2) to (R - 23, 0).
    ASSERT_FALSE(seen.positions.empty());
    EXPECT_EQ(seen.positions.front(), Position(0, 2));
    EXPECT_EQ(seen.positions.back(), Position(end_row, 0));
    for (size_t i = 1; i < seen.positions.size(); ++i) {
        const int before = seen.positions[i - 1].first * 16 + seen.positions[i - 1].second;
        const int after = seen.positions[i].first * 16 + seen.positions[i].second;
        ASSERT_EQ(after, before + 1) << "step " << i;
    }
    EXPECT_EQ(seen.positions.size(), static_cast<size_t>(end_row * 16 - 2 + 1));
    EXPECT_EQ(at_end.position, Position(end_row, 0));
    EXPECT_EQ(at_end.preset_row_scan, 0);
    EXPECT_EQ(at_end.start_address, 80 * (end_row + 1));
    EXPECT_EQ(at_end.marker_column, 72);
    ExpectStatusRow(at_end.row0, 72);
    EXPECT_EQ(seen.outcome.top_row, end_row);
    EXPECT_EQ(seen.outcome.scan_line, 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ForwardToTheEnd,
                         ::testing::Values(EndCase{24, 0.5}, // 14 scan lines, to (1, 0)
                                           EndCase{31, 1.0}, EndCase{202, 12.0}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return "rows_" + std::to_string(info.param.rows);
                         }); // the most text memory holds

TEST(Viewer, ShortArticleMarkerStartsAtColumnThree) {
    Snapshot at_start;
    const Seen seen = RunViewer({Scratch(31)}, {Press(2.0, kScanEsc, 0.05)}, {{kFadedIn_s, Take(&at_start)}});
    ASSERT_EQ(seen.exit_code, 0);
    EXPECT_EQ(at_start.marker_column, 3);
    ExpectStatusRow(at_start.row0, 3);
}

class LeaveKey : public ::testing::TestWithParam<uint8_t> {};

TEST_P(LeaveKey, LeavesAndTakesTheEndingKeyFromTheQueue) {
    const Seen seen = RunViewer({Intro()}, {Press(kFadedIn_s + 0.2, GetParam(), 0.05)});
    ASSERT_EQ(seen.exit_code, 0);
    ASSERT_TRUE(seen.outcome.returned);
    EXPECT_FALSE(seen.outcome.key_left_in_queue);
    EXPECT_EQ(seen.outcome.auto_scroll, 0);
    EXPECT_EQ(seen.outcome.top_row, 0);
    EXPECT_EQ(seen.outcome.scan_line, 2);
    // Fade-out (64 x 3 ms and the writes), four retraces: well within half a second.
    EXPECT_LT(seen.outcome.returned_ns, static_cast<uint64_t>((kFadedIn_s + 0.7) * kNsPerSecond));
    // Text mode, screen cleared, cursor hidden, the mode's palette.
    EXPECT_FALSE(seen.outcome.display.graphics);
    EXPECT_FALSE(seen.outcome.display.cursor_visible);
    EXPECT_EQ(0, std::memcmp(seen.outcome.display.dac, platform::kDefaultTextDac, 768));
    EXPECT_EQ(seen.outcome.row0_after[0], 0x20);
}

INSTANTIATE_TEST_SUITE_P(Keys, LeaveKey, ::testing::Values(kScanEsc, kScanEnter, kScanSpace),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return "scan_code_" + std::to_string(info.param);
                         });

// An Esc while an arrow is still held may come just before a pass's queue
// step, which takes its keystroke; the viewer then leaves on its scan code
// with the queue empty and must not wait on the blank screen for one more
// key. A sweep of Esc timings over several passes meets that case.
TEST(Viewer, EscWhileAnArrowIsHeldLeavesWithoutWaitingForAnotherKey) {
    int taken_by_the_loop = 0;
    for (int i = 0; i < 60; ++i) {
        const double esc_s = kFadedIn_s + 0.8 + i * 0.000'37;
        SCOPED_TRACE("Esc at " + std::to_string(esc_s) + " s");
        bool queue_empty_before_leaving = false;
        const Seen seen = RunViewer({Intro()}, {Press(kFadedIn_s, kScanDown, 2.0, true), Press(esc_s, kScanEsc, 0.05)},
                                    {{esc_s + 0.1, [&] { queue_empty_before_leaving = !KeyQueued(); }}});
        ASSERT_EQ(seen.exit_code, 0);
        ASSERT_TRUE(seen.outcome.returned);
        if (queue_empty_before_leaving) ++taken_by_the_loop;
        EXPECT_FALSE(seen.outcome.key_left_in_queue);
        // The fade-out and four retraces: well within half a second of the Esc.
        EXPECT_LT(seen.outcome.returned_ns, static_cast<uint64_t>((esc_s + 0.5) * kNsPerSecond));
    }
    // The sweep holds both cases: the Esc still queued, and taken by the loop.
    EXPECT_GT(taken_by_the_loop, 0);
    EXPECT_LT(taken_by_the_loop, 60);
}

TEST(Viewer, EnterStillHeldFromTheMenuLeavesAtOnce) {
    Order order{Intro()};
    order.wait_for_key_first = true;
    const Seen seen = RunViewer(order, {Press(0.1, kScanEnter, 3.0)});
    ASSERT_EQ(seen.exit_code, 0);
    ASSERT_TRUE(seen.outcome.returned);
    EXPECT_EQ(seen.outcome.top_row, 0);
    EXPECT_EQ(seen.outcome.scan_line, 2);
    // Set-up (about 1 s from the key), the fade-out, no scrolling pass between.
    EXPECT_LT(seen.outcome.returned_ns, static_cast<uint64_t>(1.6 * kNsPerSecond));
}

TEST(Viewer, ReleasedArrowStopsOnTheNextPass) {
    Snapshot after_release;
    Snapshot later;
    const Seen seen = RunViewer({Intro()}, {Press(kFadedIn_s, kScanDown, 0.2, true), Press(3.0, kScanEsc, 0.05)},
                                {{kFadedIn_s + 0.3, Take(&after_release)}, {2.9, Take(&later)}});
    ASSERT_EQ(seen.exit_code, 0);
    EXPECT_GT(after_release.position, Position(0, 2));
    EXPECT_EQ(later.position, after_release.position);
}

TEST(AutomaticMode, ClosingTextScrollsToItsEndByItselfWithoutAStatusLine) {
    Order order{{fixture::kClosing.offset, static_cast<uint16_t>(fixture::kClosing.length)}, 1};
    const Seen seen = RunViewer(order, {}, {}, &ScratchContainer(), true);
    ASSERT_EQ(seen.exit_code, 0);
    ASSERT_TRUE(seen.outcome.returned);
    EXPECT_EQ(seen.outcome.top_row, fixture::kClosingRows - 23);
    EXPECT_EQ(seen.outcome.scan_line, 0);
    EXPECT_EQ(seen.outcome.auto_scroll, 0);
    // 1,630 scan lines at 11.25 ms and more: at least 18 s, and it ends by itself.
    EXPECT_GT(seen.outcome.returned_ns, 18 * kNsPerSecond);
    EXPECT_LT(seen.outcome.returned_ns, 30 * kNsPerSecond);
    ASSERT_EQ(seen.positions.back(), Position(fixture::kClosingRows - 23, 0));
    // The bottom line stays as the mode set left it, all along.
    for (const auto& row : seen.status_rows) {
        for (int column = 0; column < 80; ++column) {
            ASSERT_EQ(row[column * 2], 0x20);
            ASSERT_EQ(row[column * 2 + 1], 0x07);
        }
    }
}

class AutomaticLeaveKey : public ::testing::TestWithParam<uint8_t> {};

TEST_P(AutomaticLeaveKey, HeldLeaveKeyEndsTheClosingTextAtOnce) {
    Order order{{fixture::kClosing.offset, static_cast<uint16_t>(fixture::kClosing.length)}, 1};
    const Seen seen = RunViewer(order, {Press(0.1, GetParam(), 3.0)});
    ASSERT_EQ(seen.exit_code, 0);
    ASSERT_TRUE(seen.outcome.returned);
    EXPECT_EQ(seen.outcome.top_row, 0);
    EXPECT_LT(seen.outcome.returned_ns, static_cast<uint64_t>(1.5 * kNsPerSecond));
}

INSTANTIATE_TEST_SUITE_P(Keys, AutomaticLeaveKey, ::testing::Values(kScanEsc, kScanEnter, kScanSpace),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return "scan_code_" + std::to_string(info.param);
                         });

// ---- Bad input -----------------------------------------------------------

class RefusedArticle : public ::testing::TestWithParam<int> {};

TEST_P(RefusedArticle, LeavesAtOnceWithAWarningAndTouchesNothing) {
    const uint16_t length = static_cast<uint16_t>(GetParam());
    const Seen seen = RunViewer({{fixture::kScratchOffset, length}, 0}, {});
    ASSERT_EQ(seen.exit_code, 0);
    ASSERT_TRUE(seen.outcome.returned);
    EXPECT_EQ(seen.outcome.auto_scroll, 0);
    EXPECT_LT(seen.outcome.returned_ns, kNsPerSecond / 10);
    EXPECT_EQ(seen.outcome.row0_after, seen.outcome.row0_before);
    ASSERT_EQ(seen.warnings.size(), 1u);
    const std::string& warning = seen.warnings[0];
    EXPECT_NE(warning.find("refused"), std::string::npos) << warning;
    EXPECT_NE(warning.find(std::to_string(length)), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
}

INSTANTIATE_TEST_SUITE_P(Lengths, RefusedArticle, ::testing::Values(0, 23 * 160, 203 * 160, 24 * 160 + 1, 12161, 65535),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "bytes_" + std::to_string(info.param);
                         });

TEST(Viewer, ShortContainerLeavesTheMissingRowsBlank) {
    const std::vector<uint8_t> bytes(fixture::Container().begin(),
                                     fixture::Container().begin() + fixture::kIntro.offset + 30 * 160 + 80);
    Snapshot loaded;
    const Seen seen = RunViewer({Intro()}, {Press(2.0, kScanEsc, 0.05)}, {{kFadedIn_s, Take(&loaded)}}, &bytes);
    ASSERT_EQ(seen.exit_code, 0);
    const std::vector<uint8_t> cells = fixture::ArticleCells('I', fixture::kIntroRows);
    // 30 whole rows and half of row 31 arrived; the rest is blank.
    EXPECT_TRUE(std::equal(cells.begin(), cells.begin() + 30 * 160 + 80, loaded.text.begin() + 160));
    for (size_t i = 160 + 30 * 160 + 80; i < 160 * 78; i += 2) {
        ASSERT_EQ(loaded.text[i], 0x20) << "byte " << i;
        ASSERT_EQ(loaded.text[i + 1], 0x07) << "byte " << i;
    }
}

TEST(Viewer, MissingContainerEndsWithTheMessage) {
    const Seen seen = RunViewer({Intro()}, {}, {}, nullptr);
    EXPECT_EQ(seen.exit_code, 0);
    EXPECT_FALSE(seen.outcome.returned);
    EXPECT_EQ(seen.console,
              "ERROR \xC4\xC4 File \"NUBRO.EXE\" Not Found... Please run\r\n"
              " from the directory that it is currently in.");
}

// ---- The picture the reader sees -------------------------------------------

// The frames at the start and at the end of the introductory article, as the
// display shows them: glyphs, colours, the window and the status row below it.
TEST(Screenshot, ArticlePageShowsTheExpectedGlyphsAndColours) {
    Snapshot at_start, at_end;
    const Seen seen = RunViewer({Intro()}, {Press(2.0, kScanDown, 6.0, true), Press(9.0, kScanEsc, 0.05)},
                                {{kFadedIn_s, Take(&at_start)}, {8.9, Take(&at_end)}});
    ASSERT_EQ(seen.exit_code, 0);
    ASSERT_EQ(at_start.frame.width_px, 720);
    ASSERT_EQ(at_start.frame.height_px, 400);
    ASSERT_EQ(at_start.position, Position(0, 2));
    ExpectStatusRow(at_start.row0, 2);
    harness::ExpectGoldenFrame("viewer_article_start.png", at_start.frame.width_px, at_start.frame.height_px,
                               at_start.frame.rgba);
    ASSERT_EQ(at_end.position, Position(53, 0));
    ExpectStatusRow(at_end.row0, 72);
    harness::ExpectGoldenFrame("viewer_article_end.png", at_end.frame.width_px, at_end.frame.height_px,
                               at_end.frame.rgba);
}

} // namespace
