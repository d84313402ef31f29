// SPDX-License-Identifier: MIT
// The VGA attribute controller at 3C0h (index and data through one
// flip-flop, reset by a read of 3DAh) and 3C1h (data read).
#include <cstring>

#include "pc/device.h"
#include "pc/private/devices.h"
#include "pc/private/video.h"
#include "pc/vga_defaults.h"

namespace platform {

namespace {

constexpr uint16_t kIndexDataPort = 0x3C0;
constexpr uint16_t kDataReadPort = 0x3C1;
constexpr size_t kRegisterCount = 0x15;

struct AttributeController {
    uint8_t registers[kRegisterCount] =
        {};                   // 00h-0Fh palette, 10h mode, 11h overscan, 12h planes, 13h panning, 14h colour select
    uint8_t index = 0;        // bits 0-4; bit 5: the palette goes to the display
    bool expect_data = false; // the flip-flop
};

AttributeController g_attribute;

} // namespace

const uint8_t* AttributePalette() { return g_attribute.registers; }

void LoadAttributes(CrtcSetting setting) {
    std::memcpy(g_attribute.registers, kDefaultAttributePalette, 16);
    bool text = setting == CrtcSetting::kText80x25;
    g_attribute.registers[0x10] = text ? 0x0C : 0x41; // line graphics and blink / 256-colour graphics
    g_attribute.registers[0x11] = 0x00;
    g_attribute.registers[0x12] = 0x0F;
    g_attribute.registers[0x13] = text ? 0x08 : 0x00; // 9-dot cells pan by 8
    g_attribute.registers[0x14] = 0x00;
    g_attribute.index = 0x20;
}

void ResetAttributeFlipFlop() { g_attribute.expect_data = false; }

void ResetVgaAttribute(const Config&) {
    g_attribute = AttributeController{};
    LoadAttributes(CrtcSetting::kText80x25);
    RegisterPorts(
        kIndexDataPort, kDataReadPort - kIndexDataPort + 1,
        [](uint16_t port) -> uint8_t {
            if (port == kIndexDataPort) return g_attribute.index;
            uint8_t index = g_attribute.index & 0x1F;
            return index < kRegisterCount ? g_attribute.registers[index] : 0xFF;
        },
        [](uint16_t port, uint8_t value) {
            if (port != kIndexDataPort) return; // 3C1h is read-only
            if (!g_attribute.expect_data) {
                g_attribute.index = value & 0x3F;
            } else {
                uint8_t index = g_attribute.index & 0x1F;
                if (index < kRegisterCount) g_attribute.registers[index] = value;
            }
            g_attribute.expect_data = !g_attribute.expect_data;
        });
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList VgaAttributeFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kIndexDataPort, kDataReadPort - kIndexDataPort + 1, "VGA attribute controller"},
    };
    return kPorts;
}

} // namespace platform
