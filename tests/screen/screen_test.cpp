// SPDX-License-Identifier: MIT
// Screen services on the emulated PC: the fades and their levels, the black
// palette, the font switch, the cursor, the retrace wait, the tick wait
// across midnight, and the keyboard operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "container/container.h"
#include "harness/fixture_container.h"
#include "harness/machine.h"
#include "harness/trace.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/vga_fonts.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

using harness::kNsPerSecond;
namespace fixture = harness::fixture;

// The DAC as it stands now, read back through its ports (the display
// snapshot is taken only at each retrace).
std::vector<uint8_t> Dac() {
    std::vector<uint8_t> dac(768);
    // Sets the read index to entry 0. Each three reads of 0x3C9 then move it on by one entry, so
    // 768 reads cover all 256 colours.
    PortOut(0x3C7, 0);
    for (uint8_t& component : dac) component = PortIn(0x3C9);
    return dac;
}

// The palette as a fade should show it at a level. Level 64 would give the stored values back; 63
// turns 63 into 3969 >> 6 = 62.
std::vector<uint8_t> Levelled(const uint8_t* palette, int level) {
    std::vector<uint8_t> shown(768);
    for (int i = 0; i < 768; ++i) shown[i] = static_cast<uint8_t>((palette[i] * level) >> 6);
    return shown;
}

void FillPattern(uint8_t* palette) {
    // Every component value 0 to 63 appears, 63 and 1 among them.
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 64);
}

// Exit code 0 shows that the entry got as far as its DosExit(0). Entries hand results back through
// pointers, because they do not return normally.
void RunEntry(const std::function<void()>& entry, harness::Config config = {}) {
    harness::Machine machine(std::move(config));
    ASSERT_EQ(machine.Run(entry), 0);
}

// What the fade entries hand back.
struct FadeSeen {
    // The DAC read back after a step, 768 components each time.
    std::vector<std::vector<uint8_t>> steps;
    // Values of FadeLevel; the container entry adds a second element that holds a carry flag.
    std::vector<int16_t> levels;
    // A copy of CurrentPalette, except in the container entry, which stores TargetPalette here.
    std::vector<uint8_t> current;
    uint64_t elapsed_ns = 0;
};

// ---- Fades ------------------------------------------------------------------

void FadeInEntry(FadeSeen* seen) {
    FillPattern(TargetPalette);
    FadeLevel = 0;
    StepDelay = 3000;
    const uint64_t start = platform::NowNs();
    // FadeStepUp writes the present level and then raises it, so the loop ends with 63 as the last
    // level written and 64 never shown.
    while (FadeLevel != 64) {
        // Noted before the step, which changes it.
        seen->levels.push_back(FadeLevel);
        FadeStepUp();
        seen->steps.push_back(Dac());
    }
    seen->elapsed_ns = platform::NowNs() - start;
    seen->current.assign(CurrentPalette, CurrentPalette + 768);
    DosExit(0);
}

TEST(Fade, TextScreenFadeInWrites64LevelsAndEndsOneStepShort) {
    FadeSeen seen;
    RunEntry([&] { FadeInEntry(&seen); });
    const auto& steps = seen.steps;
    ASSERT_EQ(steps.size(), 64u);
    uint8_t stored[768];
    FillPattern(stored);
    for (int level = 0; level < 64; ++level) {
        EXPECT_EQ(seen.levels[level], level);
        ASSERT_EQ(steps[level], Levelled(stored, level)) << "level " << level;
    }
    // The brightest level is 63: stored 63 shows 62, stored 1 shows 0.
    EXPECT_EQ(steps.back()[63], 62);
    EXPECT_EQ(steps.back()[1], 0);
    EXPECT_EQ(steps.back()[0], 0);
    EXPECT_EQ(seen.current, Levelled(stored, 63));
    // Each step waits its 3000 us before it writes.
    EXPECT_GE(seen.elapsed_ns, 64ull * 3'000'000ull);
}

void FadeOutEntry(FadeSeen* seen) {
    FillPattern(TargetPalette);
    StepDelay = 3000;
    // The step below writes level 10 and leaves FadeLevel at 11, in the middle of a fade.
    FadeLevel = 10; // an interrupted fade-in at level 10
    FadeStepUp();
    seen->steps = {Dac()};
    // 0x55 is no value the fade leaves here, so zeros found afterwards must come from FadeOut. It
    // also shows that the fade works from TargetPalette and not from this array.
    for (int i = 0; i < 768; ++i) CurrentPalette[i] = 0x55;
    FadeOut();
    // The countdown runs from 63 through 0 and stops one below, at -1, which needs the signed
    // type.
    seen->levels = {FadeLevel};
    seen->current.assign(CurrentPalette, CurrentPalette + 768);
    DosExit(0);
}

