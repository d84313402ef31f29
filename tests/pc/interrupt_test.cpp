// SPDX-License-Identifier: MIT
// Interrupt delivery: the timer tick and its count, vectors, the
// controller's mask and end of interrupt, the processor's flag.
#include "harness/machine_test.h"
#include "pc/device.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;
namespace {

constexpr uint64_t kTickNs = 54'925'493; // 65,536 / 1,193,182 s, rounded down

uint32_t TickCountInMemory() {
    const uint8_t* p = RealPointer(kBiosDataSegment, kTickCountOffset);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WaitNs(uint64_t ns) {
    uint64_t end = platform::NowNs() + ns;
    while (platform::NowNs() < end) PortIn(0x80);
}

volatile uint16_t g_hook_calls;
void CountingHook() { g_hook_calls = static_cast<uint16_t>(g_hook_calls + 1); }
void HookWithoutEoi() { g_hook_calls = static_cast<uint16_t>(g_hook_calls + 1); }
void HookWithEoi() {
    g_hook_calls = static_cast<uint16_t>(g_hook_calls + 1);
    PortOut(0x20, 0x20);
}

using Interrupts = MachineTest;

TEST_F(Interrupts, TickCountsEvery54925Microseconds) {
    Boot();
    EXPECT_EQ(BiosTickCount(), 0u);
    WaitNs(kTickNs - 10'000);
    EXPECT_EQ(BiosTickCount(), 0u);
    WaitNs(20'000);
    EXPECT_EQ(BiosTickCount(), 1u);
    WaitNs(kTickNs * 99);
    EXPECT_EQ(BiosTickCount(), 100u);
    EXPECT_EQ(TickCountInMemory(), 100u);
}

TEST_F(Interrupts, TickCountWrapsAtMidnightAndNotesIt) {
    config_.start_ticks = 0x1800AF;
    Boot();
    EXPECT_EQ(BiosTickCount(), 0x1800AFu);
    EXPECT_EQ(*RealPointer(kBiosDataSegment, 0x70), 0);
    WaitNs(kTickNs + 10'000);
    EXPECT_EQ(BiosTickCount(), 0u);
    EXPECT_EQ(*RealPointer(kBiosDataSegment, 0x70), 1);
    WaitNs(kTickNs);
    EXPECT_EQ(BiosTickCount(), 1u);
}

TEST_F(Interrupts, VectorSaveAndRestoreIsExact) {
    Boot();
    uint32_t saved = ReadVector(0x1C);
    EXPECT_EQ(saved >> 16, 0xF000u); // the BIOS's own routine
    g_hook_calls = 0;
    uint32_t hook = HandlerAddress(CountingHook);
    EXPECT_EQ(HandlerAddress(CountingHook), hook);
    EXPECT_NE(HandlerAddress(HookWithEoi), hook);
    WriteVector(0x1C, hook);
    EXPECT_EQ(ReadVector(0x1C), hook);
    // The vector lies in memory as offset word, then segment word.
    const uint8_t* table = RealPointer(0, 0x1C * 4);
    EXPECT_EQ(table[0] | table[1] << 8, static_cast<int>(hook & 0xFFFF));
    EXPECT_EQ(table[2] | table[3] << 8, static_cast<int>(hook >> 16));
    WaitNs(kTickNs * 3 + 1000);
    EXPECT_EQ(g_hook_calls, 3);
    WriteVector(0x1C, saved);
    EXPECT_EQ(ReadVector(0x1C), saved);
    WaitNs(kTickNs * 3);
    EXPECT_EQ(g_hook_calls, 3);
    EXPECT_EQ(BiosTickCount(), 6u);
}

TEST_F(Interrupts, LookSeesTheHandlersWrite) {
    // This loop counts its looks, so every look must be one the program makes.
    config_.skip_idle_polls = false;
    Boot();
    g_hook_calls = 0;
    WriteVector(0x1C, HandlerAddress(CountingHook));
    uint32_t looks = 0;
    while (LookAtWord(const_cast<const volatile uint16_t*>(&g_hook_calls)) == 0) ++looks;
    // One look costs a microsecond: the first tick comes after about 54,925.
    EXPECT_GT(looks, 54'000u);
    EXPECT_LT(looks, 55'000u);
}

TEST_F(Interrupts, SkippedLooksEndAtTheSameLookAtTheSameTime) {
    uint64_t end_ns[2] = {};
    uint32_t looks[2] = {};
    uint64_t tick_end_ns[2] = {};
    uint32_t tick_polls[2] = {};
    for (int skip = 0; skip < 2; ++skip) {
        config_.skip_idle_polls = skip != 0;
        Boot();
        g_hook_calls = 0;
        WriteVector(0x1C, HandlerAddress(CountingHook));
        while (LookAtWord(const_cast<const volatile uint16_t*>(&g_hook_calls)) == 0) ++looks[skip];
        end_ns[skip] = platform::NowNs();
        const uint32_t start = BiosTickCount();
        while (BiosTickCount() == start) ++tick_polls[skip];
        tick_end_ns[skip] = platform::NowNs();
    }
    EXPECT_EQ(end_ns[1], end_ns[0]);
    EXPECT_EQ(tick_end_ns[1], tick_end_ns[0]);
    // A loop of looks may be bounded by their count (the card detection's
    // 65,536), so every look is made; the wait for the next tick is the same
    // wait in a few dozen polls instead of tens of thousands.
    EXPECT_EQ(looks[1], looks[0]);
    EXPECT_LT(tick_polls[1], 200u);
}

TEST_F(Interrupts, MaskedLineWaitsUntilUnmasked) {
    Boot();
    PortOut(0x21, PortIn(0x21) | 0x01);
    WaitNs(kTickNs * 3);
    EXPECT_EQ(BiosTickCount(), 0u);
    // The request stays pending (one, however many edges came) and is
    // served as soon as the mask lets it through.
    PortOut(0x21, PortIn(0x21) & 0xFE);
    EXPECT_EQ(BiosTickCount(), 1u);
}

// A timer handler with or without its end of interrupt, over four ticks;
// then an end of interrupt sent by the program.
struct EoiCase {
    const char* what;
    InterruptHandler hook;
    uint16_t calls_in_four_ticks;
    bool line_left_in_service;
    uint16_t calls_after_a_late_eoi; // the waiting request comes at once, or nothing
};

// Named by what it shows, in the test's name and in messages.
void PrintTo(const EoiCase& c, std::ostream* out) { *out << c.what; }

class EndOfInterrupt : public MachineTest, public ::testing::WithParamInterface<EoiCase> {};

TEST_P(EndOfInterrupt, DecidesWhetherTheNextTickComesIn) {
    const EoiCase& c = GetParam();
    Boot();
    g_hook_calls = 0;
    DisableInterrupts(); // vectors change with interrupts disabled
    WriteVector(0x08, HandlerAddress(c.hook));
    EnableInterrupts();
    WaitNs(kTickNs * 4 + 1000);
    EXPECT_EQ(g_hook_calls, c.calls_in_four_ticks) << c.what;
    PortOut(0x20, 0x0B); // read the in-service register
    EXPECT_EQ((PortIn(0x20) & 0x01) != 0, c.line_left_in_service) << c.what;
    PortOut(0x20, 0x0A);
    PortOut(0x20, 0x20);
    EXPECT_EQ(g_hook_calls, c.calls_after_a_late_eoi) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Handlers, EndOfInterrupt,
                         ::testing::Values(EoiCase{"a missing end of interrupt blocks the line", HookWithoutEoi, 1,
                                                   true, 2},
                                           EoiCase{"an end of interrupt lets every tick in", HookWithEoi, 4, false, 4}),
                         [](const ::testing::TestParamInfo<EoiCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(Interrupts, InterruptFlagHoldsDeliveryBack) {
    Boot();
    DisableInterrupts();
    WaitNs(kTickNs * 2);
    EXPECT_EQ(BiosTickCount(), 0u);
    EnableInterrupts();
    EXPECT_EQ(TickCountInMemory(), 1u);
}

TEST_F(Interrupts, WaitServiceLetsTicksInEvenWithInterruptsOff) {
    Boot();
    DisableInterrupts();
    uint64_t start = platform::NowNs();
    EXPECT_TRUE(BiosWaitMicroseconds(0x0001, 0x0000)); // 65,536 us
    uint64_t waited = platform::NowNs() - start;
    EXPECT_GE(waited, 65'536'000u);
    EXPECT_LT(waited, 65'536'000u + 50'000);
    EXPECT_EQ(TickCountInMemory(), 1u);
}

TEST_F(Interrupts, PriorityServesTheLowerLineFirst) {
    Boot();
    PortOut(0x21, 0x00);
    DisableInterrupts();
    platform::RaiseIrq(5);
    WaitNs(kTickNs + 1000); // line 0 asks too
    PortOut(0x20, 0x0A);
    EXPECT_EQ(PortIn(0x20) & 0x21, 0x21);
    host_.config.trace = true;
    Boot(); // trace from a fresh machine
    PortOut(0x21, 0x00);
    DisableInterrupts();
    platform::RaiseIrq(5);
    WaitNs(kTickNs + 1000);
    host_.trace.clear();
    EnableInterrupts();
    std::vector<std::string> irqs;
    for (const std::string& line : host_.trace) {
        if (line.find("\"irq\"") != std::string::npos) irqs.push_back(line.substr(line.find("\"line\"")));
    }
    ASSERT_EQ(irqs.size(), 2u);
    EXPECT_EQ(irqs[0], "\"line\":0}");
    EXPECT_EQ(irqs[1], "\"line\":5}");
}

TEST_F(Interrupts, UnknownVectorReturnsWithAWarning) {
    Boot();
    DisableInterrupts(); // vectors change with interrupts disabled
    WriteVector(0x60, 0x12345678);
    EnableInterrupts();
    CallInterrupt(0x60);
    ASSERT_EQ(host_.warnings.size(), 1u);
    EXPECT_NE(host_.warnings[0].find("1234:5678"), std::string::npos);
}

} // namespace
} // namespace platform_test
