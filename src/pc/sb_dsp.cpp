// SPDX-License-Identifier: MIT
// The sound card's digital sound processor at a base port and interrupt
// line of the configuration: reset with the AAh answer, write and read
// status, the interrupt acknowledge, F2h, the speaker, the time constant and
// 8-bit single-cycle DMA output on channel 1 (the card's published DSP
// command set, version 2.01).
#include "pc/sb_dsp.h"

#include <algorithm>
#include <deque>

#include "pc/device.h"
#include "pc/dma8237.h"
#include "pc/private/clock.h"
#include "pc/private/machine_state.h"

namespace platform {

namespace {

constexpr uint16_t kReset = 0x06;
constexpr uint16_t kReadData = 0x0A;
constexpr uint16_t kWrite = 0x0C;
constexpr uint16_t kReadStatus = 0x0E;
constexpr uint16_t kPortSpan = kSoundCardPortSpan;

constexpr int kDmaChannel = 1;
// Timing from the card's published hardware programming notes: the reset
// line must be held high for at least 3 µs, and the DSP then needs up to
// about 100 µs to initialise before AAh waits at the data port; this one
// answers after 50 µs. The notes give no figure for the write buffer; a
// byte keeps it busy (bit 7 of base + 0Ch set) for the few microseconds the
// DSP's firmware needs to take it, 4 µs here, longer than one bus access,
// so a writer that does not poll the status loses bytes.
constexpr uint64_t kShortestResetPulseNs = 3'000;
constexpr uint64_t kResetAnswerDelayNs = 50'000;
constexpr uint64_t kWriteBusyNs = 4'000;
constexpr uint64_t kInterruptCommandDelayNs = 10'000;

struct SbDsp {
    uint16_t base = 0x220;
    uint8_t irq = 7;
    bool reset_high = false;
    uint64_t reset_rise_ns = 0;
    uint64_t write_busy_until_ns = 0; // the write buffer takes no byte before this
    std::deque<uint8_t> output;       // bytes waiting at base + 0Ah

    uint8_t command = 0; // command whose parameters are still coming
    int parameters_left = 0;
    uint8_t parameters[2] = {};
    int parameters_got = 0;

    uint8_t time_constant = 0;
    bool speaker_on = false;
    bool interrupt_pending = false;

