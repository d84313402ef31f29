// SPDX-License-Identifier: MIT
// The keyboard controller, typematic repeat and the BIOS keystroke queue.
#include <algorithm>

#include "harness/machine_test.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;
namespace {

void WaitNs(uint64_t ns) {
    uint64_t end = platform::NowNs() + ns;
    while (platform::NowNs() < end) PortIn(0x80);
}

std::vector<int> KeyBytes(const std::vector<std::string>& trace) {
    std::vector<int> bytes;
    for (const std::string& line : trace) {
        size_t at = line.find("\"ev\":\"key\",\"code\":");
        if (at != std::string::npos) bytes.push_back(std::stoi(line.substr(at + 18)));
    }
    return bytes;
}

int QueuedKeys() {
    int count = 0;
    while (BiosKeyAvailable()) {
        BiosReadKey();
        ++count;
    }
    return count;
}

using Keyboard = MachineTest;

// Reading port 60h empties the controller's output buffer, as on a real
// controller: the busy bit of 64h clears and the byte is the program's, not
// the BIOS's (interrupts held off meanwhile). The byte itself reads again
// and again.
TEST_F(Keyboard, ReadingPort60EmptiesTheOutputBufferAndKeepsTheByte) {
    Boot();
    DisableInterrupts();
    platform::KeyDown(0x1E, false);
    WaitNs(2'000'000);
    EXPECT_EQ(PortIn(0x64) & 0x01, 0x01);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PortIn(0x60), 0x1E);
    EXPECT_EQ(PortIn(0x64) & 0x01, 0) << "the read emptied the output buffer";
    EnableInterrupts();
    WaitNs(2'000'000);
    EXPECT_FALSE(BiosKeyAvailable()) << "the program took the byte before the BIOS";
    EXPECT_EQ(PortIn(0x60), 0x1E);
}

// A program that masks interrupt line 1 and polls the controller itself
// sees each byte once the one before it has been read: the press, then the
// release.
TEST_F(Keyboard, PollingWithLineOneMaskedSeesPressThenRelease) {
    Boot();
    PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) | 0x02));
    platform::KeyDown(0x1E, false);
    platform::At(platform::NowNs() + 50'000'000, [] { platform::KeyUp(0x1E, false); });
    std::vector<int> bytes;
    constexpr int kMaxPolls = 10'000'000;
    for (int polls = 0; polls < kMaxPolls && bytes.size() < 2; ++polls) {
        if (PortIn(0x64) & 0x01) {
            bytes.push_back(PortIn(0x60));
            EXPECT_EQ(PortIn(0x64) & 0x01, 0);
        }
    }
    EXPECT_EQ(bytes, (std::vector<int>{0x1E, 0x9E}));
    EXPECT_EQ(PortIn(0x60), 0x9E); // the last byte stays readable
    EXPECT_FALSE(BiosKeyAvailable());
}

TEST_F(Keyboard, MakeAndBreakStayReadableAtPort60) {
    Boot();
    platform::KeyDown(0x1E, false);
    WaitNs(2'000'000);
    EXPECT_EQ(PortIn(0x60), 0x1E);
    EXPECT_EQ(PortIn(0x64) & 0x01, 0); // the BIOS has taken it
    EXPECT_EQ(PortIn(0x60), 0x1E);     // and the byte stays readable
    ASSERT_TRUE(BiosKeyAvailable());
    EXPECT_EQ(BiosReadKey(), 0x1E61); // 'a'
    platform::KeyUp(0x1E, false);
    WaitNs(2'000'000);
    EXPECT_EQ(PortIn(0x60), 0x9E);
    EXPECT_FALSE(BiosKeyAvailable());
}

TEST_F(Keyboard, StatusBitWhileTheBiosHasNotReadTheByte) {
    Boot();
    DisableInterrupts();
    platform::KeyDown(0x01, false);
    WaitNs(2'000'000);
    EXPECT_EQ(PortIn(0x64) & 0x01, 0x01);
    EnableInterrupts();
    EXPECT_EQ(PortIn(0x64) & 0x01, 0x00);
    EXPECT_EQ(PortIn(0x60), 0x01);
    EXPECT_EQ(BiosReadKey(), 0x011B);
}

