// The I/O port space: 65,536 ports, each answered by at most one device.
#include "platform/ports.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine_internal.h"

namespace platform {

namespace {

constexpr uint16_t kDacDataPort = 0x3C9;

struct Answer {
    PortReader read;
    PortWriter write;
    const char* device = nullptr;
};

struct PortSpace {
    std::vector<Answer> answers; // index 0: nobody
    std::vector<uint16_t> owner; // answer index by port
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

const char* PortOwner(uint16_t port) { return g_ports.answers[g_ports.owner[port]].device; }

// Two devices on one port would both see the writes and fight over the
// reads; a later one silently taking the port over hid such a fault.

void ResetPorts() {
    g_ports.answers.assign(1, Answer{});
    g_ports.owner.assign(0x10000, 0);
}

void RegisterPorts(uint16_t first, uint16_t count, PortReader read, PortWriter write) {
    for (uint32_t port = first; port < static_cast<uint32_t>(first) + count && port < 0x10000; ++port) {
        if (const char* owner = PortOwner(static_cast<uint16_t>(port))) {
            throw std::logic_error(std::string(g_registering_device) + " asks for port " + Hex(port) +
                                   ", which is the " + owner + "'s");
        }
    }
    g_ports.answers.push_back(Answer{read, write, g_registering_device});
    auto index = static_cast<uint16_t>(g_ports.answers.size() - 1);
    for (uint32_t port = first; port < static_cast<uint32_t>(first) + count && port < 0x10000; ++port) {
        g_ports.owner[port] = index;
    }
}

} // namespace platform

using namespace platform;

uint8_t PortIn(uint16_t port) {
    CheckHandlerPort(port);
    const Answer& answer = g_ports.answers[g_ports.owner[port]];
    // Nothing drives the ISA data lines at a port without a device: FFh.
    uint8_t value = answer.read ? answer.read(port) : 0xFF;
    Spend(kPortAccessNs);
    return value;
}

void PortOut(uint16_t port, uint8_t value) {
    CheckHandlerPort(port);
    // The DAC data port is traced as whole palettes (vga_dac.cpp).
    if (g_tracing && port != kDacDataPort) TraceOut(port, value);
    const Answer& answer = g_ports.answers[g_ports.owner[port]];
    if (answer.write) answer.write(port, value);
    Spend(kPortAccessNs);
}
