// The sound card's digital sound processor at a base port and interrupt
// line of the configuration: reset with the AAh answer, write and read
// status, the interrupt acknowledge, F2h, the speaker, the time constant and
// 8-bit single-cycle DMA output on channel 1 (the card's published DSP
// command set, version 2.01).
#include "platform/sb_dsp.h"

#include <deque>

#include "platform/dma8237.h"
#include "platform/machine_internal.h"

namespace platform {

namespace {

constexpr uint16_t kReset = 0x06;
constexpr uint16_t kReadData = 0x0A;
constexpr uint16_t kWrite = 0x0C;
constexpr uint16_t kReadStatus = 0x0E;
constexpr uint16_t kPortSpan = 0x10;

constexpr int kDmaChannel = 1;
constexpr uint64_t kResetAnswerDelayNs = 30'000; // the DSP's reset takes a few tens of microseconds
constexpr uint64_t kInterruptCommandDelayNs = 10'000;

struct SbDsp {
    uint16_t base = 0x220;
    uint8_t irq = 7;
    bool reset_high = false;
    std::deque<uint8_t> output; // bytes waiting at base + 0Ah

    uint8_t command = 0;    // command whose parameters are still coming
    int parameters_left = 0;
    uint8_t parameters[2] = {};
    int parameters_got = 0;

    uint8_t time_constant = 0;
    bool speaker_on = false;
    bool interrupt_pending = false;