TEST(Fade, FadeOutJumpsToLevel63ThenFadesToBlack) {
    harness::Machine machine;
    // The DAC can be read here only before and after FadeOut, so the levels in between have to
    // come from the trace.
    machine.config.trace = true;
    FadeSeen seen;
    ASSERT_EQ(machine.Run([&] { FadeOutEntry(&seen); }), 0);
    uint8_t stored[768];
    FillPattern(stored);
    EXPECT_EQ(seen.steps[0], Levelled(stored, 10));
    EXPECT_EQ(seen.levels[0], -1);
    EXPECT_EQ(seen.current, std::vector<uint8_t>(768, 0));
    // The palette writes: level 10 of the interrupted fade-in, then straight
    // to 63 and every level down to black, 64 writes.
    const auto written = harness::TracedPalettes(machine.trace);
    // Skips the palette writes that came before the interrupted fade-in.
    auto at10 = std::find(written.begin(), written.end(), Levelled(stored, 10));
    ASSERT_NE(at10, written.end());
    std::vector<std::vector<uint8_t>> after(at10 + 1, written.end());
    ASSERT_EQ(after.size(), 64u);
    // Step 0 must be level 63 and step 63 level 0, which is black.
    for (int step = 0; step < 64; ++step) ASSERT_EQ(after[step], Levelled(stored, 63 - step)) << step;
}

// The fade's product is 16 bits of component times level: components above
// 63 (a foreign palette) wrap as the 16-bit arithmetic does.
void WideComponentEntry(FadeSeen* seen) {
    for (uint8_t& component : TargetPalette) component = 0xFF;
    FadeLevel = 63;
    // No waiting, as this entry looks at the arithmetic alone.
    StepDelay = 0;
    FadeStepUp();
    seen->steps = {Dac()};
    seen->current.assign(CurrentPalette, CurrentPalette + 768);
    DosExit(0);
}

TEST(Fade, ProductIsComponentTimesLevelShiftedBySix) {
    FadeSeen seen;
    RunEntry([&] { WideComponentEntry(&seen); });
    // 255 * 63 = 16065, and 16065 >> 6 = 251. It is checked in CurrentPalette, which has room for
    // a full byte; a VGA DAC component has six bits.
    EXPECT_EQ(seen.current[0], (255 * 63) >> 6 & 0xFF); // 251
}

void FadeFromContainerEntry(FadeSeen* seen) {
    PaletteHandle = OpenContainer();
    // FadeInFromContainer reads from where the handle stands, so the seek must come first.
    SeekContainer(PaletteHandle, fixture::kTitleA.palette);
    StepDelay = 3000;
    FadeInFromContainer();
    seen->steps = {Dac()};
    seen->levels = {FadeLevel};
    // The handle is closed: closing it again fails.
    seen->levels.push_back(DosClose(PaletteHandle).carry ? 1 : 0);
    seen->current.assign(TargetPalette, TargetPalette + 768);
    DosExit(0);
}

TEST(Fade, FadeInFromContainerReadsThePaletteAndClosesTheHandle) {
    harness::Config config;
    config.container = &fixture::Container();
    FadeSeen seen;
    RunEntry([&] { FadeFromContainerEntry(&seen); }, config);
    const uint8_t* stored = fixture::Container().data() + fixture::kTitleA.palette;
    EXPECT_EQ(seen.current, std::vector<uint8_t>(stored, stored + 768));
    EXPECT_EQ(seen.steps[0], Levelled(stored, 63));
    // The level stands at 64 although the last one written was 63.
    EXPECT_EQ(seen.levels[0], 64);
    EXPECT_EQ(seen.levels[1], 1);
}

TEST(Palette, BlackPaletteClearsAll768Components) {
    std::vector<std::vector<uint8_t>> steps;
    RunEntry([&] {
        BlackPalette();
        steps = {Dac()};
        // The write index is back at entry 0.
        PortOut(0x3C9, 11);
        PortOut(0x3C9, 22);
        PortOut(0x3C9, 33);
        steps.push_back(Dac());
        DosExit(0);
    });
    EXPECT_EQ(steps[0], std::vector<uint8_t>(768, 0));
    // The three writes went out without setting an index through 0x3C8, and landed in the first
    // entry.
    EXPECT_EQ(steps[1][0], 11);
    EXPECT_EQ(steps[1][1], 22);
    EXPECT_EQ(steps[1][2], 33);
}