    bool playing = false; // a single-cycle block is under way
    bool halted = false;  // D0h paused it
    // A block asked for while the last block's interrupt is still
    // unacknowledged: it starts at the acknowledge (length - 1, or -1).
    int32_t block_waiting = -1;
    uint32_t bytes_left = 0;
    uint64_t next_sample_ns = 0;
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
    g_dsp.block_waiting = -1;
    CancelStream();
}

void PlaySamples(uint64_t before_ns);

// The card's byte fetches are the clock's stream: one after another without
// an event object each (16,129 a second at the reader's rate).
// The fetches before the block's last byte only play (the last raises the
// interrupt); when the controller withholds bytes that instant only comes
// later, so this bound is safe.
void ScheduleSample() {
    const uint64_t last_byte_ns = g_dsp.next_sample_ns + (g_dsp.bytes_left - 1) * SamplePeriodNs();
    ScheduleStreamAt(g_dsp.next_sample_ns, PlaySamples, g_dsp.bytes_left > 0 ? last_byte_ns : 0);
}

// The card fetches each byte from the ring at the moment it plays it, so a
// half refilled late is heard with its old contents. The byte due now, then
// in the same loop those due before before_ns (the clock's bound, which
// lies below the block's last byte and the next event): nothing else
// happens between them, so the controller hands them over in one go and
// each plays with the clock at its own instant.
void PlaySamples(uint64_t before_ns) {
    if (!g_dsp.playing || g_dsp.halted) return;
    const uint64_t period_ns = SamplePeriodNs();
    const uint32_t rate_hz = SampleRateHz();
    // An instant already past runs now, as the clock would run it: the
    // instants are those due before before_ns, the first always.
    const uint64_t start_ns = g_now_ns;
    uint64_t instants = 1;
    if (start_ns < before_ns && g_dsp.next_sample_ns < before_ns) {
        instants = (before_ns - g_dsp.next_sample_ns + period_ns - 1) / period_ns;
    }
    const uint64_t last_ns = g_dsp.next_sample_ns + (instants - 1) * period_ns;
    uint64_t left = instants;
    while (left > 0) {
        uint8_t bytes[256];
        const auto want = static_cast<uint32_t>(std::min<uint64_t>({left, sizeof bytes, g_dsp.bytes_left}));
        const uint32_t got = DmaReadForDevice(kDmaChannel, bytes, want);
        if (!g_dsp.speaker_on) std::fill(bytes, bytes + got, 0x80);
        uint64_t at_ns = g_dsp.next_sample_ns;
        // Each byte to the host at its own instant (EmitSample, without a
        // call of its own per byte).
        Host* const host = g_host;
        for (uint32_t i = 0; i < got; ++i) {
            g_now_ns = std::max(at_ns, start_ns);
            if (host) host->OnSample(bytes[i], rate_hz);
            at_ns += period_ns;
        }
        g_dsp.next_sample_ns = at_ns;
        g_dsp.bytes_left -= got;
        if (g_dsp.bytes_left == 0) {
            // The block's last byte (the instant its time came, the clock there).
            g_dsp.next_sample_ns -= period_ns;
            g_dsp.playing = false;
            RaiseCardInterrupt();
            return;
        }
        left -= got;
        if (got < want) {
            // Without data from the controller the DSP keeps asking at its
            // rate; nothing can unmask the channel before these instants.
            g_dsp.next_sample_ns += left * period_ns;
            break;
        }
    }
    // The clock at the last of these instants, as running them one by one leaves it.
    g_now_ns = std::max(last_ns, start_ns);
    ScheduleSample();
}

void StartSingleCycle(uint16_t length_minus_one) {
    if (g_dsp.interrupt_pending) {
        // The DSP starts no new transfer until the last one's interrupt is
        // acknowledged at the read-status port.
        g_dsp.block_waiting = length_minus_one;
        return;
    }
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
            CancelStream();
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
        g_dsp.reset_rise_ns = Now();
    } else if (!high && g_dsp.reset_high && Now() - g_dsp.reset_rise_ns >= kShortestResetPulseNs) {
        // A pulse long enough resets the DSP: it drops whatever it was doing
        // and answers AAh once it has initialised. A shorter one goes unseen.
        StopOutput();
        CancelEvent(g_dsp.pending_event);
        g_dsp.output.clear();
        g_dsp.parameters_left = 0;
        g_dsp.speaker_on = false;
        if (g_dsp.interrupt_pending) {
            g_dsp.interrupt_pending = false;
            LowerIrq(g_dsp.irq);
        }
        g_dsp.write_busy_until_ns = Now() + kResetAnswerDelayNs;
        g_dsp.pending_event = ScheduleIn(kResetAnswerDelayNs, [] {
            g_dsp.pending_event = 0;
            g_dsp.output.push_back(0xAA);
        });
    }
    g_dsp.reset_high = high;
}

void WriteCommandPort(uint8_t value) {
    if (Now() < g_dsp.write_busy_until_ns) {
        // The write buffer was still full: the byte is lost.
        if (g_tracing) TraceEvent("dsp-lost", "\"value\":" + std::to_string(value));
        return;
    }
    g_dsp.write_busy_until_ns = Now() + kWriteBusyNs;
    WriteCommandOrData(value);
}

void Acknowledge() {
    if (!g_dsp.interrupt_pending) return;
    g_dsp.interrupt_pending = false;
    LowerIrq(g_dsp.irq);
    if (g_dsp.block_waiting >= 0) {
        const uint16_t length_minus_one = static_cast<uint16_t>(g_dsp.block_waiting);
        g_dsp.block_waiting = -1;
        StartSingleCycle(length_minus_one);
    }
}

uint8_t ReadPort(uint16_t port) {
    switch (port - g_dsp.base) {
    case kReadData: {
        if (g_dsp.output.empty()) return 0xFF;
        uint8_t value = g_dsp.output.front();
        g_dsp.output.pop_front();
        return value;
    }
    case kWrite: return Now() < g_dsp.write_busy_until_ns ? 0xFF : 0x7F;
    case kReadStatus: {
        const uint8_t status = g_dsp.output.empty() ? 0x7F : 0xFF;
        // Reading the status acknowledges the 8-bit interrupt.
        Acknowledge();
        return status;
    }
    default: return 0xFF;
    }
}

void WritePort(uint16_t port, uint8_t value) {
    switch (port - g_dsp.base) {
    case kReset: WriteReset(value); break;
    case kWrite: WriteCommandPort(value); break;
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
