// SPDX-License-Identifier: MIT
// The VGA CRT controller: index port 3D4h, data port 3D5h, registers
// 00h-18h. The display takes start address, preset row scan and line
// compare (and everything else) at the start of each vertical retrace.
#include <cstring>

#include "pc/device.h"
#include "pc/private/devices.h"
#include "pc/private/video.h"

namespace platform {

namespace {

constexpr uint16_t kIndexPort = 0x3D4;
constexpr uint16_t kDataPort = 0x3D5;
constexpr uint8_t kVerticalRetraceEnd = 0x11; // bit 7 protects registers 00h-07h
constexpr uint8_t kOverflow = 0x07;
constexpr uint8_t kLineCompareBit8 = 0x10; // overflow bit 4 stays writable under protection

// The registers the video BIOS programs for 80 x 25 text with 16-line rows
// (720 x 400 at 70 Hz) and for 640 x 480 at 60 Hz.
constexpr uint8_t kText80x25[kCrtcRegisterCount] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                                    0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                                    0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr uint8_t kVesa640x480[kCrtcRegisterCount] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00,
                                                      0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEA, 0x8C,
                                                      0xDF, 0x50, 0x00, 0xE7, 0x04, 0xE3, 0xFF};

struct Crtc {
    uint8_t index = 0;
    uint8_t registers[kCrtcRegisterCount] = {};
    uint8_t latched[kCrtcRegisterCount] = {};
};

Crtc g_crtc;

void WriteData(uint8_t value) {
    uint8_t index = g_crtc.index;
    if (index >= kCrtcRegisterCount) return; // no register there
    if (index <= kOverflow && (g_crtc.registers[kVerticalRetraceEnd] & 0x80)) {
        // Write protection covers registers 00h-07h, except the line compare
        // bit 8 in the overflow register (VGA reference).
        if (index == kOverflow) {
            g_crtc.registers[kOverflow] =
                static_cast<uint8_t>((g_crtc.registers[kOverflow] & ~kLineCompareBit8) | (value & kLineCompareBit8));
        }
        return;
    }
    g_crtc.registers[index] = value;
}

} // namespace

const uint8_t* CrtcRegisters() { return g_crtc.registers; }
const uint8_t* LatchedCrtcRegisters() { return g_crtc.latched; }

void LoadCrtc(CrtcSetting setting) {
    std::memcpy(g_crtc.registers, setting == CrtcSetting::kText80x25 ? kText80x25 : kVesa640x480, kCrtcRegisterCount);
}

void WriteCrtc(uint8_t index, uint8_t value) {
    if (index < kCrtcRegisterCount) g_crtc.registers[index] = value;
}

void LatchCrtc() { std::memcpy(g_crtc.latched, g_crtc.registers, kCrtcRegisterCount); }

void ResetVgaCrtc(const Config&) {
    g_crtc = Crtc{};
    LoadCrtc(CrtcSetting::kText80x25);
    LatchCrtc();
    RegisterPorts(
        kIndexPort, kDataPort - kIndexPort + 1,
        [](uint16_t port) -> uint8_t {
            if (port == kIndexPort) return g_crtc.index;
            return g_crtc.index < kCrtcRegisterCount ? g_crtc.registers[g_crtc.index] : 0xFF;
        },
        [](uint16_t port, uint8_t value) {
            if (port == kIndexPort) {
                g_crtc.index = value & 0x3F;
            } else {
                WriteData(value);
            }
        });
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList VgaCrtcFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kIndexPort, kDataPort - kIndexPort + 1, "VGA CRT controller"},
    };
    return kPorts;
}

} // namespace platform
