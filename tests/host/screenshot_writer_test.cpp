// SPDX-License-Identifier: MIT
// The headless host's screenshot files written on their own thread: every
// file taken is on the disk, whole, once Finish returns, however many were
// waiting; a file that cannot be written is said and fails Finish without
// keeping the others from being written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "host/headless/screenshot_writer.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotWriterTest : public ::testing::Test {
protected:
    static std::vector<uint8_t> Bytes(int n) {
        std::vector<uint8_t> bytes(100'000 + n);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + n);
        return bytes;
    }
    commontest::TemporaryFolder folder_;
    const fs::path dir_ = folder_.path();
};

TEST_F(ScreenshotWriterTest, EveryFileTakenIsWholeOnceFinished) {
    constexpr int kFiles = 3 * static_cast<int>(host::ScreenshotWriter::kMostWaiting);
    host::ScreenshotWriter writer;
    for (int i = 0; i < kFiles; ++i) writer.Write((dir_ / (std::to_string(i) + ".png")).string(), Bytes(i));
    EXPECT_TRUE(writer.Finish());
    // Written out, not yet named: nothing is in the folder before Commit.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
    EXPECT_TRUE(writer.Commit());
    for (int i = 0; i < kFiles; ++i) {
        const std::vector<uint8_t> expected = Bytes(i);
        EXPECT_EQ(files::Contents((dir_ / (std::to_string(i) + ".png")).string()),
                  std::string(expected.begin(), expected.end()))
            << "file " << i;
    }
    // Nothing but the files: no temporary is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), kFiles);
}

TEST_F(ScreenshotWriterTest, AFileThatCannotBeWrittenIsSaidAndFailsFinishAlone) {
    const std::string gone = (dir_ / "gone" / "b.png").string();
    ::testing::internal::CaptureStderr();
    bool finished;
    {
        host::ScreenshotWriter writer;
        writer.Write((dir_ / "a.png").string(), Bytes(1));
        writer.Write(gone, Bytes(2));
        writer.Write((dir_ / "c.png").string(), Bytes(3));
        finished = writer.Finish();
        EXPECT_TRUE(writer.Commit());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(finished);
    EXPECT_NE(said.find(gone), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(dir_ / "a.png"));
    EXPECT_TRUE(fs::exists(dir_ / "c.png"));
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

TEST_F(ScreenshotWriterTest, AbandonedFilesLeaveNothing) {
    {
        host::ScreenshotWriter writer;
        writer.Write((dir_ / "a.png").string(), Bytes(1));
        EXPECT_TRUE(writer.Finish());
        writer.Abandon();
        host::ScreenshotWriter dropped;
        dropped.Write((dir_ / "b.png").string(), Bytes(2));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

} // namespace