TEST_F(Keyboard, GreyKeysComeWithThePrefix) {
    host_.config.trace = true;
    Boot();
    platform::KeyDown(0x48, true);
    WaitNs(5'000'000);
    platform::KeyUp(0x48, true);
    WaitNs(5'000'000);
    EXPECT_EQ(KeyBytes(host_.trace), (std::vector<int>{0xE0, 0x48, 0xE0, 0xC8}));
    EXPECT_EQ(PortIn(0x60), 0xC8);
    EXPECT_EQ(BiosReadKey(), 0x4800); // function 00h gives the grey Up as the keypad's
    EXPECT_FALSE(BiosKeyAvailable());
}

TEST_F(Keyboard, TypematicRepeatsAfterHalfASecond) {
    host_.config.trace = true;
    Boot();
    platform::KeyDown(0x50, true);
    WaitNs(499'000'000);
    EXPECT_EQ(QueuedKeys(), 1);
    // Then about 10.9 a second (every 91.74 ms): 500, 592, 683, 775, 867, 959 ms.
    WaitNs(501'000'000);
    EXPECT_EQ(QueuedKeys(), 6);
    platform::KeyUp(0x50, true);
    WaitNs(1'000'000'000);
    EXPECT_EQ(QueuedKeys(), 0);
    std::vector<int> bytes = KeyBytes(host_.trace);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x50), 7);
    EXPECT_EQ(bytes.back(), 0xD0);
}

TEST_F(Keyboard, OnlyTheLastKeyPressedRepeats) {
    Boot();
    platform::KeyDown(0x1E, false);
    WaitNs(100'000'000);
    platform::KeyDown(0x1F, false);
    WaitNs(100'000'000);
    platform::KeyUp(0x1E, false); // the first key's release does not stop the second's repeat
    WaitNs(600'000'000);
    int a = 0, s = 0;
    while (BiosKeyAvailable()) {
        uint16_t key = BiosReadKey();
        if (key >> 8 == 0x1E) ++a;
        if (key >> 8 == 0x1F) ++s;
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(s, 1 + 1 + 2); // press, first repeat at 500 ms, then two more by 800 ms
}

TEST_F(Keyboard, QueueHoldsFifteenKeystrokes) {
    Boot();
    const uint8_t codes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                             0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25};
    for (uint8_t code : codes) {
        platform::KeyDown(code, false);
        WaitNs(10'000'000);
        platform::KeyUp(code, false);
        WaitNs(10'000'000);
    }
    std::vector<uint16_t> got;
    while (BiosKeyAvailable()) got.push_back(BiosReadKey());
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got.front(), 0x1071);   // 'q' first
    EXPECT_EQ(got.back() >> 8, 0x22); // the 15th key; the three after it were dropped
    // Once taken out, there is room again.
    platform::KeyDown(0x2C, false);
    WaitNs(10'000'000);
    EXPECT_EQ(BiosReadKey(), 0x2C7A);
}

TEST_F(Keyboard, ShiftChangesTheCharacter) {
    Boot();
    platform::KeyDown(0x2A, false);
    platform::KeyDown(0x1E, false);
    WaitNs(10'000'000);
    platform::KeyUp(0x1E, false);
    platform::KeyUp(0x2A, false);
    WaitNs(10'000'000);
    EXPECT_EQ(BiosReadKey(), 0x1E41); // 'A'
    EXPECT_FALSE(BiosKeyAvailable());
}

TEST_F(Keyboard, ReadKeyWaitsForTheKey) {
    Boot();
    platform::At(2'000'000'000, [] { platform::KeyDown(0x1C, false); });
    EXPECT_EQ(BiosReadKey(), 0x1C0D);
    EXPECT_GE(platform::NowNs(), 2'000'000'000u);
    EXPECT_LT(platform::NowNs(), 2'010'000'000u);
    // The ticks went on meanwhile.
    EXPECT_EQ(BiosTickCount(), 36u);
}

} // namespace
} // namespace platform_test
