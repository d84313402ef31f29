// SPDX-License-Identifier: MIT
// DOS file access on files held in memory gives what it gives on the same
// files in a directory.
#include <cstring>

#include "harness/machine_test.h"
#include "pc/memory_files.h"
#include "platform/dos.h"

namespace platform_test {

using harness::MachineTest;
namespace {

// What a fixed walk of DOS calls answers, as text, so that the two kinds of
// file can be compared whole.
std::string Walk() {
    std::string log;
    auto note = [&log](const char* what, const DosResult& result) {
        // The value is logged for failures too, so the comparison covers error codes as well as
        // success.
        log += std::string(what) + (result.carry ? " fail " : " ok ") + std::to_string(result.value) + "\n";
    };
    note("open missing", DosOpen("NONE.BIN", 0));
    note("open write", DosOpen("data.bin", 1));
    note("open path", DosOpen("../DATA.BIN", 0));
    DosResult opened = DosOpen("data.bin", 0);
    note("open other case", opened);
    const uint16_t handle = opened.value;
    char buffer[16];
    // The filler shows which bytes a read left alone: four bytes of the ten-digit file give "0123"
    // and then twelve '#'.
    std::memset(buffer, '#', sizeof buffer);
    DosResult read = DosRead(handle, buffer, 4);
    note("read", read);
    log += std::string(buffer, sizeof buffer) + "\n";
    note("seek end", DosSeek(handle, 2, 0));
    // 0xFFFFFFFD is -3 in 32 bits, counted from the current position. After the seek to the end of
    // ten bytes this lands on 7, so the next read gets "789" though it asks for 16.
    note("seek back", DosSeek(handle, 1, 0xFFFFFFFD));
    std::memset(buffer, '#', sizeof buffer);
    note("read tail", DosRead(handle, buffer, sizeof buffer));
    log += std::string(buffer, sizeof buffer) + "\n";
    // 70000 does not fit in 16 bits, so both halves of the offset matter.
    note("seek beyond", DosSeek(handle, 0, 70000));
    note("read beyond", DosRead(handle, buffer, 1));
    note("read none", DosRead(handle, buffer, 0));
    note("close", DosClose(handle));
    note("close again", DosClose(handle));
    note("read closed", DosRead(handle, buffer, 1));
    // This uses up the handles and closes none, so it has to come last and each walk needs its own
    // Boot.
    int opens = 0;
    while (!DosOpen("DATA.BIN", 0).carry) ++opens;
    log += "handles " + std::to_string(opens) + "\n";
    return log;
}

using MemoryFilesTest = MachineTest;

TEST_F(MemoryFilesTest, AnswersAsTheSameFilesInADirectoryDo) {
    const std::string bytes = "0123456789";
    WriteFile("DATA.BIN", bytes);
    host_.config.trace = true;
    Boot();
    const std::string from_directory = Walk();
    // Copied here because the trace is cleared before the second run.
    const std::vector<std::string> directory_trace = host_.trace;

    platform::MemoryFiles files;
    files.Add("DATA.BIN", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    config_.memory_files = &files;
    // With no usable directory, the second walk's data can only come from memory.
    config_.directory = "/nonexistent";
    host_.trace.clear();
    Boot();
    EXPECT_EQ(Walk(), from_directory);
    EXPECT_EQ(host_.trace, directory_trace);
    // Equal logs could also mean that both walks failed alike, so two known results are checked
    // outright.
    EXPECT_NE(from_directory.find("read ok 4\n0123####"), std::string::npos) << from_directory;
    EXPECT_NE(from_directory.find("read tail ok 3\n789#"), std::string::npos) << from_directory;
}

TEST_F(MemoryFilesTest, TheDirectoryIsNotLookedAtWhenMemoryFilesAreSet) {
    WriteFile("ONDISK.BIN", "x");
    platform::MemoryFiles files;
    // The set is empty but its pointer is not null, and that alone must hide the file on disk.
    config_.memory_files = &files;
    Boot();
    DosResult result = DosOpen("ONDISK.BIN", 0);
    EXPECT_TRUE(result.carry);
    EXPECT_EQ(result.value, kDosFileNotFound);
}

TEST(MemoryFiles, ExactNameFirstThenTheFirstThatMatchesWithoutCase) {
    platform::MemoryFiles files;
    // Added in the reverse of sorted order, as capitals sort before small letters, so a search in
    // order of adding would give 1 for "Nubro.Exe" instead of 3.
    files.Add("nubro.exe", {1});
    files.Add("NUBRO.exe", {2});
    files.Add("NUBRO.EXE", {3});
    ASSERT_NE(files.Find("NUBRO.EXE"), nullptr);
    EXPECT_EQ(files.Find("NUBRO.EXE")->at(0), 3);
    EXPECT_EQ(files.Find("nubro.exe")->at(0), 1);
    EXPECT_EQ(files.Find("Nubro.Exe")->at(0), 3); // "NUBRO.EXE" sorts first
    EXPECT_EQ(files.Find("NUBRO.EX"), nullptr);
    // Adding a name again replaces its contents: two bytes now, not one.
    files.Add("NUBRO.EXE", {4, 5});
    EXPECT_EQ(files.Find("NUBRO.EXE")->size(), 2u);
    files.Clear();
    EXPECT_EQ(files.Find("NUBRO.EXE"), nullptr);
}

} // namespace
} // namespace platform_test
