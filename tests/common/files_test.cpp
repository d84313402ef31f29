// SPDX-License-Identifier: MIT
// The output writer, the input check and file identity, on the cases that
// destroyed files or hung before: device nodes, FIFOs, folders, failed
// writes, replaced modes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/device_nodes.h"
#include "common/files.h"
#include "common/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

// The reason in each row is the whole expected message, from the check and from the read alike. An
// empty reason means that the read succeeds and leaves the error empty.
TEST(InputFile, OnlyRegularFilesAreRead) {
    commontest::TemporaryFolder folder;
    folder.Write("plain", "bytes");
    // Nothing ever writes to this FIFO, so code that opened it for reading in the usual blocking
    // way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "sub");
    ASSERT_TRUE(commontest::MakeSocket(folder.File("socket")));
    // Without root the node is not made, so its row below expects the message for a missing file
    // instead.
    const bool root =
        commontest::MakeCharacterDevice(folder.File("null"), commontest::kMemoryMajor, commontest::kNullMinor);
    // The last row gives its length, 2, so that the NUL stays inside the string. Passed on as a C
    // string, the name would end at the NUL and reach the readable file "plain".
    const struct {
        std::string path;
        const char* reason; // empty: readable
    } cases[] = {
        {folder.File("plain"), ""},
        {folder.File("fifo"), "it is a FIFO (named pipe), not a file"},
        {folder.File("sub"), "it is a folder, not a file"},
        {folder.File("socket"), "it is a socket, not a file"},
        {folder.File("null"), root ? "it is a character device, not a file" : "No such file or directory"},
        {folder.File("missing"), "No such file or directory"},
        {"", "an empty file name"},
        {folder.File("plain") + std::string("\0x", 2), "a file name with a NUL character"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::CheckInputFile(c.path), c.reason) << c.path;
        std::string bytes, error;
        // The limit of 100 is far above the 5 bytes of "plain", so size plays no part in these
        // rows.
        EXPECT_EQ(files::ReadWholeFile(c.path, 100, &bytes, &error), std::string(c.reason).empty()) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    std::string bytes, error;
    // The limit is inclusive: 5 bytes pass with a limit of 5 and fail with a limit of 4.
    ASSERT_TRUE(files::ReadWholeFile(folder.File("plain"), 5, &bytes, &error));
    EXPECT_EQ(bytes, "bytes");
    EXPECT_FALSE(files::ReadWholeFile(folder.File("plain"), 4, &bytes, &error));
    EXPECT_EQ(error, "it is 5 bytes, more than the 4 it may have");
}

TEST(OutputFile, TargetsThatAreNotRegularFilesAreRefusedAndKept) {
    commontest::TemporaryFolder folder;
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "sub");
    ASSERT_TRUE(commontest::MakeSocket(folder.File("socket")));
    // The machine's own /dev/null and /dev/full stay out of reach: the
    // devices are made here, where only root may make them.
    const bool root =
        commontest::MakeCharacterDevice(folder.File("full"), commontest::kMemoryMajor, commontest::kFullMinor) &&
        commontest::MakeCharacterDevice(folder.File("null"), commontest::kMemoryMajor, commontest::kNullMinor);
    if (!root) std::cerr << "not root: the character devices are not made, and their cases are skipped\n";
    struct Case {
        std::string path;
        const char* message_part;
    };
    // Only a part of each message is compared here. The row for "no/such/folder.png" needs its
    // parent folders to be missing, and the last row would name the existing folder "sub" if the
    // NUL cut it short.
    std::vector<Case> cases = {
        {folder.File("socket"), "is a socket; an output must be a regular file"},
        {folder.File("fifo"), "is a FIFO (named pipe); an output must be a regular file"},
        {folder.File("sub"), "is a folder; an output must be a regular file"},
        {folder.File("no/such/folder.png"), "cannot write: No such file or directory"},
        {"", "an empty file name"},
        {folder.File("sub") + std::string("\0x", 2), "a file name with a NUL character"},
    };
    if (root) {
        cases.push_back({folder.File("full"), "is a character device; an output must be a regular file"});
        cases.push_back({folder.File("null"), "is a character device; an output must be a regular file"});
    }
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(files::WriteWholeFile(c.path, "data", &error)) << c.path;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << c.path << ": " << error;
    }
    if (root) {
        EXPECT_TRUE(fs::is_character_file(folder.path() / "full"));
        EXPECT_TRUE(fs::is_character_file(folder.path() / "null"));
    }
    // A refusal alone is not enough: a writer that renamed a finished file over the target would
    // leave a regular file where the node was. These checks show that each node kept its type.
    EXPECT_TRUE(fs::is_socket(folder.path() / "socket"));
    EXPECT_TRUE(fs::is_fifo(folder.path() / "fifo"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "sub"));
    // Socket, FIFO and folder make 3 entries, and the two devices make 5.
    EXPECT_EQ(folder.Count(), root ? 5u : 3u); // no temporary file left
}

