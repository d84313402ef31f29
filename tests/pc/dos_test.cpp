// SPDX-License-Identifier: MIT
// DOS file and memory services, print and exit.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "harness/machine_test.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace platform_test {

using harness::MachineTest;
namespace {

using DosFiles = MachineTest;

// Exercises the DOS services as a program calls them, on a machine booted after its files and
// configuration are in place. File calls return a carry flag and a value that is either the result
// or an error code. The memory tests first shrink the program's own block, because at the start it
// leaves nothing free, and then follow blocks by their segment numbers. The last group checks the
// program prefix and layout, how a run ends, and which configurations are accepted.
TEST_F(DosFiles, MissingFileIsFileNotFound) {
    Boot();
    DosResult result = DosOpen("NUBRO.EXE", 0);
    EXPECT_TRUE(result.carry);
    EXPECT_EQ(result.value, kDosFileNotFound);
}

TEST_F(DosFiles, NamesThatLeaveTheDirectoryAreRefused) {
    // The file exists, so the refusals below do not come from an empty directory.
    WriteFile("DATA.BIN", "x");
    Boot();
    for (const char* name : {"../DATA.BIN", "..", "SUB/DATA.BIN", "SUB\\DATA.BIN", "C:DATA.BIN", "/etc/passwd", ""}) {
        DosResult result = DosOpen(name, 0);
        EXPECT_TRUE(result.carry) << name;
        EXPECT_NE(result.value, 0) << name;
    }
}

TEST_F(DosFiles, OpenIgnoresCaseAndRefusesWriting) {
    WriteFile("nubro.exe", "abc");
    Boot();
    DosResult opened = DosOpen("NUBRO.EXE", 0);
    ASSERT_FALSE(opened.carry);
    // Handles 0 to 4 belong to DOS's standard devices, so a program's first file gets 5 or above.
    EXPECT_GE(opened.value, 5);
    DosResult writing = DosOpen("NUBRO.EXE", 2);
    EXPECT_TRUE(writing.carry);
    EXPECT_EQ(writing.value, kDosAccessDenied);
}

TEST_F(DosFiles, ShortReadAtTheEndLeavesTheRestOfTheDestination) {
    WriteFile("F.BIN", "0123456789");
    Boot();
    uint16_t handle = DosOpen("F.BIN", 0).value;
    // Origin 0 counts from the start of the file: 6 of the 10 bytes are skipped and 4 remain for
    // an 8-byte read.
    DosResult seek = DosSeek(handle, 0, 6);
    EXPECT_FALSE(seek.carry);
    EXPECT_EQ(seek.value, 6);
    char buffer[8];
    // The filler shows which bytes the short read left alone.
    std::memset(buffer, '#', sizeof buffer);
    DosResult read = DosRead(handle, buffer, sizeof buffer);
    EXPECT_FALSE(read.carry);
    EXPECT_EQ(read.value, 4);
    EXPECT_EQ(std::string(buffer, 8), "6789####");
    // The pointer moved by what was read, not by what was asked for.
    EXPECT_EQ(DosSeek(handle, 1, 0).value, 10);
    read = DosRead(handle, buffer, sizeof buffer);
    EXPECT_FALSE(read.carry);
    // Reading at the end of the file succeeds with a count of zero; it is not an error.
    EXPECT_EQ(read.value, 0);
    // Beyond the end: allowed, reads nothing.
    EXPECT_FALSE(DosSeek(handle, 0, 100000).carry);
    EXPECT_EQ(DosRead(handle, buffer, 1).value, 0);
    EXPECT_FALSE(DosClose(handle).carry);
}

// Only a regular file is opened: a FIFO, a folder or a device in the
// directory is refused at once (a FIFO's open would wait for a writer that
// never comes).
TEST_F(DosFiles, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    const std::filesystem::path dir = machine_.OwnDirectory();
    ASSERT_EQ(mkfifo((dir / "NUBRO.EXE").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "SUB.DAT");
    Boot();
    for (const char* name : {"NUBRO.EXE", "nubro.exe", "SUB.DAT"}) {
        DosResult result = DosOpen(name, 0);
        EXPECT_TRUE(result.carry) << name;
        EXPECT_EQ(result.value, kDosAccessDenied) << name;
    }
}

TEST_F(DosFiles, ClosedAndUnknownHandlesAreInvalid) {
    WriteFile("F.BIN", "0123456789");
    Boot();
    uint16_t handle = DosOpen("F.BIN", 0).value;
    ASSERT_FALSE(DosClose(handle).carry);
    char byte;
    // Covers a handle just closed, both ends of the standard range 0-4, the last handle number 19
    // while it is not open, the first number past it, and the largest 16-bit value.
    for (uint16_t bad : {handle, uint16_t{0}, uint16_t{4}, uint16_t{19}, uint16_t{20}, uint16_t{0xFFFF}}) {
        DosResult read = DosRead(bad, &byte, 1);
        EXPECT_TRUE(read.carry) << bad;
        EXPECT_EQ(read.value, kDosInvalidHandle) << bad;
        EXPECT_EQ(DosClose(bad).value, kDosInvalidHandle) << bad;
        EXPECT_EQ(DosSeek(bad, 0, 0).value, kDosInvalidHandle) << bad;
    }
}

TEST_F(DosFiles, HandlesRunOut) {
    WriteFile("F.BIN", "x");
    Boot();
    int opened = 0;
    DosResult result{};
    // No handle is closed, so they add up. The limit of 40 keeps the loop finite even if no open
    // is refused.
    for (int i = 0; i < 40; ++i) {
        result = DosOpen("F.BIN", 0);
        if (result.carry) break;
        ++opened;
    }
    EXPECT_EQ(opened, 15); // handles 5-19
    EXPECT_EQ(result.value, kDosTooManyOpenFiles);
}

TEST_F(DosFiles, ReadsOfFullLengthAreWhole) {
    // 70,000 bytes is more than one read can ask for with a 16-bit count, so the file takes two
    // reads of 65,535 and 4,465 bytes.
    std::string data(70000, '\0');
    // As 7 is odd, the pattern repeats only every 256 bytes, so data shifted by less than that
    // would not match.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    WriteFile("BIG.BIN", data);
    Boot();
    uint16_t handle = DosOpen("BIG.BIN", 0).value;
    std::vector<uint8_t> buffer(65535);
    DosResult read = DosRead(handle, buffer.data(), 65535);
    EXPECT_EQ(read.value, 65535);
    EXPECT_EQ(std::memcmp(buffer.data(), data.data(), 65535), 0);
    read = DosRead(handle, buffer.data(), 65535);
    EXPECT_EQ(read.value, 70000 - 65535);
    // 12345h is 74,565, past the end of the 70,000-byte file, and the seek still gives the new
    // position.
    DosResult seek = DosSeek(handle, 0, 0x12345);
    EXPECT_EQ(seek.value, 0x2345); // the low word of the new position
}

using DosMemory = MachineTest;

// The size in 16-byte paragraphs from the prefix to the end of the stack, the top of the program.
// Shrinking the block to less would give away memory the stack uses.
uint16_t ProgramParagraphs() {
    const ProgramLayout& layout = Program();
    return static_cast<uint16_t>(layout.stack_segment - layout.psp_segment + layout.stack_size_bytes / 16);
}

TEST_F(DosMemory, AllocationFailsUntilTheProgramShrinks) {
    Boot();
    // Starts at a value other than the expected 0, so the test sees that the call wrote it.
    uint16_t largest = 0xFFFF;
    DosResult result = DosAllocate(1, &largest);
    EXPECT_TRUE(result.carry);
    EXPECT_EQ(result.value, kDosNotEnoughMemory);
    EXPECT_EQ(largest, 0);
    ASSERT_FALSE(DosResize(Program().psp_segment, ProgramParagraphs()).carry);
    result = DosAllocate(0x100);
    ASSERT_FALSE(result.carry);
    // The extra paragraph is the new block's header, which sits just before the segment returned.
    EXPECT_EQ(result.value, Program().psp_segment + ProgramParagraphs() + 1);
}

TEST_F(DosMemory, LargestFreeBlockFollowsTheMemorySize) {
    config_.memory_kb = 256;
    Boot();
    ASSERT_FALSE(DosResize(Program().psp_segment, ProgramParagraphs()).carry);
    uint16_t largest = 0;
    DosResult result = DosAllocate(0xFFFF, &largest);
    EXPECT_TRUE(result.carry);
    EXPECT_EQ(result.value, kDosNotEnoughMemory);
    uint16_t program_end = static_cast<uint16_t>(Program().psp_segment + ProgramParagraphs());
    // A kilobyte is 64 paragraphs, so 256 KB ends at segment 4000h; the 1 is the header of the
    // free block.
    EXPECT_EQ(largest, 256 * 64 - program_end - 1);
    // Exactly the largest block fits; one paragraph more does not.
    DosResult all = DosAllocate(largest);
    ASSERT_FALSE(all.carry);
    EXPECT_TRUE(DosAllocate(1).carry);
    ASSERT_FALSE(DosFree(all.value).carry);
    EXPECT_FALSE(DosAllocate(largest).carry);
}

TEST_F(DosMemory, FreedBlocksJoinAndAreReused) {
    Boot();
    ASSERT_FALSE(DosResize(Program().psp_segment, ProgramParagraphs()).carry);
    uint16_t a = DosAllocate(0x100).value;
    uint16_t b = DosAllocate(0x100).value;
    // This third block stays allocated, so the first two can join only with each other and not
    // with the free memory above.
    uint16_t c = DosAllocate(0x100).value;
    EXPECT_EQ(b, a + 0x101);
    EXPECT_EQ(c, b + 0x101);
    ASSERT_FALSE(DosFree(a).carry);
    ASSERT_FALSE(DosFree(b).carry);
    // The two freed neighbours make room for one block of their joined size.
    DosResult joined = DosAllocate(0x201);
    // 100h + 100h paragraphs, plus the second block's header, which is no longer needed, make
    // 201h.
    ASSERT_FALSE(joined.carry);
    EXPECT_EQ(joined.value, a);
    EXPECT_EQ(DosFree(b).value, kDosInvalidBlock); // no block starts there any more
    EXPECT_EQ(DosFree(0x1234).value, kDosInvalidBlock);
}

TEST_F(DosMemory, ResizeGrowsIntoFreeSpaceAndFailsBeyondIt) {
    Boot();
    ASSERT_FALSE(DosResize(Program().psp_segment, ProgramParagraphs()).carry);
    uint16_t a = DosAllocate(0x10).value;
    uint16_t b = DosAllocate(0x10).value;
    EXPECT_TRUE(DosResize(a, 0x11).carry); // b is in the way
    ASSERT_FALSE(DosFree(b).carry);
    // With the neighbour freed, the block can grow where it stands; its segment stays valid for
    // the calls that follow.
    EXPECT_FALSE(DosResize(a, 0x1000).carry);
    EXPECT_FALSE(DosResize(a, 0x08).carry);
    DosResult too_big = DosResize(a, 0xFFFF);
    EXPECT_TRUE(too_big.carry);
    EXPECT_EQ(too_big.value, kDosNotEnoughMemory);
}

TEST_F(DosMemory, DamagedArenaIsReported) {
    Boot();
    ASSERT_FALSE(DosResize(Program().psp_segment, ProgramParagraphs()).carry);
    uint16_t a = DosAllocate(0x10).value;
    *RealPointer(static_cast<uint16_t>(a - 1), 0) = 'X'; // the program overwrote the block's header
    // Both calls report the damaged header at a - 1, not a lack of memory or an invalid block.
    EXPECT_EQ(DosAllocate(1).value, kDosArenaDamaged);
    EXPECT_EQ(DosFree(a).value, kDosArenaDamaged);
}

using DosProgram = MachineTest;

TEST_F(DosProgram, CommandTailInThePrefix) {
    config_.command_tail = "nosb now";
    Boot();
    const uint8_t* prefix = RealPointer(Program().psp_segment, 0);
    // The count takes in the blank before the text, 1 + 8 = 9, but not the carriage return, which
    // follows at 81h + 9 = 8Ah.
    EXPECT_EQ(prefix[0x80], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(prefix + 0x81), 9), " nosb now");
    EXPECT_EQ(prefix[0x8A], 0x0D);
}

TEST_F(DosProgram, EmptyCommandTail) {
    Boot();
    const uint8_t* prefix = RealPointer(Program().psp_segment, 0);
    // With no tail there is no leading blank either: the count is 0 and the carriage return comes
    // first.
    EXPECT_EQ(prefix[0x80], 0);
    EXPECT_EQ(prefix[0x81], 0x0D);
}

TEST_F(DosProgram, LayoutFollowsThePrefixSegment) {
    // The prefix takes 10h paragraphs, so the image starts at 1010h. Its 41,586 bytes round up to
    // 2,600 paragraphs (A28h), which puts the stack at 1A38h.
    config_.psp_segment = 0x1000;
    Boot();
    const ProgramLayout& layout = Program();
    EXPECT_EQ(layout.psp_segment, 0x1000);
    EXPECT_GT(layout.data_segment, layout.psp_segment);
    EXPECT_GE(layout.data_size_bytes, 4096);
    EXPECT_EQ(layout.stack_size_bytes, 1536);
    // Image (41,586 bytes) ends below the stack; data ends inside the image.
    EXPECT_EQ(layout.stack_segment, 0x1000 + 0x10 + (41586 + 15) / 16);
    // Compared in bytes, segment times 16, because the data need not end on a paragraph boundary.
    EXPECT_LE(layout.data_segment * 16u + layout.data_size_bytes, (0x1000u + 0x10) * 16 + 41586);
}

void PrintAndExit() {
    DosPrint("Hello$ignored");
    DosExit(7);
}

TEST_F(DosProgram, PrintStopsAtDollarAndExitUnwinds) {
    Boot();
    // The code given to DosExit comes back as the result of Run.
    EXPECT_EQ(machine_.Run(PrintAndExit), 7);
    EXPECT_EQ(host_.console, "Hello");
}

void ReturnWithoutExit() {}

TEST_F(DosProgram, ReturningProgramEndsWithZero) {
    Boot();
    EXPECT_EQ(machine_.Run(ReturnWithoutExit), 0);
}

TEST(DosConfig, ProgramMustFit) {
    platform::Config config;
    // 32 KB is 32,768 bytes, less than the 41,586-byte image alone.
    config.memory_kb = 32;
    EXPECT_FALSE(platform::CheckConfig(config).empty());
    config.memory_kb = 640;
    EXPECT_TRUE(platform::CheckConfig(config).empty());
    // A day has 1800B0h ticks, so the last valid count is 1800AFh. The memory size is still the
    // accepted 640, which leaves the tick count as the reason for refusal.
    config.start_ticks = 0x1800B0;
    EXPECT_FALSE(platform::CheckConfig(config).empty());
}

} // namespace
} // namespace platform_test
