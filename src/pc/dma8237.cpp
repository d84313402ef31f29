// SPDX-License-Identifier: MIT
// The first 8237A DMA controller: ports 00h-0Fh and the page registers,
// four 8-bit channels with base and current address and count, the byte
// flip-flop, single and all-channel masks, and the mode register with
// auto-initialise (8237A data sheet).
#include "pc/dma8237.h"

#include <array>
#include <cstring>

#include "pc/device.h"
#include "pc/private/address_space.h"
#include "pc/private/devices.h"

namespace platform {

namespace {

constexpr uint16_t kFirstPort = 0x00;
constexpr uint16_t kPortCount = 16;
constexpr uint16_t kStatusCommand = 0x08;
constexpr uint16_t kRequest = 0x09;
constexpr uint16_t kSingleMask = 0x0A;
constexpr uint16_t kMode = 0x0B;
constexpr uint16_t kClearFlipFlop = 0x0C;
constexpr uint16_t kMasterClear = 0x0D;
constexpr uint16_t kClearMask = 0x0E;
constexpr uint16_t kWriteAllMask = 0x0F;

// Page registers of channels 0-3 (the AT's 74LS612 at 80h-8Fh).
constexpr uint16_t kPagePorts[4] = {0x87, 0x83, 0x81, 0x82};

constexpr uint8_t kTransferRead = 2; // mode bits 3-2: memory to device

struct Channel {
    uint16_t base_address = 0;
    uint16_t base_count = 0;
    uint16_t current_address = 0;
    uint16_t current_count = 0;
    uint8_t mode = 0;
    uint8_t page = 0;
    bool masked = true;
};

struct Dma8237 {
    std::array<Channel, 4> channels{};
    bool flip_flop_high = false; // the next 16-bit access takes the high byte
    uint8_t status = 0;          // bits 0-3: terminal count reached; read clears
    uint8_t command = 0;
};

Dma8237 g_dma;

// Low byte, then high byte, as the flip-flop says; each access toggles it.
void WriteHalf(uint16_t& reg, uint8_t value) {
    if (g_dma.flip_flop_high) {
        reg = static_cast<uint16_t>((reg & 0x00FF) | value << 8);
    } else {
        reg = static_cast<uint16_t>((reg & 0xFF00) | value);
    }
    g_dma.flip_flop_high = !g_dma.flip_flop_high;
}

uint8_t ReadHalf(uint16_t reg) {
    uint8_t value = g_dma.flip_flop_high ? static_cast<uint8_t>(reg >> 8) : static_cast<uint8_t>(reg);
    g_dma.flip_flop_high = !g_dma.flip_flop_high;
    return value;
}

uint8_t ReadPort(uint16_t port) {
    if (port < 8) {
        Channel& ch = g_dma.channels[port >> 1];
        return ReadHalf((port & 1) ? ch.current_count : ch.current_address);
    }
    if (port == kStatusCommand) {
        uint8_t value = g_dma.status;
        g_dma.status &= 0xF0; // reading clears the terminal-count bits
        return value;
    }
    return 0xFF;
}

void WritePort(uint16_t port, uint8_t value) {
    if (port < 8) {
        // Writing a channel register sets the base and the current value.
        Channel& ch = g_dma.channels[port >> 1];
        if (port & 1) {
            WriteHalf(ch.base_count, value);
            ch.current_count = ch.base_count;
        } else {
            WriteHalf(ch.base_address, value);
            ch.current_address = ch.base_address;
        }
        return;
    }
    switch (port) {
    case kStatusCommand: g_dma.command = value; break;
    case kRequest: break; // software requests serve memory-to-memory transfers, not used on the PC
    case kSingleMask: g_dma.channels[value & 3].masked = (value & 0x04) != 0; break;
    case kMode: g_dma.channels[value & 3].mode = value; break;
    case kClearFlipFlop: g_dma.flip_flop_high = false; break;
    case kMasterClear:
        g_dma.flip_flop_high = false;
        g_dma.status = 0;
        g_dma.command = 0;
        for (Channel& ch : g_dma.channels) ch.masked = true;
        break;
    case kClearMask:
        for (Channel& ch : g_dma.channels) ch.masked = false;
        break;
    case kWriteAllMask:
        for (int i = 0; i < 4; ++i) g_dma.channels[i].masked = (value >> i) & 1;
        break;
    default: break;
    }
}

// The channel whose page register sits at port.
Channel& PageChannel(uint16_t port) {
    int channel = 0;
    while (channel < 3 && kPagePorts[channel] != port) ++channel;
    return g_dma.channels[channel];
}

uint8_t ReadPagePort(uint16_t port) { return PageChannel(port).page; }
void WritePagePort(uint16_t port, uint8_t value) { PageChannel(port).page = value; }

} // namespace

void ResetDma(const Config&) {
    g_dma = Dma8237{};
    // A program finds the flip-flop wherever the last user left it; the
    // BIOS's diskette set-up here leaves it at the high byte, so only a
    // program that clears it before a pair of accesses gets the low byte first.
    g_dma.flip_flop_high = true;
    RegisterPorts(kFirstPort, kPortCount, ReadPort, WritePort);
    for (uint16_t port : kPagePorts) RegisterPorts(port, 1, ReadPagePort, WritePagePort);
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList DmaFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kFirstPort, kPortCount, "DMA controller"},
        {0x81, 3, "DMA controller (page registers)"},
        {0x87, 1, "DMA controller (page registers)"},
    };
    return kPorts;
}

uint32_t DmaReadForDevice(int channel, uint8_t* bytes, uint32_t count) {
    Channel& ch = g_dma.channels[channel & 3];
    if (ch.masked || ((ch.mode >> 2) & 3) != kTransferRead) return 0;
    // Only the low 16 address bits count; the page stays for the whole pass.
    const uint32_t page = static_cast<uint32_t>(ch.page & 0x0F) << 16;
    const bool down = (ch.mode & 0x20) != 0;
    uint16_t address = ch.current_address;
    uint16_t remaining = ch.current_count;
    uint32_t got = 0;
    while (got < count) {
        if (!down && remaining != 0) {
            // Upwards, the bytes before the terminal count and below the end
            // of the 64 KiB page come in one copy.
            uint32_t run = count - got;
            if (run > remaining) run = remaining;
            if (run > 0x10000u - address) run = 0x10000u - address;
            std::memcpy(bytes + got, &g_memory[page | address], run);
            got += run;
            address = static_cast<uint16_t>(address + run);
            remaining = static_cast<uint16_t>(remaining - run);
            continue;
        }
        bytes[got++] = g_memory[page | address]; // a 20-bit address: inside the 1 MiB
        address = static_cast<uint16_t>(down ? address - 1 : address + 1);
        if (remaining-- == 0) {
            // Terminal count: the count went past zero.
            g_dma.status |= static_cast<uint8_t>(1u << (channel & 3));
            if (!(ch.mode & 0x10)) {
                ch.masked = true;
                break;
            }
            address = ch.base_address;
            remaining = ch.base_count;
        }
    }
    ch.current_address = address;
    ch.current_count = remaining;
    return got;
}

bool DmaReadForDevice(int channel, uint8_t* byte) { return DmaReadForDevice(channel, byte, 1) == 1; }

} // namespace platform
