// SPDX-License-Identifier: MIT
// The display snapshot's change count: it grows at a retrace exactly when
// something the renderer reads changed, blink phases included.
#include "harness/machine_test.h"
#include "pc/display.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;
namespace {

// Lets count retraces pass.
void Retraces(int count) {
    for (int i = 0; i < count; ++i) {
        // Bit 3 is set during vertical retrace. Waiting first for it to clear skips a retrace
        // already under way, so each pass ends at the start of a new one.
        while (PortIn(0x3DA) & 0x08) {}
        while (!(PortIn(0x3DA) & 0x08)) {}
    }
}

uint64_t Count() { return platform::CurrentDisplay().change_count; }

class DisplayChange : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        Boot();
        BiosSetCursorShape(0x20, 0x00); // no blinking cursor
        // Lets the changes made by booting and by hiding the cursor be counted before a test takes
        // its starting value.
        Retraces(2);
    }
};

TEST_F(DisplayChange, StillDisplayKeepsItsCount) {
    const uint64_t before = Count();
    Retraces(40);
    EXPECT_EQ(Count(), before);
}

TEST_F(DisplayChange, EachKindOfChangeCountsOnceAtTheNextRetrace) {
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"text", [] { RealPointer(0xB800, 0)[0] ^= 0x41; }},
        {"text outside the page", [] { RealPointer(0xB800, 0x7FFE)[0] ^= 0x01; }},
        {"dac",
         [] {
             // Port 3C8h selects colour 5; the three writes to 3C9h are its red, green and blue.
             PortOut(0x3C8, 5);
             PortOut(0x3C9, 63);
             PortOut(0x3C9, 0);
             PortOut(0x3C9, 0);
         }},
        {"crtc",
         [] {
             // Register 0Dh is the low byte of the display's start address.
             PortOut(0x3D4, 0x0D);
             PortOut(0x3D5, 0x50);
         }},
    };
    for (const Case& c : cases) {
        const uint64_t before = Count();
        c.change();
        EXPECT_EQ(Count(), before) << c.what << ": counted before the retrace";
        Retraces(1);
        EXPECT_EQ(Count(), before + 1) << c.what;
        Retraces(20);
        EXPECT_EQ(Count(), before + 1) << c.what << ": counted again without a change";
    }
}

TEST_F(DisplayChange, VisibleCursorCountsItsBlinkPhase) {
    BiosSetCursorShape(0x06, 0x07);
    // The new cursor shape is itself a change, so it is counted before the starting value is read.
    Retraces(1);
    const uint64_t before = Count();
    Retraces(32); // the cursor's phase turns every 8 frames
    // 32 frames / 8 = 4 turns of the phase, one count each.
    EXPECT_EQ(Count(), before + 4);
}

TEST_F(DisplayChange, BlinkingCellCountsTheCharacterPhase) {
    // Attribute 87h is 07h with bit 7, the blink bit, set.
    RealPointer(0xB800, 0)[1] = 0x87;
    Retraces(1);
    const uint64_t before = Count();
    Retraces(64); // the characters' phase turns every 16 frames
    // 64 / 16 = 4; the cursor is hidden by SetUp and adds nothing.
    EXPECT_EQ(Count(), before + 4);
}

} // namespace
} // namespace platform_test