    bool playing = false; // a single-cycle block is under way
    bool halted = false;  // D0h paused it
    uint32_t bytes_left = 0;
    uint64_t next_sample_ns = 0;
    EventId sample_event = 0;
    EventId pending_event = 0; // reset answer or F2h interrupt
};

SbDsp g_dsp;

uint64_t SamplePeriodNs() { return (256u - g_dsp.time_constant) * 1000ull; }
uint32_t SampleRateHz() {
    const uint32_t divisor = 256u - g_dsp.time_constant;
    return (1'000'000u + divisor / 2) / divisor;
}

void RaiseCardInterrupt() {
    g_dsp.interrupt_pending = true;
    RaiseIrq(g_dsp.irq);
}

void StopOutput() {
    g_dsp.playing = false;
    g_dsp.halted = false;
    CancelEvent(g_dsp.sample_event);
    g_dsp.sample_event = 0;
}

void PlayNextSample();

void ScheduleSample() {
    g_dsp.sample_event = ScheduleAt(g_dsp.next_sample_ns, PlayNextSample);
}

// The card fetches each byte from the ring at the moment it plays it, so a
// half refilled late is heard with its old contents.
void PlayNextSample() {
    g_dsp.sample_event = 0;
    if (!g_dsp.playing || g_dsp.halted) return;
    uint8_t sample = 0x80;
    if (DmaReadForDevice(kDmaChannel, &sample)) {
        EmitSample(g_dsp.speaker_on ? sample : 0x80, SampleRateHz());
        if (--g_dsp.bytes_left == 0) {
            g_dsp.playing = false;
            RaiseCardInterrupt();
            return;
        }
    }
    // Without data from the controller the DSP keeps asking at its rate.
    g_dsp.next_sample_ns += SamplePeriodNs();
    ScheduleSample();
}

void StartSingleCycle(uint16_t length_minus_one) {
    StopOutput();
    g_dsp.playing = true;
    g_dsp.bytes_left = static_cast<uint32_t>(length_minus_one) + 1;
    g_dsp.next_sample_ns = Now() + SamplePeriodNs();
    ScheduleSample();
}

int ParameterCount(uint8_t command) {
    switch (command) {
    case 0x10: // direct 8-bit output
    case 0x40: // time constant
    case 0xE0: // identification
        return 1;
    case 0x14: // 8-bit single-cycle DMA output
    case 0x24: // 8-bit single-cycle DMA input
        return 2;
    default: return 0;
    }
}

void Execute() {
    switch (g_dsp.command) {
    case 0x10: EmitSample(g_dsp.speaker_on ? g_dsp.parameters[0] : 0x80, SampleRateHz()); break;
    case 0x14: StartSingleCycle(static_cast<uint16_t>(g_dsp.parameters[0] | g_dsp.parameters[1] << 8)); break;
    case 0x40: g_dsp.time_constant = g_dsp.parameters[0]; break;
    case 0xD0: // halt: the block stays, the DSP stops asking for bytes
        if (g_dsp.playing) {
            g_dsp.halted = true;
            CancelEvent(g_dsp.sample_event);
            g_dsp.sample_event = 0;
        }
        break;
    case 0xD4: // continue after a halt
        if (g_dsp.playing && g_dsp.halted) {
            g_dsp.halted = false;
            g_dsp.next_sample_ns = Now() + SamplePeriodNs();
            ScheduleSample();
        }
        break;
    case 0xD1: g_dsp.speaker_on = true; break;
    case 0xD3: g_dsp.speaker_on = false; break;
    case 0xE0: g_dsp.output.push_back(static_cast<uint8_t>(~g_dsp.parameters[0])); break;
    case 0xE1: // version 2.01
        g_dsp.output.push_back(0x02);
        g_dsp.output.push_back(0x01);
        break;
    case 0xF2:
        CancelEvent(g_dsp.pending_event);
        g_dsp.pending_event = ScheduleIn(kInterruptCommandDelayNs, [] {
            g_dsp.pending_event = 0;
            RaiseCardInterrupt();
        });
        break;
    default: break; // commands this card does not know are ignored
    }
}

void WriteCommandOrData(uint8_t value) {
    if (g_dsp.parameters_left > 0) {
        g_dsp.parameters[g_dsp.parameters_got++] = value;
        if (--g_dsp.parameters_left == 0) Execute();
        return;
    }
    g_dsp.command = value;
    g_dsp.parameters_got = 0;
    g_dsp.parameters_left = ParameterCount(value);
    if (g_dsp.parameters_left == 0) Execute();
}

void WriteReset(uint8_t value) {
    const bool high = (value & 1) != 0;
    if (high && !g_dsp.reset_high) {
        // The pulse begins: the DSP drops whatever it was doing.
        StopOutput();
        CancelEvent(g_dsp.pending_event);
        g_dsp.pending_event = 0;
        g_dsp.output.clear();
        g_dsp.parameters_left = 0;
        g_dsp.speaker_on = false;
    } else if (!high && g_dsp.reset_high) {
        // The pulse ends: AAh arrives a little later.
        g_dsp.pending_event = ScheduleIn(kResetAnswerDelayNs, [] {
            g_dsp.pending_event = 0;
            g_dsp.output.push_back(0xAA);
        });
    }
    g_dsp.reset_high = high;
}

uint8_t ReadPort(uint16_t port) {
    switch (port - g_dsp.base) {
    case kReadData: {
        if (g_dsp.output.empty()) return 0xFF;
        uint8_t value = g_dsp.output.front();
        g_dsp.output.pop_front();
        return value;
    }
    case kWrite: return 0x7F; // never busy: bit 7 clear
    case kReadStatus:
        // Reading the status acknowledges the 8-bit interrupt.
        if (g_dsp.interrupt_pending) {
            g_dsp.interrupt_pending = false;
            LowerIrq(g_dsp.irq);
        }
        return g_dsp.output.empty() ? 0x7F : 0xFF;
    default: return 0xFF;
    }
}

void WritePort(uint16_t port, uint8_t value) {
    switch (port - g_dsp.base) {
    case kReset: WriteReset(value); break;
    case kWrite: WriteCommandOrData(value); break;
    default: break;
    }
}

} // namespace

void ResetSbDsp(const Config& config) {
    g_dsp = SbDsp{};
    if (!config.sb_present) return;
    g_dsp.base = config.sb_port;
    g_dsp.irq = config.sb_irq;
    RegisterPorts(g_dsp.base, kPortSpan, ReadPort, WritePort);
}

} // namespace platform
