// SPDX-License-Identifier: MIT
// The live preview's watcher: a save of a watched file counts, however the
// editor saves it (written in place, or a new file renamed over it); a file
// beside it that is not watched does not; nothing is reported twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/temporary_folder.h"
#include "host/source/file_watcher.h"
#include "host/source/source_issue.h"

namespace {

namespace fs = std::filesystem;

class Watcher : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = temporary_.path();
        fs::create_directories(folder_ / "texts");
        Write("texts/a.txt", "a");
        Write("texts/b.txt", "b");
        Write("manifest.toml", "m");
        std::string error;
        ASSERT_TRUE(watcher_.Watch({(folder_ / "manifest.toml").string(), (folder_ / "texts/a.txt").string()}, &error))
            << error;
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

    commontest::TemporaryFolder temporary_;
    fs::path folder_;
    host::source::FileWatcher watcher_;
};

TEST_F(Watcher, AFileWrittenInPlaceCountsOnce) {
    EXPECT_FALSE(watcher_.TakeChanges());
    Write("texts/a.txt", "changed");
    EXPECT_TRUE(watcher_.TakeChanges());
    EXPECT_FALSE(watcher_.TakeChanges());
}

TEST_F(Watcher, ANewFileRenamedOverAWatchedOneCounts) {
    Write("texts/.a.txt.swp", "new");
    EXPECT_FALSE(watcher_.TakeChanges()) << "a file nobody watches";
    fs::rename(folder_ / "texts/.a.txt.swp", folder_ / "texts/a.txt");
    EXPECT_TRUE(watcher_.TakeChanges());
}

TEST_F(Watcher, TheManifestCountsAFileBesideItDoesNot) {
    Write("texts/b.txt", "changed");
    EXPECT_FALSE(watcher_.TakeChanges());
    Write("manifest.toml", "changed");
    EXPECT_TRUE(watcher_.TakeChanges(10));
}

TEST_F(Watcher, ARemovedFileCounts) {
    fs::remove(folder_ / "texts/a.txt");
    EXPECT_TRUE(watcher_.TakeChanges());
}

TEST(SourceIssue, AManifestThatCannotBeReadKeepsItselfWatchedAndSaysWhy) {
    const commontest::TemporaryFolder folder;
    host::source::SourceIssue issue(folder.File("no-such-manifest.toml"));
    EXPECT_FALSE(issue.Pack());
    EXPECT_NE(issue.error().find("cannot read the manifest"), std::string::npos) << issue.error();
    ASSERT_EQ(issue.files().size(), 1u);
    EXPECT_TRUE(issue.container().empty());
}

} // namespace
