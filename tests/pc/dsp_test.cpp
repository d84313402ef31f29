// SPDX-License-Identifier: MIT
// The sound card's DSP on its own, through its ports: the reset pulse and the
// AAh answer, the write buffer's busy time and the bytes it loses, the block
// that waits for the acknowledge of the last one's interrupt, halt and continue.
#include "harness/machine_test.h"
#include "platform/cpu.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;

namespace {

constexpr uint16_t kBase = 0x220;
constexpr uint16_t kReset = kBase + 0x06;
constexpr uint16_t kData = kBase + 0x0A;
constexpr uint16_t kWrite = kBase + 0x0C;
constexpr uint16_t kStatus = kBase + 0x0E;

void WaitUs(uint64_t us) {
    const uint64_t end = platform::NowNs() + us * 1000;
    while (platform::NowNs() < end) PortIn(0x80);
}

// Polls the read status until a byte waits; gives the byte, or -1 after limit_us.
int AnswerWithin(uint64_t limit_us, uint64_t* after_us = nullptr) {
    const uint64_t start = platform::NowNs();
    while (platform::NowNs() - start < limit_us * 1000) {
        if (PortIn(kStatus) & 0x80) {
            if (after_us) *after_us = (platform::NowNs() - start) / 1000;
            return PortIn(kData);
        }
    }
    return -1;
}

void Pulse(uint64_t held_us) {
    PortOut(kReset, 1);
    if (held_us > 1) WaitUs(held_us - 1);
    PortOut(kReset, 0);
}

void WriteWhenReady(uint8_t value) {
    while (PortIn(kWrite) & 0x80) {}
    PortOut(kWrite, value);
}

class Dsp : public MachineTest {
protected:
    void BootWithSamples() { Boot(); }
    uint64_t Samples() const { return machine_.samples.size(); }
};

TEST_F(Dsp, ResetPulseOfThreeMicrosecondsOrMoreGetsAAhAfterFiftyMicroseconds) {
    struct Case {
        uint64_t held_us;
        bool answers;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{5, true}, Case{40, true}}) {
        SCOPED_TRACE("pulse of " + std::to_string(c.held_us) + " us");
        Boot();
        Pulse(c.held_us);
        uint64_t after_us = 0;
        const int answer = AnswerWithin(500, &after_us);
        if (c.answers) {
            EXPECT_EQ(answer, 0xAA);
            EXPECT_GE(after_us, 49u);
            EXPECT_LE(after_us, 52u);
        } else {
            EXPECT_EQ(answer, -1) << "a pulse too short for the DSP to see";
        }
    }
}

TEST_F(Dsp, WriteBufferIsBusyAfterEachByteAndLosesWhatComesMeanwhile) {
    Boot();
    Pulse(5);
    ASSERT_EQ(AnswerWithin(200), 0xAA);
    // E1h asks for the version: two bytes.
    WriteWhenReady(0xE1);
    EXPECT_EQ(PortIn(kWrite) & 0x80, 0x80) << "busy just after a byte";
    uint64_t busy_us = 1;
    while (PortIn(kWrite) & 0x80) ++busy_us;
    EXPECT_GE(busy_us, 3u);
    EXPECT_LE(busy_us, 5u);
    EXPECT_EQ(AnswerWithin(20), 0x02);
    EXPECT_EQ(AnswerWithin(20), 0x01);

    // E0h inverts the byte after it: written at once, the byte is lost and
    // the DSP still waits for it, so the next byte that gets through counts.
    WriteWhenReady(0xE0);
    PortOut(kWrite, 0x5A); // while busy
    EXPECT_EQ(AnswerWithin(50), -1);
    WriteWhenReady(0x0F);
    EXPECT_EQ(AnswerWithin(20), 0xF0);
}

// Channel 1 reads a 16-byte ring at 10000h, auto-initialising.
void ProgramChannel1() {
    PortOut(0x0A, 0x05);
    PortOut(0x0C, 0x00);
    PortOut(0x02, 0x00);
    PortOut(0x02, 0x00);
    PortOut(0x83, 0x01);
    PortOut(0x03, 0x0F);
    PortOut(0x03, 0x00);
    PortOut(0x0B, 0x59);
    PortOut(0x0A, 0x01);
}

void StartBlock(uint16_t length) {
    WriteWhenReady(0x14);
    WriteWhenReady(static_cast<uint8_t>(length - 1));
    WriteWhenReady(static_cast<uint8_t>((length - 1) >> 8));
}

TEST_F(Dsp, NextBlockStartsOnlyOnceTheLastInterruptIsAcknowledged) {
    BootWithSamples();
    PortOut(0x21, PortIn(0x21) | 0x80); // line 7 masked: the request stays visible
    Pulse(5);
    ASSERT_EQ(AnswerWithin(200), 0xAA);
    ProgramChannel1();
    WriteWhenReady(0xD1);
    WriteWhenReady(0x40);
    WriteWhenReady(0xC2); // 62 us a sample
    StartBlock(32);
    WaitUs(32 * 62 + 100);
    EXPECT_EQ(Samples(), 32u);
    PortOut(0x20, 0x0A);
    EXPECT_EQ(PortIn(0x20) & 0x80, 0x80) << "the card asks on line 7";

    // Asked for before the acknowledge: nothing plays, however long.
    StartBlock(32);
    WaitUs(20 * 62);
    EXPECT_EQ(Samples(), 32u);
    PortIn(kStatus); // the acknowledge
    WaitUs(32 * 62 + 100);
    EXPECT_EQ(Samples(), 64u);

    // Acknowledged first, as a handler does: the block plays at once.
    PortIn(kStatus);
    StartBlock(16);
    WaitUs(16 * 62 + 100);
    EXPECT_EQ(Samples(), 80u);
}

TEST_F(Dsp, HaltStopsTheBlockAndContinueResumesIt) {
    BootWithSamples();
    Pulse(5);
    ASSERT_EQ(AnswerWithin(200), 0xAA);
    ProgramChannel1();
    WriteWhenReady(0x40);
    WriteWhenReady(0xC2);
    StartBlock(100);
    WaitUs(10 * 62 + 30);
    WriteWhenReady(0xD0);
    const uint64_t at_halt = Samples();
    EXPECT_GE(at_halt, 10u);
    EXPECT_LE(at_halt, 11u);
    WaitUs(50 * 62);
    EXPECT_EQ(Samples(), at_halt);
    WriteWhenReady(0xD4);
    WaitUs(200 * 62);
    EXPECT_EQ(Samples(), 100u);
}

} // namespace
} // namespace platform_test