// ---- Text mode, font, cursor ---------------------------------------------------

struct TextModeSeen {
    std::vector<uint8_t> font;
    // Both start at the opposite of what the test expects, so a step that did not run shows up as
    // a failure.
    bool cursor_after_mode = false, cursor_after_hide = true;
    uint8_t character_height = 0;
};

void TextModeEntry(uint8_t font_switch, TextModeSeen* seen) {
    // Must be set before SetTextMode, which chooses the font by it.
    FontSwitch = font_switch;
    SetTextMode();
    WaitForRetrace(); // the display's snapshot is taken as the retrace starts
    const platform::DisplayState display = platform::CurrentDisplay();
    // VGA font memory gives each of the 256 glyphs 32 bytes, whatever the height of the shapes.
    seen->font.assign(display.font, display.font + 256 * 32);
    seen->cursor_after_mode = display.cursor_visible;
    // Selects the CRTC register whose low five bits hold the character height less one: 15 means
    // 16 lines.
    PortOut(0x3D4, 0x09);
    seen->character_height = static_cast<uint8_t>((PortIn(0x3D5) & 0x1F) + 1);
    HideCursor();
    // Without a further retrace the snapshot would still show the cursor as it was before
    // HideCursor.
    WaitForRetrace();
    seen->cursor_after_hide = platform::CurrentDisplay().cursor_visible;
    // Leaves the global at 1, whichever value the case has set.
    FontSwitch = 1;
    DosExit(0);
}

class FontSwitchCase : public ::testing::TestWithParam<uint8_t> {};

TEST_P(FontSwitchCase, OnlyOneLoadsThe8x14ShapesIntoSixteenLineRows) {
    TextModeSeen seen;
    RunEntry([&] { TextModeEntry(GetParam(), &seen); });
    // The switch is compared with 1 and not taken as true or false: 2 and 255 keep the 8 x 16
    // shapes just as 0 does.
    const bool fourteen = GetParam() == 1;
    for (int glyph = 0; glyph < 256; ++glyph) {
        for (int line = 0; line < 16; ++line) {
            // The 8 x 14 load leaves lines 14-15 as the mode's 8 x 16 shapes had them.
            const uint8_t expected =
                fourteen && line < 14 ? platform::kFont8x14[glyph * 14 + line] : platform::kFont8x16[glyph * 16 + line];
            ASSERT_EQ(seen.font[glyph * 32 + line], expected) << "glyph " << glyph << " line " << line;
        }
    }
    EXPECT_EQ(seen.character_height, 16);
    EXPECT_TRUE(seen.cursor_after_mode);
    EXPECT_FALSE(seen.cursor_after_hide);
}

INSTANTIATE_TEST_SUITE_P(Values, FontSwitchCase, ::testing::Values(0, 1, 2, 255),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return "value_" + std::to_string(info.param);
                         });

// ---- Waits ---------------------------------------------------------------------

TEST(Wait, RetraceWaitReturnsAtTheStartOfTheNextRetrace) {
    bool in_retrace_after = false;
    uint64_t elapsed_ns = 0;
    RunEntry([&] {
        // Brings the clock to the start of a retrace, so that the second wait spans one whole
        // frame. Timed from an arbitrary moment, it could be much shorter.
        WaitForRetrace();
        // Bit 3 of the status port is set during vertical retrace.
        in_retrace_after = PortIn(0x3DA) & 0x08;
        const uint64_t first = platform::NowNs();
        WaitForRetrace();
        elapsed_ns = platform::NowNs() - first;
        DosExit(0);
    });
    EXPECT_TRUE(in_retrace_after);
    // One frame of the 70 Hz text timing lies between two starts.
    EXPECT_GT(elapsed_ns, 13'000'000ull);
    EXPECT_LT(elapsed_ns, 15'500'000ull);
}

