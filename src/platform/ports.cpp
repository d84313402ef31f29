// The I/O port space: 65,536 ports, each answered by at most one device.
#include "platform/ports.h"

#include <vector>

#include "platform/machine_internal.h"

namespace platform {

namespace {

constexpr uint16_t kDacDataPort = 0x3C9;

struct Answer {
    PortReader read;
    PortWriter write;
};

struct PortSpace {
    std::vector<Answer> answers;      // index 0: nobody
    std::vector<uint16_t> owner;      // answer index by port
};

PortSpace g_ports;

} // namespace

void ResetPorts() {
    g_ports.answers.assign(1, Answer{});
    g_ports.owner.assign(0x10000, 0);
}

void RegisterPorts(uint16_t first, uint16_t count, PortReader read, PortWriter write) {
    g_ports.answers.push_back(Answer{std::move(read), std::move(write)});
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
    if (g_tracing && port != kDacDataPort) {
        TraceEvent("out", "\"port\":" + std::to_string(port) + ",\"value\":" + std::to_string(value));
    }
    const Answer& answer = g_ports.answers[g_ports.owner[port]];
    if (answer.write) answer.write(port, value);
    Spend(kPortAccessNs);
}
