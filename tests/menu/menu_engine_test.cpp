// SPDX-License-Identifier: MIT
// The menu engine on its own: a small container holding one menu screen, a
// test entry that fills MenuSpec and runs RunMenu, keys from the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "container/container.h"
#include "flow/visit.h"
#include "harness/fixture_container.h"
#include "menu/menu.h"
#include "menu/menu_screen.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "screen/scan_codes.h"

namespace {

namespace fixture = harness::fixture;

constexpr uint32_t kScreenOffset = 0x100;
constexpr menutest::Key Grey(uint8_t code) { return {code, true}; }
constexpr menutest::Key Plain(uint8_t code) { return {code, false}; }

struct Step {
    menutest::Key key;
    int item_after; // where the bar stands after the key (unused after Enter / Esc)
};

struct EngineCase {
    const char* name;
    MenuSpecRecord geometry; // screenOffset unused
    int entry_item;
    int entry_column;
    std::vector<menutest::TimedKey> during_fade_in;
    int item_after_fade_in; // where the bar stands when the engine first waits
    std::vector<Step> steps;
    int result;
    int column_after;
};

// What the engine left: the item, the column and the text screen.
struct EngineSeen {
    uint8_t result = 0, column_after = 0;
    uint8_t text_after[4000] = {};
};

void EngineEntry(const EngineCase& c, EngineSeen* seen) {
    ReadTextPalette(); // as the visit does at its start
    MenuSpec = c.geometry;
    MenuSpec.screenOffset = kScreenOffset;
    MenuSelection = static_cast<uint8_t>(c.entry_item);
    MenuColumn = static_cast<uint8_t>(c.entry_column);
    RunMenu();
    seen->result = MenuSelection;
    seen->column_after = MenuColumn;
    for (int i = 0; i < 4000; ++i) seen->text_after[i] = RealPointer(kTextSegment, 0)[i];
    DosExit(0);
}

// A menu screen whose cells carry characters of their own; the cells of
// item 1's bar have a red background with blink, which erasing turns black.
std::vector<uint8_t> ScreenFor(const MenuSpecRecord& g) {
    std::vector<uint8_t> screen(4000);
    for (int cell = 0; cell < 2000; ++cell) {
        screen[cell * 2] = static_cast<uint8_t>(0x41 + cell % 26);
        screen[cell * 2 + 1] = 0x07;
    }
    int row, column;
    fixture::ItemPlace(g, 1, &row, &column);
    for (int k = 0; k < g.barWidth; ++k) screen[(row * 80 + column + k) * 2 + 1] = 0xCE;
    return screen;
}

void ExpectBarOn(const menutest::Bar& bar, const MenuSpecRecord& g, int item, const std::string& where) {
    int row, column;
    fixture::ItemPlace(g, item, &row, &column);
    EXPECT_EQ(bar.cells, g.barWidth) << where;
    EXPECT_TRUE(bar.contiguous) << where;
    EXPECT_EQ(bar.row, row) << where << " (item " << item << ")";
    EXPECT_EQ(bar.column, column) << where << " (item " << item << ")";
}

void PrintTo(const EngineCase& c, std::ostream* out) { *out << c.name; }

class MenuEngine : public testing::TestWithParam<EngineCase> {};

TEST_P(MenuEngine, MovesTheBarAndGivesTheItem) {
    const EngineCase& c = GetParam();
    const std::vector<uint8_t> screen = ScreenFor(c.geometry);
    std::vector<uint8_t> container(kScreenOffset + screen.size(), 0xEE);
    std::copy(screen.begin(), screen.end(), container.begin() + kScreenOffset);

    menutest::Run run;
    run.config.container = &container;
    for (const Step& step : c.steps) run.script.push_back(step.key);
    run.config.keys = c.during_fade_in;
    run.settle_s = 0.3;
    run.config.limit_s = 60;
    EngineSeen seen;
    const menutest::Result result = menutest::RunScript(run, [&] { EngineEntry(c, &seen); });

    ASSERT_EQ(result.exit_code, 0);
    ASSERT_EQ(result.keys_sent, c.steps.size());
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(seen.column_after, c.column_after);

    // The bar stands where each key put it, measured just before the next key.
    // The bar is painted on the entry item first, also when a key waiting
    // from the fade-in moves it on at once.
    std::set<int> painted{c.entry_item, c.item_after_fade_in};
    ExpectBarOn(result.before_key[0].bar, c.geometry, c.item_after_fade_in, "after the fade-in");
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) {
        ExpectBarOn(result.before_key[i + 1].bar, c.geometry, c.steps[i].item_after,
                    "after key " + std::to_string(i + 1));
        painted.insert(c.steps[i].item_after);
    }

    // No bar while the palette fades, in or out.
    ASSERT_GE(result.at_palette.size(), 128u);
    for (const menutest::Snapshot& s : result.at_palette) EXPECT_EQ(s.bar.cells, 0) << "at t=" << s.t_ns;

