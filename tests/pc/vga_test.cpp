// SPDX-License-Identifier: MIT
// Display timing and latching, the DAC, the video BIOS and the VESA window.
#include <cstring>

#include "harness/machine_test.h"
#include "pc/display.h"
#include "pc/vga_fonts.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;
namespace {

// Polls until bit 3 of 3DAh rises; returns the time of the first poll that saw it.
uint64_t NextRetraceStart() {
    while (PortIn(0x3DA) & 0x08) {}
    for (;;) {
        uint64_t now = platform::NowNs();
        if (PortIn(0x3DA) & 0x08) return now;
    }
}

void SetCrtc(uint8_t index, uint8_t value) {
    PortOut(0x3D4, index);
    PortOut(0x3D5, value);
}

using Vga = MachineTest;

TEST_F(Vga, TextTimingIs70HzWithTwoLinesOfRetrace) {
    Boot();
    uint64_t first = NextRetraceStart();
    uint64_t second = NextRetraceStart();
    // 900 x 449 dots at 28.322 MHz: 14,268.0 us.
    EXPECT_NEAR(static_cast<double>(second - first), 14'268'021.0, 2'000.0);
    uint64_t length = 0;
    uint64_t start = platform::NowNs();
    while (PortIn(0x3DA) & 0x08) length = platform::NowNs() - start;
    EXPECT_NEAR(static_cast<double>(length), 2 * 31'777.0, 2'000.0);
}

TEST_F(Vga, DisplayDisabledBitDuringBlanking) {
    Boot();
    NextRetraceStart();
    EXPECT_EQ(PortIn(0x3DA) & 0x01, 0x01); // in vertical retrace, nothing is drawn
    // In the visible part the bit toggles with each line's horizontal blanking.
    while (PortIn(0x3DA) & 0x08) {}
    int on = 0, off = 0;
    for (int i = 0; i < 2000; ++i) (PortIn(0x3DA) & 0x01 ? on : off)++;
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
}

// Input status 1 worked out from the dot count the way the hardware counts:
// text timing started at time 0, frame i from floor(i x 900 x 449 / 28.322 MHz).
uint8_t TextStatusAt(uint64_t ns) {
    constexpr uint64_t kClockHz = 28'322'000, kLineDots = 900, kFrameDots = 900 * 449;
    auto frame_start = [](uint64_t i) {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(i) * kFrameDots * 1'000'000'000u / kClockHz);
    };
    uint64_t frame = ns / frame_start(1);
    while (frame_start(frame + 1) <= ns) ++frame;
    while (frame_start(frame) > ns) --frame;
    const uint64_t dots = (ns - frame_start(frame)) * kClockHz / 1'000'000'000u;
    const uint64_t line = dots / kLineDots, dot = dots % kLineDots;
    return static_cast<uint8_t>((line >= 412 && line < 414 ? 0x08 : 0) | (line >= 400 || dot >= 720 ? 0x01 : 0));
}

TEST_F(Vga, InputStatusAtEveryPollIsTheDotCountsAnswer) {
    for (const bool skip : {false, true}) {
        config_.skip_idle_polls = skip;
        Boot();
        // Three frames and a bit, polled without a pause: every half line
        // of them, the frame boundaries with their rounding among them.
        int mismatches = 0;
        while (platform::NowNs() < 45'000'000 && mismatches < 5) {
            const uint64_t now = platform::NowNs();
            const uint8_t status = PortIn(0x3DA) & 0x09;
            if (status != TextStatusAt(now)) {
                ADD_FAILURE() << "at " << now << " ns: " << int(status) << ", not " << int(TextStatusAt(now))
                              << (skip ? " (idle polls skipped)" : "");
                ++mismatches;
            }
        }
    }
}

TEST_F(Vga, VesaTimingIs60Hz) {
    Boot();
    ASSERT_EQ(VesaSetMode(0x101), 0x004F);
    uint64_t first = NextRetraceStart();
    uint64_t second = NextRetraceStart();
    // 800 x 525 dots at 25.175 MHz: 16,683.2 us.
    EXPECT_NEAR(static_cast<double>(second - first), 16'683'217.0, 2'000.0);
}

TEST_F(Vga, RegistersAreLatchedAtTheStartOfRetrace) {
    Boot();
    NextRetraceStart();
    while (PortIn(0x3DA) & 0x08) {}
    uint64_t retraces = host_.retraces;
    SetCrtc(0x0C, 0x01);
    SetCrtc(0x0D, 0x40);
    SetCrtc(0x08, 0x05);
    SetCrtc(0x18, 0x7F);
    platform::DisplayState before = platform::CurrentDisplay();
    EXPECT_EQ(before.crtc[0x0C], 0x00);
    EXPECT_EQ(before.crtc[0x0D], 0x00);
    EXPECT_EQ(before.crtc[0x08], 0x00);
    EXPECT_EQ(before.crtc[0x18], 0xFF);
    // The registers read back at once all the same.
    PortOut(0x3D4, 0x0D);
    EXPECT_EQ(PortIn(0x3D5), 0x40);
    NextRetraceStart();
    EXPECT_EQ(host_.retraces, retraces + 1);
    platform::DisplayState after = platform::CurrentDisplay();
    EXPECT_EQ(after.crtc[0x0C], 0x01);
    EXPECT_EQ(after.crtc[0x0D], 0x40);
    EXPECT_EQ(after.crtc[0x08], 0x05);
    EXPECT_EQ(after.crtc[0x18], 0x7F);
    EXPECT_EQ(after.frame_count, before.frame_count + 1);
}

TEST_F(Vga, ProtectedRegistersKeepAllButLineCompareBit8) {
    Boot();
    PortOut(0x3D4, 0x07);
    uint8_t overflow = PortIn(0x3D5);
    PortOut(0x3D5, 0x00); // register 11h bit 7 protects 00h-07h
    EXPECT_EQ(PortIn(0x3D5), overflow & ~0x10);
    PortOut(0x3D5, 0xFF);
    EXPECT_EQ(PortIn(0x3D5), overflow | 0x10);
    PortOut(0x3D4, 0x00);
    PortOut(0x3D5, 0x12);
    EXPECT_EQ(PortIn(0x3D5), 0x5F);
}

TEST_F(Vga, DacWriteIndexAdvancesAfterBlue) {
    Boot();
    PortOut(0x3C8, 0x10);
    for (uint8_t v : {1, 2, 3, 4, 5}) PortOut(0x3C9, v);
    EXPECT_EQ(PortIn(0x3C8), 0x11); // one entry done, the second half-written
    PortOut(0x3C9, 0x46);           // six bits only: 06h
    PortOut(0x3C7, 0x10);
    uint8_t read[6];
    for (uint8_t& v : read) v = PortIn(0x3C9);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(PortIn(0x3C7), 0x03); // read mode
    // The read index runs on by itself; the write index stays where it was.
    EXPECT_EQ(PortIn(0x3C9), platform::CurrentDisplay().dac[0x12 * 3]);
    PortOut(0x3C8, 0x20);
    EXPECT_EQ(PortIn(0x3C7), 0x00);
}

TEST_F(Vga, DacIndexWrapsAndAPartEntryIsNotStored) {
    host_.config.trace = true;
    Boot();
    PortOut(0x3C8, 0xFF);
    PortOut(0x3C9, 10);
    PortOut(0x3C9, 20);
    // A new index before the blue drops the half entry.
    PortOut(0x3C8, 0xFF);
    for (uint8_t v : {30, 31, 32, 33, 34, 35}) PortOut(0x3C9, v);
    PortOut(0x3C7, 0xFF);
    EXPECT_EQ(PortIn(0x3C9), 30);
    EXPECT_EQ(PortIn(0x3C9), 31);
    EXPECT_EQ(PortIn(0x3C9), 32);
    EXPECT_EQ(PortIn(0x3C9), 33); // entry 0 after the wrap
    // The trace holds one palette event, when entry 255 was completed.
    int palettes = 0;
    for (const std::string& line : host_.trace) {
        if (line.find("\"ev\":\"palette\"") != std::string::npos) {
            ++palettes;
            size_t at = line.find("\"dac\":\"") + 7;
            EXPECT_EQ(line.find('"', at) - at, 1536u);
            EXPECT_EQ(line.substr(at + 255 * 6, 6), "1e1f20");
        }
        EXPECT_EQ(line.find("\"port\":969"), std::string::npos); // data writes are not "out" events
    }
    EXPECT_EQ(palettes, 1);
}

TEST_F(Vga, ModeThreeClearsTextAndShowsTheCursor) {
    Boot();
    std::memset(RealPointer(kTextSegment, 0), 0x41, 32 * 1024);
    BiosSetCursorShape(0x20, 0x00);
    BiosSetVideoMode(0x03);
    const uint8_t* text = RealPointer(kTextSegment, 0);
    for (size_t i = 0; i < 32 * 1024; i += 2) {
        ASSERT_EQ(text[i], 0x20) << i;
        ASSERT_EQ(text[i + 1], 0x07) << i;
    }
    NextRetraceStart();
    platform::DisplayState display = platform::CurrentDisplay();
    EXPECT_TRUE(display.cursor_visible);
    EXPECT_EQ(display.crtc[0x09] & 0x1F, 15); // 16-line rows
    EXPECT_EQ(std::memcmp(display.font + 'A' * 32, platform::kFont8x16 + 'A' * 16, 16), 0);
    BiosSetCursorShape(0x20, 0x0E);
    NextRetraceStart();
    EXPECT_FALSE(platform::CurrentDisplay().cursor_visible);
}

// As a VGA BIOS does it: 14 lines written per glyph; lines 14-15 keep the
// mode's 8 x 16 shapes, so that the vertical frame lines and the blocks go
// on through the two lines below the glyph.
TEST_F(Vga, RomFontGoesIntoTheTopFourteenLinesAndLeavesTheModesBottomLines) {
    Boot();
    BiosSetVideoMode(0x03);
    BiosLoadRomFont8x14(0);
    NextRetraceStart();
    platform::DisplayState display = platform::CurrentDisplay();
    for (int glyph : {0x41, 0xB3, 0xBA, 0xC4, 0xDB}) {
        EXPECT_EQ(std::memcmp(display.font + glyph * 32, platform::kFont8x14 + glyph * 14, 14), 0) << glyph;
        EXPECT_EQ(display.font[glyph * 32 + 14], platform::kFont8x16[glyph * 16 + 14]) << glyph;
        EXPECT_EQ(display.font[glyph * 32 + 15], platform::kFont8x16[glyph * 16 + 15]) << glyph;
    }
    // The vertical lines and the full block join: the line below the 8 x 14
    // shape's last continues it.
    for (int glyph : {0xB3, 0xBA, 0xDB}) {
        EXPECT_NE(platform::kFont8x14[glyph * 14 + 13], 0) << glyph;
        EXPECT_EQ(display.font[glyph * 32 + 14], platform::kFont8x14[glyph * 14 + 13]) << glyph;
        EXPECT_EQ(display.font[glyph * 32 + 15], platform::kFont8x14[glyph * 14 + 13]) << glyph;
    }
    EXPECT_EQ(display.crtc[0x09] & 0x1F, 15); // the row height stays
}

TEST_F(Vga, VesaModeInfoReportsTheGranularity) {
    config_.vesa_granularity_kb = 4;
    Boot();
    uint8_t block[256];
    std::memset(block, 0xEE, sizeof block);
    ASSERT_EQ(VesaGetModeInfo(0x101, block), 0x004F);
    EXPECT_EQ(block[4] | block[5] << 8, 4);
    EXPECT_EQ(block[6] | block[7] << 8, 64);
    EXPECT_EQ(block[8] | block[9] << 8, 0xA000);
    EXPECT_EQ(block[0x12] | block[0x13] << 8, 640);
    EXPECT_EQ(block[0x14] | block[0x15] << 8, 480);
    EXPECT_EQ(block[0x19], 8);
    EXPECT_EQ(block[0xFF], 0); // the rest is cleared
    EXPECT_EQ(VesaGetModeInfo(0x103, block), 0x014F);
}

struct WindowCase {
    uint16_t granularity_kb;
    uint16_t position;
    bool accepted;
    uint32_t offset;
};

class VesaWindow : public MachineTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(VesaWindow, WritesLandAtPositionTimesGranularity) {
    const WindowCase& c = GetParam();
    config_.vesa_granularity_kb = c.granularity_kb;
    Boot();
    ASSERT_EQ(VesaSetMode(0x101), 0x004F);
    EXPECT_EQ(VesaSetWindow(0, c.position), c.accepted ? 0x004F : 0x014F);
    uint8_t* window = RealPointer(kWindowASegment, 0);
    window[0] = 0x5A;
    window[0xFFFF] = 0xA5;
    NextRetraceStart();
    platform::DisplayState display = platform::CurrentDisplay();
    ASSERT_TRUE(display.graphics);
    uint32_t offset = c.accepted ? c.offset : 0;
    if (offset < 640 * 512) {
        EXPECT_EQ(display.video_memory[offset], 0x5A);
    }
    if (offset + 0xFFFF < 640 * 512) {
        EXPECT_EQ(display.video_memory[offset + 0xFFFF], 0xA5);
    }
}

INSTANTIATE_TEST_SUITE_P(Granularities, VesaWindow,
                         ::testing::Values(WindowCase{64, 0, true, 0}, WindowCase{64, 4, true, 4 * 65536},
                                           WindowCase{4, 16, true, 65536}, WindowCase{4, 100, true, 409600},
                                           WindowCase{0, 7, true, 0}, WindowCase{128, 2, true, 262144},
                                           WindowCase{128, 4, false, 0}, WindowCase{64, 0xFFFF, false, 0},
                                           WindowCase{65535, 0xFFFF, false, 0}, WindowCase{4, 127, true, 520192}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return "granularity_" + std::to_string(info.param.granularity_kb) + "_KB_position_" +
                                    std::to_string(info.param.position);
                         });

TEST_F(Vga, WindowKeepsWhatWasWrittenWhenMovedAway) {
    config_.vesa_granularity_kb = 64;
    Boot();
    ASSERT_EQ(VesaSetMode(0x101), 0x004F);
    uint8_t* window = RealPointer(kWindowASegment, 0);
    window[10] = 1;
    ASSERT_EQ(VesaSetWindow(0, 1), 0x004F);
    EXPECT_EQ(window[10], 0); // the second 64 KB, cleared by the mode set
    window[10] = 2;
    ASSERT_EQ(VesaSetWindow(0, 0), 0x004F);
    EXPECT_EQ(window[10], 1);
    ASSERT_EQ(VesaSetWindow(0, 1), 0x004F);
    EXPECT_EQ(window[10], 2);
}

TEST_F(Vga, ModeSetWithBit15KeepsVideoMemory) {
    Boot();
    ASSERT_EQ(VesaSetMode(0x101), 0x004F);
    RealPointer(kWindowASegment, 0)[5] = 9;
    ASSERT_EQ(VesaSetMode(0x8101), 0x004F);
    EXPECT_EQ(RealPointer(kWindowASegment, 0)[5], 9);
    ASSERT_EQ(VesaSetMode(0x0101), 0x004F);
    EXPECT_EQ(RealPointer(kWindowASegment, 0)[5], 0);
    EXPECT_EQ(VesaSetMode(0x4101), 0x014F); // no linear frame buffer
}

} // namespace
} // namespace platform_test
