// SPDX-License-Identifier: MIT
// The 8254 programmable interval timer at ports 40h-43h. Channel 0 drives
// interrupt line 0; at the BIOS's reload value 0 (65,536 counts of the
// 1,193,182 Hz input) that is one tick every 54.925 ms.
#include "pc/device.h"
#include "pc/private/clock.h"
#include "pc/private/devices.h"

namespace platform {

namespace {

constexpr uint64_t kInputClockHz = 1'193'182;
constexpr uint16_t kFirstPort = 0x40;
constexpr uint16_t kPortCount = 4;
constexpr uint16_t kControlPort = 0x43;

struct Channel {
    uint32_t reload = 0x10000; // counts per period; a programmed 0 means 65,536
    uint8_t mode = 3;          // control word bits 3-1
    uint8_t access = 3;        // control word bits 5-4: 1 low byte, 2 high byte, 3 low then high
    bool write_high_next = false;
    uint8_t pending_low = 0;
    bool latched = false; // counter latch command: the count is held for reading
    uint16_t latch = 0;
    bool read_high_next = false;
};

struct Pit8254 {
    Channel channel[3];
    uint32_t pending_reload = 0; // a new reload for channel 0, taken at the end of the period
    uint64_t origin_ns = 0;      // start of the run of periods at the current reload
    uint64_t period_index = 0;   // periods completed since origin_ns
    EventId tick_event = 0;
};

Pit8254 g_pit;

uint64_t PeriodEndNs(uint64_t index) {
    // Computed from the start of the run each time, so rounding never adds up.
    unsigned __int128 counts = static_cast<unsigned __int128>(index) * g_pit.channel[0].reload;
    return g_pit.origin_ns + static_cast<uint64_t>(counts * 1'000'000'000u / kInputClockHz);
}

void Tick();

void ScheduleTick() { g_pit.tick_event = ScheduleAt(PeriodEndNs(g_pit.period_index + 1), Tick); }

void Tick() {
    ++g_pit.period_index;
    // Output 0 rises at the start of each period: a new request on line 0.
    LowerIrq(0);
    RaiseIrq(0);
    if (g_pit.pending_reload) {
        g_pit.channel[0].reload = g_pit.pending_reload;
        g_pit.pending_reload = 0;
        g_pit.origin_ns = g_now_ns;
        g_pit.period_index = 0;
    }
    ScheduleTick();
}

uint16_t CurrentCount(int index) {
    if (index != 0) return 0;
    uint64_t start = PeriodEndNs(g_pit.period_index);
    uint64_t elapsed_counts = (g_now_ns - start) * kInputClockHz / 1'000'000'000u;
    uint32_t reload = g_pit.channel[0].reload;
    // Deliberate: the count runs down once per period in every mode (mode 3
    // would count down by two, twice).
    return static_cast<uint16_t>(reload - (elapsed_counts % reload));
}

void WriteControl(uint8_t value) {
    int index = value >> 6;
    if (index == 3) return; // read-back command: not used on this machine
    Channel& channel = g_pit.channel[index];
    uint8_t access = (value >> 4) & 3;
    if (access == 0) {
        channel.latch = CurrentCount(index);
        channel.latched = true;
        channel.read_high_next = false;
        return;
    }
    channel.access = access;
    channel.mode = (value >> 1) & 7;
    channel.write_high_next = false;
    channel.read_high_next = false;
}

void WriteCounter(int index, uint8_t value) {
    Channel& channel = g_pit.channel[index];
    uint32_t reload;
    if (channel.access == 1) {
        reload = value;
    } else if (channel.access == 2) {
        reload = static_cast<uint32_t>(value) << 8;
    } else if (!channel.write_high_next) {
        channel.pending_low = value;
        channel.write_high_next = true;
        return;
    } else {
        reload = channel.pending_low | static_cast<uint32_t>(value) << 8;
        channel.write_high_next = false;
    }
    if (reload == 0) reload = 0x10000;
    if (index == 0) {
        g_pit.pending_reload = reload;
    } else {
        channel.reload = reload;
    }
}

uint8_t ReadCounter(int index) {
    Channel& channel = g_pit.channel[index];
    uint16_t count = channel.latched ? channel.latch : CurrentCount(index);
    bool high = channel.access == 2 || (channel.access == 3 && channel.read_high_next);
    if (channel.access == 3) channel.read_high_next = !channel.read_high_next;
    if (channel.latched && (channel.access != 3 || !channel.read_high_next)) channel.latched = false;
    return high ? static_cast<uint8_t>(count >> 8) : static_cast<uint8_t>(count);
}

} // namespace

void ResetPit(const Config&) {
    g_pit = Pit8254{};
    g_pit.origin_ns = g_now_ns;
    ScheduleTick();
    RegisterPorts(
        kFirstPort, kPortCount,
        [](uint16_t port) -> uint8_t { return port == kControlPort ? 0xFF : ReadCounter(port - kFirstPort); },
        [](uint16_t port, uint8_t value) {
            if (port == kControlPort) {
                WriteControl(value);
            } else {
                WriteCounter(port - kFirstPort, value);
            }
        });
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList PitFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kFirstPort, kPortCount, "timer"},
    };
    return kPorts;
}

} // namespace platform
