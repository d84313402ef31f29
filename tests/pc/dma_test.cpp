// SPDX-License-Identifier: MIT
// The first 8237 DMA controller on its own: the byte flip-flop as a program
// finds it and as each access moves it, the current count and address as a
// device takes bytes, auto-initialise, the single pass, and the page that
// stays while the low 16 address bits wrap.
#include "harness/machine_test.h"
#include "pc/device.h"
#include "pc/dma8237.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;

namespace {

uint16_t ReadPair(uint16_t port) {
    const uint8_t low = PortIn(port);
    return static_cast<uint16_t>(low | PortIn(port) << 8);
}

using Dma = MachineTest;

TEST_F(Dma, FlipFlopIsFoundAtTheHighByteAndOnlyAClearOrAPairResetsIt) {
    Boot();
    // Without a clear, the first byte written goes to the high half.
    PortOut(0x02, 0x34);
    PortOut(0x02, 0x12);
    PortOut(0x0C, 0x00);
    EXPECT_EQ(ReadPair(0x02), 0x3412);

    // A pair leaves it at the low byte again, whatever register comes next.
    PortOut(0x0C, 0x00);
    PortOut(0x02, 0x78);
    PortOut(0x02, 0x56);
    PortOut(0x03, 0xFF);
    PortOut(0x03, 0x07);
    PortOut(0x0C, 0x00);
    EXPECT_EQ(ReadPair(0x02), 0x5678);
    EXPECT_EQ(ReadPair(0x03), 0x07FF);

    // A single access leaves it at the high byte across registers and time.
    PortOut(0x0C, 0x00);
    PortIn(0x02);
    for (int i = 0; i < 100; ++i) PortIn(0x80);
    EXPECT_EQ(PortIn(0x03), 0x07) << "the high byte of the count";
    EXPECT_EQ(PortIn(0x03), 0xFF) << "then the low byte";
}

// Channel 1 at page:address, count + 1 bytes, the mode byte given.
void Program(uint8_t page, uint16_t address, uint16_t count, uint8_t mode) {
    PortOut(0x0A, 0x05);
    PortOut(0x0C, 0x00);
    PortOut(0x02, static_cast<uint8_t>(address));
    PortOut(0x02, static_cast<uint8_t>(address >> 8));
    PortOut(0x83, page);
    PortOut(0x03, static_cast<uint8_t>(count));
    PortOut(0x03, static_cast<uint8_t>(count >> 8));
    PortOut(0x0B, mode);
    PortOut(0x0A, 0x01);
}

TEST_F(Dma, AutoInitialiseRunsThroughTheRingAgainWithAReadableCount) {
    Boot();
    for (uint32_t i = 0; i < 4; ++i) platform::WritePhysical(0x20000 + i, static_cast<uint8_t>(0xA0 + i));
    Program(0x02, 0x0000, 3, 0x59);
    std::vector<int> taken;
    std::vector<int> counts;
    for (int i = 0; i < 10; ++i) {
        uint8_t byte = 0;
        ASSERT_TRUE(platform::DmaReadForDevice(1, &byte));
        taken.push_back(byte);
        PortOut(0x0C, 0x00);
        counts.push_back(ReadPair(0x03));
    }
    EXPECT_EQ(taken, (std::vector<int>{0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1}));
    // The bytes still to go in this pass, minus one; FFFFh just at the end is
    // never seen, the count reloads to 3 at once.
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 0, 3, 2, 1, 0, 3, 2, 1}));
    EXPECT_EQ(PortIn(0x08) & 0x02, 0x02) << "terminal count of channel 1 noted";
    EXPECT_EQ(PortIn(0x08) & 0x02, 0x00) << "and cleared by the read";
}

TEST_F(Dma, SinglePassMasksTheChannelAtItsEnd) {
    Boot();
    Program(0x02, 0x0000, 1, 0x49);
    uint8_t byte = 0;
    EXPECT_TRUE(platform::DmaReadForDevice(1, &byte));
    EXPECT_TRUE(platform::DmaReadForDevice(1, &byte));
    EXPECT_FALSE(platform::DmaReadForDevice(1, &byte));
}

TEST_F(Dma, AddressWrapsInsideItsPage) {
    Boot();
    platform::WritePhysical(0x1FFFF, 0x11);
    platform::WritePhysical(0x10000, 0x22);
    platform::WritePhysical(0x20000, 0x33);
    Program(0x01, 0xFFFF, 1, 0x59);
    uint8_t first = 0, second = 0;
    ASSERT_TRUE(platform::DmaReadForDevice(1, &first));
    ASSERT_TRUE(platform::DmaReadForDevice(1, &second));
    EXPECT_EQ(first, 0x11);
    EXPECT_EQ(second, 0x22) << "the page stays: 1FFFFh is followed by 10000h, not 20000h";
}

TEST_F(Dma, MaskedOrWrongDirectionGivesNoByte) {
    Boot();
    Program(0x02, 0x0000, 3, 0x59);
    PortOut(0x0A, 0x05);
    uint8_t byte = 0;
    EXPECT_FALSE(platform::DmaReadForDevice(1, &byte));
    Program(0x02, 0x0000, 3, 0x55); // device to memory
    EXPECT_FALSE(platform::DmaReadForDevice(1, &byte));
}

} // namespace
} // namespace platform_test
