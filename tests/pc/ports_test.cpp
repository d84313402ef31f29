// SPDX-License-Identifier: MIT
// The port space: one device per port, refused overlaps, and the table of
// fixed ports the configuration check uses held against the real devices.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "harness/machine.h"
#include "pc/device.h"
#include "pc/machine.h"
#include "pc/port_table.h"

namespace {

// Walks the whole 64K port space and compares both ways, so a table entry no device registers
// fails just as a device port missing from the table does.
TEST(Ports, TheFixedPortTableIsWhatTheDevicesRegister) {
    harness::Machine machine;
    machine.config.machine.sb_port = 0x220;
    machine.Boot();
    int fixed_ports = 0;
    // The counter is wider than a port number: a 16-bit one would wrap from FFFFh to 0 and never
    // end the loop.
    for (uint32_t port = 0; port < 0x10000; ++port) {
        const char* owner = platform::PortOwner(static_cast<uint16_t>(port));
        const bool in_table = !platform::FixedPortsClash(static_cast<uint16_t>(port), 1).empty();
        // The sound card's ports move with sb_port, so they don't count as fixed. Testing owner
        // first keeps a null name out of std::string.
        const bool fixed_owner = owner && std::string(owner) != "sb_dsp";
        EXPECT_EQ(in_table, fixed_owner) << std::hex << port << " " << (owner ? owner : "nobody");
        if (fixed_owner) {
            EXPECT_TRUE(platform::IsFixedPortOf(static_cast<uint16_t>(port), owner)) << std::hex << port;
            ++fixed_ports;
        }
    }
    // Two empty sets would agree on every port; this floor rules that out.
    EXPECT_GT(fixed_ports, 30);
    EXPECT_STREQ(platform::PortOwner(0x22C), "sb_dsp");
}

TEST(Ports, ALaterDeviceCannotTakeOverAPort) {
    harness::Machine machine;
    machine.Boot();
    try {
        // The range is 5Fh-60h, so the clash lies on its second port, not its first.
        platform::RegisterPorts(0x5F, 2, nullptr, nullptr);
        ADD_FAILURE() << "port 60h was taken over";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("port 60h, which is the keyboard's"), std::string::npos) << e.what();
    }
}

TEST(Ports, TheSoundCardMayNotSitOnAnotherDevicesPorts) {
    const struct {
        uint16_t port;
        const char* message; // "" when the port is free
    } cases[] = {
        {0x220, ""},
        {0x240, ""},
        {0x3E0, ""},
        {0x20, "the sound card at 20h would take over ports 20h-21h, the interrupt controller's (pic8259)"},
        {0x60, "the sound card at 60h would take over port 60h, the keyboard controller's (keyboard)"},
        {0x1A, "the interrupt controller's"},
        {0x3C0, "the VGA attribute controller's (vga_attribute)"},
        {0x3D0, "the VGA CRT controller's (vga_crtc)"},
        {0x80, "the DMA controller (page registers)'s"},
        {0xFFF8, "the sound card's ports must lie below 10000h"},
    };
    for (const auto& c : cases) {
        // A fresh config for each row, so sb_present = false doesn't carry over.
        platform::Config config;
        config.sb_port = c.port;
        const std::string problem = platform::CheckConfig(config);
        // Free ports need their own branch, since find("") succeeds on any string.
        if (*c.message == '\0') {
            EXPECT_EQ(problem, "") << std::hex << c.port;
        } else {
            // A substring match, because some rows give only the owner: 1Ah clashes through a
            // later port, 1Ah + 6 = 20h.
            EXPECT_NE(problem.find(c.message), std::string::npos) << std::hex << c.port << ": " << problem;
        }
        // Without a card nothing can clash.
        config.sb_present = false;
        EXPECT_EQ(platform::CheckConfig(config), "") << std::hex << c.port;
    }
}

} // namespace
