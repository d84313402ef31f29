// SPDX-License-Identifier: MIT
// The I/O port space: 65,536 ports, each answered by at most one device.
#include "platform/ports.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/device.h"
#include "pc/port_table.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"

namespace platform {

namespace {

constexpr uint16_t kDacDataPort = 0x3C9;

// Nothing drives the ISA data lines at a port without a device: FFh.
uint8_t ReadNobody(uint16_t) { return 0xFF; }
void WriteNobody(uint16_t, uint8_t) {}

// By port: who answers, straight from the port number (one load before the
// call: this is the path of every IN and OUT).
struct PortSpace {
    PortReader read[0x10000];
    PortWriter write[0x10000];
    const char* device[0x10000];         // nullptr: nobody
    std::vector<uint16_t> answered = {}; // the ports a device has: a reset frees only those
};

PortSpace g_ports;
const char* g_registering_device = "a device";

std::string Hex(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%Xh", value);
    return text;
}

// Out of line, so that the untraced access needs no room for the strings.
[[gnu::noinline, gnu::cold]] void TraceOut(uint16_t port, uint8_t value) {
    TraceEvent("out", "\"port\":" + std::to_string(port) + ",\"value\":" + std::to_string(value));
}

} // namespace

void SetRegisteringDevice(const char* name) { g_registering_device = name; }

const char* PortOwner(uint16_t port) { return g_ports.device[port]; }

// Two devices on one port would both see the writes and fight over the
// reads; a later one silently taking the port over hid such a fault.

void ResetPorts() {
    static bool filled = false;
    if (!filled) {
        std::fill(std::begin(g_ports.read), std::end(g_ports.read), ReadNobody);
        std::fill(std::begin(g_ports.write), std::end(g_ports.write), WriteNobody);
        filled = true;
    }
    for (uint16_t port : g_ports.answered) {
        g_ports.read[port] = ReadNobody;
        g_ports.write[port] = WriteNobody;
        g_ports.device[port] = nullptr;
    }
    g_ports.answered.clear();
}

void RegisterPorts(uint16_t first, uint16_t count, PortReader read, PortWriter write) {
    for (uint32_t port = first; port < static_cast<uint32_t>(first) + count && port < 0x10000; ++port) {
        if (const char* owner = PortOwner(static_cast<uint16_t>(port))) {
            throw std::logic_error(std::string(g_registering_device) + " asks for port " + Hex(port) +
                                   ", which is the " + owner + "'s");
        }
    }
    for (uint32_t port = first; port < static_cast<uint32_t>(first) + count && port < 0x10000; ++port) {
        g_ports.read[port] = read ? read : ReadNobody;
        g_ports.write[port] = write ? write : WriteNobody;
        g_ports.device[port] = g_registering_device;
        g_ports.answered.push_back(static_cast<uint16_t>(port));
    }
}

} // namespace platform

using namespace platform;

uint8_t PortIn(uint16_t port) {
    CheckHandlerPort(port);
    uint8_t value = g_ports.read[port](port);
    Spend(kPortAccessNs);
    return value;
}

void PortOut(uint16_t port, uint8_t value) {
    CheckHandlerPort(port);
    // The DAC data port is traced as whole palettes (vga_dac.cpp).
    if (g_tracing && port != kDacDataPort) TraceOut(port, value);
    g_ports.write[port](port, value);
    Spend(kPortAccessNs);
}
