// SPDX-License-Identifier: MIT
// The video BIOS, INT 10h: set mode 3 (00h), cursor shape (01h) and the
// 8 x 14 character shapes into a font block (1101h).
#include <cstdio>
#include <cstring>

#include "pc/device.h"
#include "pc/private/address_space.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"
#include "pc/private/video.h"
#include "pc/vga_defaults.h"
#include "pc/vga_fonts.h"
#include "platform/bios.h"
#include "platform/diagnostics.h"
#include "platform/memory.h"

namespace platform {

namespace {

constexpr uint8_t kCursorStart = 0x0A;
constexpr uint8_t kCursorEnd = 0x0B;
constexpr size_t kTextMemoryBytes = 32 * 1024;

} // namespace

// Mode 3: 80 x 25 colour text, 16-line rows of the 8 x 16 shapes, the
// default palette, the cursor on in lines 13-14 of the top-left cell.
void SetTextModeRegisters(bool clear) {
    if (g_tracing) TraceEvent("mode", "\"mode\":3");
    LeaveGraphicsMode();
    LoadCrtc(CrtcSetting::kText80x25);
    LoadAttributes(CrtcSetting::kText80x25);
    LoadDac(kDefaultTextDac);
    LoadFont(0, kFont8x16, 16);
    if (clear) {
        uint8_t* text = RealPointer(kTextSegment, 0);
        for (size_t i = 0; i < kTextMemoryBytes; i += 2) {
            text[i] = 0x20;
            text[i + 1] = 0x07;
        }
    }
    BiosByte(0x49) = 0x03;                                                                       // mode
    SetBiosWord(0x4A, 80);                                                                       // columns
    SetBiosWord(0x4C, 0x1000);                                                                   // bytes per page
    SetBiosWord(0x4E, 0);                                                                        // start of the page
    for (int page = 0; page < 8; ++page) SetBiosWord(static_cast<uint16_t>(0x50 + page * 2), 0); // cursor positions
    SetBiosWord(0x60, 0x0607); // cursor type as the BIOS keeps it (CGA lines)
    BiosByte(0x62) = 0;        // active page
    SetBiosWord(0x63, 0x3D4);  // CRT controller port
    BiosByte(0x65) = 0x29;     // mode select register
    BiosByte(0x66) = 0x30;     // palette register
    BiosByte(0x84) = 24;       // rows minus one
    SetBiosWord(0x85, 16);     // scan lines per character
    BiosByte(0x87) = 0x60;     // video control
    BiosByte(0x89) = 0x11;     // 400 lines, default palette loading
    StartVideoTiming(VideoTiming::kText70Hz);
}

void ResetBiosVideo(const Config&) {
    // The BIOS has set mode 3 when the program starts, the screen cleared.
    bool tracing = g_tracing;
    g_tracing = false;
    SetTextModeRegisters(true);
    g_tracing = tracing;
    LatchCrtc();
}

} // namespace platform

using namespace platform;

void BiosSetVideoMode(uint8_t mode) {
    platform::CheckService("INT 10h function 00h");
    Spend(kServiceCallNs);
    // Bit 7 of the mode number keeps the screen's contents.
    if ((mode & 0x7F) != 0x03) {
        char text[80];
        std::snprintf(text, sizeof text, "video mode %02Xh is not offered by this display; the mode stays",
                      mode & 0x7F);
        HostWarning(text);
        return;
    }
    SetTextModeRegisters(!(mode & 0x80));
}

void BiosSetCursorShape(uint8_t start, uint8_t end) {
    platform::CheckService("INT 10h function 01h");
    Spend(kServiceCallNs);
    if (g_tracing) TraceEvent("cursor", "\"start\":" + std::to_string(start) + ",\"end\":" + std::to_string(end));
    // Deliberate: no CGA cursor emulation; the lines go to the CRT
    // controller as given (bit 5 of the start line hides the cursor).
    WriteCrtc(kCursorStart, static_cast<uint8_t>(start & 0x3F));
    WriteCrtc(kCursorEnd, static_cast<uint8_t>(end & 0x1F));
    SetBiosWord(0x60, static_cast<uint16_t>(start << 8 | end));
}

void BiosLoadRomFont8x14(uint8_t block) {
    platform::CheckService("INT 10h function 1101h");
    Spend(kServiceCallNs);
    if (g_tracing) TraceEvent("font", "");
    // The shapes fill the top 14 lines of each glyph, as a VGA BIOS writes
    // them: lines 14-15 keep what the mode set's 8 x 16 shapes left there,
    // so that vertical lines and blocks join from row to row. The character
    // height stays as it is.
    LoadFontLines(block, kFont8x14, 14);
}