class TickWait : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TickWait, LastsSixteenTicksAlsoAcrossMidnight) {
    harness::Config config;
    config.machine.start_ticks = GetParam();
    uint32_t ticks_before = 0, ticks_after = 0;
    uint64_t elapsed_ns = 0;
    RunEntry(
        [&] {
            ticks_before = BiosTickCount();
            const uint64_t start = platform::NowNs();
            WaitTicks();
            elapsed_ns = platform::NowNs() - start;
            ticks_after = BiosTickCount();
            DosExit(0);
        },
        config);
    // The timer runs at 1193182 Hz and ticks once in 65536 counts, about 54.9 ms.
    constexpr double kTick_ns = 65536.0 / 1193182.0 * 1e9;
    // The wait can begin anywhere within a tick, so sixteen tick changes take more than 15 and at
    // most 16 whole ticks. The added 1e6 ns is slack.
    EXPECT_GT(static_cast<double>(elapsed_ns), 15 * kTick_ns);
    EXPECT_LE(static_cast<double>(elapsed_ns), 16 * kTick_ns + 1e6);
    // The BIOS tick count of a full day, at which the counter returns to 0.
    const uint32_t day = 0x1800B0;
    // Adding a day first keeps the unsigned difference from going below zero: from day - 8 to 8 it
    // gives (8 + day - (day - 8)) % day = 16.
    EXPECT_EQ((ticks_after + day - ticks_before) % day, 16u);
}

INSTANTIATE_TEST_SUITE_P(StartCounts, TickWait,
                         ::testing::Values(0u, 1000u, 0x1800B0u - 20, // no wrap
                                           0x1800B0u - 8,             // wraps in the middle
                                           0x1800B0u - 1,             // wraps on the first tick
                                           0x1800B0u - 16),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "start_" + std::to_string(info.param);
                         }); // wraps on the last tick

TEST(Wait, MicrosecondWaitTakesStepDelayWithItsHighWord) {
    std::vector<uint64_t> waits_ns;
    RunEntry([&] {
        // The last two delays need more than 16 bits. If the high word were dropped, 70000 would
        // wait just 4464 us and fail its lower bound.
        for (uint32_t delay : {0u, 2250u, 3000u, 9000u, 70000u, 0x12345u}) {
            StepDelay = delay;
            const uint64_t start = platform::NowNs();
            WaitMicroseconds();
            waits_ns.push_back(platform::NowNs() - start);
            // A changed StepDelay adds an extra element, which makes the size check after the run
            // fail.
            if (StepDelay != delay) waits_ns.push_back(~0ull);
        }
        DosExit(0);
    });
    const std::vector<uint64_t> delays_us = {0, 2250, 3000, 9000, 70000, 0x12345};
    ASSERT_EQ(waits_ns.size(), delays_us.size());
    for (size_t i = 0; i < delays_us.size(); ++i) {
        EXPECT_GE(waits_ns[i], delays_us[i] * 1000) << i;
        EXPECT_LT(waits_ns[i], delays_us[i] * 1000 + 1'100'000) << i; // the BIOS counts in 976 us steps at most
    }
}

// ---- Keyboard --------------------------------------------------------------------

struct KeySeen {
    // Each flag starts at the value the test rejects.
    bool queued_before = true, queued_after_press = false, queued_after_take = true;
    uint8_t scan_while_held = 0, scan_after_release = 0;
    bool busy_at_rest = true;
};
void KeyboardEntry(KeySeen* seen) {
    KeySeen& keys = *seen;
    // Taken at the start of the run, before the key goes down at 0.1 s.
    keys.queued_before = KeyQueued();
    keys.busy_at_rest = ControllerBusy();
    while (platform::NowNs() < kNsPerSecond / 5) (void)LastScanCode();
    // At 0.2 s the key is still held; it is let go at 0.3 s.
    keys.queued_after_press = KeyQueued();
    keys.scan_while_held = LastScanCode();
    // Empties the queue but not the data port, which reports the release by itself later.
    TakeKey();
    keys.queued_after_take = KeyQueued();
    while (platform::NowNs() < kNsPerSecond / 2) (void)LastScanCode();
    keys.scan_after_release = LastScanCode();
    DosExit(0);
}

TEST(Keyboard, QueueSaysAKeyCameAndTheDataPortWhichAndWhenLetGo) {
    harness::Machine machine;
    machine.Press(0.1, {0x48, true}, 0.2);
    KeySeen keys;
    ASSERT_EQ(machine.Run([&] { KeyboardEntry(&keys); }), 0);
    EXPECT_FALSE(keys.queued_before);
    EXPECT_FALSE(keys.busy_at_rest);
    EXPECT_TRUE(keys.queued_after_press);
    EXPECT_EQ(keys.scan_while_held, 0x48);
    EXPECT_FALSE(keys.queued_after_take);
    // The release code is the press code with bit 7 set: 0x48 | 0x80 = 0xC8.
    EXPECT_EQ(keys.scan_after_release, 0xC8);
}

} // namespace
