// SPDX-License-Identifier: MIT
// The AT's second interrupt controller: lines 8-15 through the cascade on
// line 2, the bus's IRQ2 arriving on line 9 and handed by the BIOS to vector
// 0Ah, masks on both controllers, priority across the cascade and the
// unexpected-interrupt routine of the second controller.
#include "harness/machine_test.h"
#include "pc/device.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;

namespace {

volatile uint16_t g_calls;
void HandlerWithEoi() {
    g_calls = static_cast<uint16_t>(g_calls + 1);
    PortOut(0x20, 0x20);
}

uint8_t InService(uint16_t command_port) {
    PortOut(command_port, 0x0B);
    const uint8_t value = PortIn(command_port);
    PortOut(command_port, 0x0A);
    return value;
}

void Install(uint8_t vector, InterruptHandler handler) {
    DisableInterrupts();
    WriteVector(vector, HandlerAddress(handler));
    EnableInterrupts();
}

using SecondController = MachineTest;

TEST_F(SecondController, BiosLeavesLineNineOpenAndTheCascadeEnabled) {
    Boot();
    EXPECT_EQ(PortIn(0x21), 0xB8);
    EXPECT_EQ(PortIn(0xA1), 0x9D);
}

TEST_F(SecondController, BusIrq2ReachesVectorAhThroughLineNineAndBothEnd) {
    Boot();
    g_calls = 0;
    Install(0x0A, HandlerWithEoi);
    platform::RaiseIrq(2);
    PortIn(0x80);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(InService(0x20), 0x00);
    EXPECT_EQ(InService(0xA0), 0x00);
    // Line 9 itself is the same pin.
    platform::LowerIrq(2);
    platform::RaiseIrq(9);
    PortIn(0x80);
    EXPECT_EQ(g_calls, 2);
}

TEST_F(SecondController, EitherMaskHoldsTheLineBack) {
    for (const uint16_t mask_port : {0x21, 0xA1}) {
        SCOPED_TRACE(mask_port);
        Boot();
        g_calls = 0;
        Install(0x0A, HandlerWithEoi);
        const uint8_t bit = mask_port == 0x21 ? 0x04 : 0x02;
        PortOut(mask_port, PortIn(mask_port) | bit);
        platform::RaiseIrq(9);
        for (int i = 0; i < 100; ++i) PortIn(0x80);
        EXPECT_EQ(g_calls, 0);
        PortOut(mask_port, PortIn(mask_port) & ~bit);
        EXPECT_EQ(g_calls, 1);
    }
}

void SlaveHandlerWithoutEoi() { g_calls = static_cast<uint16_t>(g_calls + 1); }

TEST_F(SecondController, ALineOfTheSecondInServiceHoldsOffLowerLinesOfTheFirst) {
    Boot();
    g_calls = 0;
    Install(0x0A, SlaveHandlerWithoutEoi); // no EOI to the first controller
    PortOut(0x21, 0x00);
    platform::RaiseIrq(9);
    PortIn(0x80);
    ASSERT_EQ(g_calls, 1);
    EXPECT_EQ(InService(0x20), 0x04) << "the cascade line stays in service";
    // Line 5 waits behind it, line 0 (the timer) does not.
    platform::RaiseIrq(5);
    PortIn(0x80);
    PortOut(0x20, 0x0A);
    EXPECT_EQ(PortIn(0x20) & 0x20, 0x20);
    const uint32_t ticks = BiosTickCount();
    for (int i = 0; i < 60'000; ++i) PortIn(0x80);
    EXPECT_GT(BiosTickCount(), ticks);
}

TEST_F(SecondController, UnexpectedInterruptIsMaskedThereAndEndedOnBoth) {
    Boot();
    PortOut(0xA1, 0x00); // every line of the second open
    platform::RaiseIrq(11);
    PortIn(0x80);
    EXPECT_EQ(PortIn(0xA1) & 0x08, 0x08);
    EXPECT_EQ(InService(0xA0), 0x00);
    EXPECT_EQ(InService(0x20), 0x00);
}

using FirstController = MachineTest;

// Nested: line 5 in service, then line 3 above it; a non-specific EOI ends
// the line of the highest priority in service, 3, and leaves 5.
TEST_F(FirstController, ANonSpecificEoiEndsTheHighestPriorityLineInService) {
    Boot();
    g_calls = 0;
    Install(0x0D, SlaveHandlerWithoutEoi);
    Install(0x0B, SlaveHandlerWithoutEoi);
    PortOut(0x21, PortIn(0x21) & ~0x28);
    platform::RaiseIrq(5);
    PortIn(0x80);
    platform::RaiseIrq(3);
    PortIn(0x80);
    ASSERT_EQ(g_calls, 2);
    ASSERT_EQ(InService(0x20) & 0x28, 0x28);
    PortOut(0x20, 0x20);
    EXPECT_EQ(InService(0x20) & 0x28, 0x20);
    PortOut(0x20, 0x20);
    EXPECT_EQ(InService(0x20) & 0x28, 0x00);
}

// ICW1 starts the initialisation afresh: the mask is cleared, whatever it was.
TEST_F(FirstController, Icw1ClearsTheMask) {
    for (const uint16_t command_port : {0x20, 0xA0}) {
        SCOPED_TRACE(command_port);
        Boot();
        DisableInterrupts();
        const uint16_t data_port = command_port + 1;
        PortOut(data_port, 0xFF);
        ASSERT_EQ(PortIn(data_port), 0xFF);
        PortOut(command_port, 0x11); // ICW1: cascaded, ICW4 follows
        EXPECT_EQ(PortIn(data_port), 0x00);
        PortOut(data_port, command_port == 0x20 ? 0x08 : 0x70); // ICW2: the BIOS's vectors
        PortOut(data_port, command_port == 0x20 ? 0x04 : 0x02); // ICW3: the cascade
        PortOut(data_port, 0x01);                               // ICW4: 8086 mode
        PortOut(data_port, 0xFF);
        EXPECT_EQ(PortIn(data_port), 0xFF) << "the mask is written again after the ICWs";
        EnableInterrupts();
    }
}

} // namespace
} // namespace platform_test