    // The screen stays as stored, but the cells that the bar has covered
    // are left on a black background.
    std::vector<uint8_t> expected = screen;
    for (int item : painted) {
        int row, column;
        fixture::ItemPlace(c.geometry, item, &row, &column);
        for (int k = 0; k < c.geometry.barWidth; ++k) expected[(row * 80 + column + k) * 2 + 1] &= 0x0F;
    }
    EXPECT_EQ(std::vector<uint8_t>(seen.text_after, seen.text_after + 4000), expected);
}

const MenuSpecRecord kOneColumn{0, 6, 6, 5, 10, 12, 1};
const MenuSpecRecord kElevenBySix{0, 11, 6, 12, 17, 23, 1};
const MenuSpecRecord kElevenBySixStep2{0, 11, 6, 3, 2, 20, 2};
const MenuSpecRecord kThirteenBySix{0, 13, 6, 11, 17, 23, 1};
const MenuSpecRecord kFifteenByEight{0, 15, 8, 10, 17, 23, 1};

const EngineCase kCases[] = {
    {"OneColumn",
     kOneColumn,
     1,
     0,
     {},
     1,
     {{Grey(kScanRight), 1},
      {Grey(kScanLeft), 1},
      {Grey(kScanUp), 1},
      {Grey(kScanDown), 2},
      {Grey(kScanDown), 3},
      {Grey(kScanDown), 4},
      {Grey(kScanDown), 5},
      {Grey(kScanDown), 6},
      {Grey(kScanDown), 6},
      {Grey(kScanRight), 6},
      {Grey(kScanLeft), 6},
      {Grey(kScanEnter), 0}},
     6,
     0},
    {"ElevenBySix",
     kElevenBySix,
     1,
     0,
     {},
     1,
     {{Grey(kScanDown), 2},
      {Grey(kScanDown), 3},
      {Grey(kScanDown), 4},
      {Grey(kScanDown), 5},
      {Grey(kScanDown), 6},
      {Grey(kScanDown), 7},
      {Grey(kScanUp), 6},
      {Grey(kScanRight), 6},
      {Grey(kScanDown), 7},
      {Grey(kScanDown), 8},
      {Grey(kScanDown), 9},
      {Grey(kScanDown), 10},
      {Grey(kScanDown), 11},
      {Grey(kScanDown), 11},
      {Grey(kScanLeft), 5},
      {Grey(kScanRight), 11},
      {Plain(kScanEnter), 0}},
     11,
     1},
    {"ElevenBySixEveryOtherRow",
     kElevenBySixStep2,
     1,
     0,
     {},
     1,
     {{Grey(kScanRight), 7},
      {Grey(kScanUp), 6},
      {Grey(kScanUp), 5},
      {Grey(kScanRight), 11},
      {Grey(kScanLeft), 5},
      {Grey(kScanDown), 6},
      {Grey(kScanDown), 7},
      {Plain(kScanEsc), 0}},
     0,
     1},
    {"ThirteenBySix",
     kThirteenBySix,
     1,
     0,
     {},
     1,
     {{Grey(kScanDown), 2},
      {Grey(kScanDown), 3},
      {Grey(kScanDown), 4},
      {Grey(kScanDown), 5},
      {Grey(kScanDown), 6},
      {Grey(kScanRight), 12},
      {Grey(kScanDown), 13},
      {Grey(kScanLeft), 13},
      {Grey(kScanRight), 13},
      {Grey(kScanUp), 12},
      {Grey(kScanDown), 13},
      {Grey(kScanDown), 13},
      {Plain(kScanEsc), 0}},
     0,
     1},
    {"EntryOnNineOfFifteen",
     kFifteenByEight,
     9,
     1,
     {},
     9,
     {{Grey(kScanLeft), 1}, {Grey(kScanRight), 9}, {Grey(kScanUp), 8}, {Grey(kScanDown), 9}, {Plain(kScanEnter), 0}},
     9,
     1},
    {"KeypadKeys",
     kElevenBySix,
     1,
     0,
     {},
     1,
     {{Plain(0x50), 2}, {Plain(0x4D), 8}, {Plain(0x48), 7}, {Plain(0x4B), 1}, {Plain(0x50), 2}, {Grey(kScanEnter), 0}},
     2,
     0},
    {"PlusMinusAndOthersIgnored",
     kOneColumn,
     1,
     0,
     {},
     1,
     {{Grey(kScanDown), 2},
      {Plain(0x0D), 2},
      {Plain(0x0C), 2},
      {Plain(0x4E), 2},
      {Plain(0x4A), 2},
      {Plain(0x39), 2},
      {Plain(0x1E), 2},
      {Plain(kScanEnter), 0}},
     2,
     0},
    {"KeyHeldDuringFadeIn",
     kOneColumn,
     1,
     0,
     {{0.1, Grey(kScanDown), 0.45}},
     2,
     {{Grey(kScanDown), 3}, {Plain(kScanEnter), 0}},
     3,
     0},
    {"KeyReleasedDuringFadeInIgnored",
     kOneColumn,
     1,
     0,
     {{0.1, Grey(kScanDown), 0.05}},
     1,
     {{Grey(kScanDown), 2}, {Plain(kScanEnter), 0}},
     2,
     0},
};

INSTANTIATE_TEST_SUITE_P(Cases, MenuEngine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EngineCase>& info) { return info.param.name; });

} // namespace