TEST(OutputFile, ReplacesWholeAndKeepsTheMode) {
    commontest::TemporaryFolder folder;
    folder.Write("out", "old");
    // The mode is set to 0600 explicitly, since a new file put in place of the old one would
    // otherwise get the mode it was created with.
    fs::permissions(folder.path() / "out", fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    ASSERT_TRUE(files::WriteWholeFile(folder.File("out"), "new contents", &error)) << error;
    EXPECT_EQ(folder.Read("out"), "new contents");
    EXPECT_EQ(fs::status(folder.path() / "out").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(folder.Count(), 1u);
}

TEST(OutputFile, NamesOfTheLongestLegalLengthAreWrittenAndReplaced) {
    commontest::TemporaryFolder folder;
    // 255 bytes is the usual Linux limit for one name, so a temporary name derived from the
    // target's has little room. One that is 8 characters longer, for example, still fits at 247
    // (255) but not at 248 (256).
    for (size_t length : {247u, 248u, 255u}) {
        const std::string name(length, 'n');
        std::string error;
        ASSERT_TRUE(files::WriteWholeFile(folder.File(name), "first", &error)) << length << ": " << error;
        // The second write takes the other path, where the target already exists.
        ASSERT_TRUE(files::WriteWholeFile(folder.File(name), "second", &error)) << length << ": " << error;
        EXPECT_EQ(folder.Read(name), "second") << length;
    }
    EXPECT_EQ(folder.Count(), 3u); // no temporary file left
}

TEST(OutputFile, AnAbandonedOutputLeavesThePreviousFileAndNoTrace) {
    commontest::TemporaryFolder folder;
    folder.Write("out", "previous");
    {
        // The writer lives only in this block and is destroyed without a Commit, so the checks
        // after the block see what its destructor leaves behind.
        files::OutputFile out;
        std::string error;
        ASSERT_TRUE(out.Open(folder.File("out"), false, &error)) << error;
        out.Write("half of a new file");
        EXPECT_EQ(folder.Count(), 1u); // the temporary file has no name
    }
    EXPECT_EQ(folder.Read("out"), "previous");
    EXPECT_EQ(folder.Count(), 1u);
}

// The failure must show in Open, before the caller has produced any data.
TEST(OutputFile, AFolderThatCannotTakeFilesIsReportedAtOpen) {
    // /proc takes no new files, not even from root.
    files::OutputFile out;
    std::string error;
    EXPECT_FALSE(out.Open("/proc/nubro-test.wav", false, &error));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The system's reason after it is left open.
    EXPECT_EQ(error.rfind("/proc/nubro-test.wav: cannot write", 0), 0u) << error;
    EXPECT_FALSE(fs::exists("/proc/nubro-test.wav"));
}

TEST(OutputFile, AFullDiskIsAFailureAndLeavesNothing) {
    // Standard output on a full device: the write fails, and says so. The
    // device is the test's own, made where only root may make it.
    commontest::TemporaryFolder folder;
    if (!commontest::MakeCharacterDevice(folder.File("full"), commontest::kMemoryMajor, commontest::kFullMinor))
        GTEST_SKIP() << "not root: no device can be made for a full disk";
    // Keeps a second descriptor for the real standard output, from which it is restored after the
    // write.
    const int saved = dup(STDOUT_FILENO);
    FILE* full = std::fopen(folder.File("full").c_str(), "w");
    ASSERT_NE(full, nullptr);
    dup2(fileno(full), STDOUT_FILENO);
    files::OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open("-", true, &error));
    EXPECT_TRUE(out.ToStandardOutput());
    EXPECT_FALSE(out.Seekable());
    out.Write(std::string(200'000, 'x'));
    // The result is only stored here and checked once standard output is back, because the test
    // framework prints its failures there and they would be lost on the full device.
    const bool committed = out.Commit(&error);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(full);
    EXPECT_FALSE(committed);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

TEST(FileIdentity, LinksAndSpellingsOfOneFileAreTheSame) {
    commontest::TemporaryFolder folder;
    folder.Write("a", "x");
    fs::create_symlink(folder.path() / "a", folder.path() / "link");
    fs::create_directory(folder.path() / "sub");
    const auto a = files::IdentityOf(folder.File("a"));
    EXPECT_TRUE(files::SameFile(a, files::IdentityOf(folder.File("link"))));
    // The folder "sub" has to exist, since the system looks up each part of a path, even one that
    // ".." leaves again.
    EXPECT_TRUE(files::SameFile(a, files::IdentityOf(folder.File("sub/../a"))));
    // A second name of the file (a hard link, as a second mount or a volume
    // that knows no case also gives one) is the same file, by its inode.
    ASSERT_EQ(link(folder.File("a").c_str(), folder.File("hard").c_str()), 0);
    EXPECT_TRUE(files::SameFile(a, files::IdentityOf(folder.File("hard"))));
    // No "b" was made, so this compares an existing file with a missing one.
    EXPECT_FALSE(files::SameFile(a, files::IdentityOf(folder.File("b"))));
    // Files that do not exist yet compare by their resolved path.
    EXPECT_TRUE(files::SameFile(files::IdentityOf(folder.File("new")), files::IdentityOf(folder.File("sub/../new"))));
    // Two missing files have no inode to tell them apart, and must not count as the same for that
    // reason.
    EXPECT_FALSE(files::SameFile(files::IdentityOf(folder.File("new")), files::IdentityOf(folder.File("new2"))));
}

} // namespace
