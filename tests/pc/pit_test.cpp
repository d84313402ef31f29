// SPDX-License-Identifier: MIT
// The 8254 interval timer on its own: channel 0's count as it runs down at
// 1,193,182 Hz, the counter latch, a new reload taken at the end of the
// period, and the requests it makes on line 0.
#include "harness/machine_test.h"
#include "pc/device.h"
#include "platform/cpu.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;

namespace {

constexpr double kInputHz = 1'193'182.0;

void WaitUs(uint64_t us) {
    const uint64_t end = platform::NowNs() + us * 1000;
    while (platform::NowNs() < end) PortIn(0x80);
}

// Counter latch of channel 0, then its low and high byte.
uint16_t LatchedCount() {
    PortOut(0x43, 0x00);
    const uint8_t low = PortIn(0x40);
    return static_cast<uint16_t>(low | PortIn(0x40) << 8);
}

// Requests on line 0 seen in the first controller's request register, with
// the line masked so that no handler takes them.
uint64_t NextRequestNs() {
    for (;;) {
        PortOut(0x20, 0x0A);
        if (PortIn(0x20) & 0x01) return platform::NowNs();
    }
}

using Pit = MachineTest;

TEST_F(Pit, CountRunsDownAtTheInputClock) {
    Boot();
    for (uint64_t at_us : {1000ull, 10'000ull, 50'000ull}) {
        SCOPED_TRACE(at_us);
        WaitUs(at_us - platform::NowNs() / 1000);
        const uint64_t now_ns = platform::NowNs();
        const double expected = 65536.0 - static_cast<double>(now_ns) * kInputHz / 1e9;
        EXPECT_NEAR(LatchedCount(), expected, 3.0);
    }
}

TEST_F(Pit, LatchHoldsTheCountUntilBothBytesAreRead) {
    Boot();
    WaitUs(2000);
    PortOut(0x43, 0x00);
    const uint8_t low = PortIn(0x40);
    WaitUs(5000); // the counter runs on; the latch does not
    const uint8_t high = PortIn(0x40);
    const uint16_t latched = static_cast<uint16_t>(low | high << 8);
    EXPECT_NEAR(latched, 65536.0 - 2001e-6 * kInputHz, 3.0);
    EXPECT_LT(LatchedCount(), latched - 5000); // a fresh latch sees the time gone by
}

TEST_F(Pit, ANewReloadIsTakenAtTheEndOfThePeriod) {
    Boot();
    PortOut(0x21, PortIn(0x21) | 0x01);
    const uint64_t first = NextRequestNs();
    EXPECT_NEAR(static_cast<double>(first), 65536 / kInputHz * 1e9, 5000.0);
    // Mode 3, low then high byte: 1193 counts, about 1 ms.
    PortOut(0x43, 0x36);
    PortOut(0x40, 1193 & 0xFF);
    PortOut(0x40, 1193 >> 8);
    // The request stays in the register while the line is masked; withdraw
    // it to see the next one. The period under way still ends at the old length.
    platform::LowerIrq(0);
    const uint64_t second = NextRequestNs();
    EXPECT_NEAR(static_cast<double>(second - first), 65536 / kInputHz * 1e9, 5000.0);
    platform::LowerIrq(0);
    const uint64_t third = NextRequestNs();
    EXPECT_NEAR(static_cast<double>(third - second), 1193 / kInputHz * 1e9, 5000.0);
}

} // namespace
} // namespace platform_test
