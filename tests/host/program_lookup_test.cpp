// SPDX-License-Identifier: MIT
// Where the host looks for NUBRO.EXE before the machine boots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/temporary_folder.h"
#include "host/program_lookup.h"

namespace {

namespace fs = std::filesystem;

// Runs host::LocateProgram from inside a temporary folder, here, with here/build playing the
// executable's folder, and checks the directory it chooses and the note it gives the user. The "."
// passed in and the short paths in the notes depend on the process's current folder, so SetUp
// moves into here and TearDown moves back. What varies between tests is where a NUBRO.EXE lies and
// whether the folder counts as given by the user.
class ProgramLookup : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "here");
        fs::create_directories(root_ / "here" / "build");
        // Has to be read before the move below, or TearDown would have nowhere to return to.
        saved_ = fs::current_path();
        fs::current_path(root_ / "here");
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary tree
    // by the time folder_ goes.
    void TearDown() override { fs::current_path(saved_); }
    // A relative path lands in here, the current folder. Parent folders are not created, so build
    // must already exist.
    void Put(const fs::path& path) { std::ofstream(path) << "MZ"; }
    std::string Build() const { return (root_ / "here" / "build").string(); }

    commontest::TemporaryFolder folder_;
    const fs::path root_ = folder_.path();
    fs::path saved_;
};

TEST_F(ProgramLookup, CurrentFolderWithTheFileIsUsedSilently) {
    Put("nubro.exe"); // DOS names know no case
    host::ProgramLookup lookup = host::LocateProgram(".", false, Build());
    EXPECT_EQ(lookup.directory, ".");
    EXPECT_EQ(lookup.note, "");
}

TEST_F(ProgramLookup, WithoutDirTheOneBesideTheExecutableIsOpenedAndNamed) {
    Put(root_ / "here" / "build" / "NUBRO.EXE");
    host::ProgramLookup lookup = host::LocateProgram(".", false, Build());
    EXPECT_EQ(lookup.directory, Build());
    // The directory stays the full path, while the note shortens it to build/ relative to the
    // current folder.
    EXPECT_EQ(lookup.note, "no NUBRO.EXE in the current folder; opening build/NUBRO.EXE, the one beside this program");
}

TEST_F(ProgramLookup, AGivenDirIsKeptAndTheNoteSuggestsTheBuildFolder) {
    Put(root_ / "here" / "build" / "NUBRO.EXE");
    // Same files as in the test before; the flag alone turns opening the other folder into a mere
    // suggestion.
    host::ProgramLookup lookup = host::LocateProgram(".", true, Build());
    EXPECT_EQ(lookup.directory, ".");
    EXPECT_EQ(lookup.note, "no NUBRO.EXE in .; try --dir build");
}

TEST_F(ProgramLookup, NoFileAnywhereKeepsTheFolderAndSaysWhereToLook) {
    host::ProgramLookup lookup = host::LocateProgram(".", false, Build());
    EXPECT_EQ(lookup.directory, ".");
    EXPECT_EQ(lookup.note, "no NUBRO.EXE in .; give the issue's folder with --dir (the build packs one into build/)");
}

TEST_F(ProgramLookup, AFolderNamedLikeTheProgramDoesNotCount) {
    fs::create_directories("NUBRO.EXE");
    EXPECT_FALSE(host::HoldsProgram("."));
    // An empty executable folder leaves no second place to look in.
    host::ProgramLookup lookup = host::LocateProgram(".", false, "");
    EXPECT_NE(lookup.note, "");
}

TEST_F(ProgramLookup, AFolderOutsideTheCurrentOneIsShownWhole) {
    fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    host::ProgramLookup lookup = host::LocateProgram(elsewhere.string(), true, "");
    EXPECT_EQ(lookup.note, "no NUBRO.EXE in " + elsewhere.string() +
                               "; give the issue's folder with --dir (the build packs one into build/)");
}

TEST_F(ProgramLookup, ExecutableDirectoryIsTheTestProgramsFolder) {
    // The argument is not a real path, so the folder must be found by other means. It has to
    // contain host_tests, the test binary itself.
    std::string directory = host::ExecutableDirectory("ignored");
    ASSERT_FALSE(directory.empty());
    EXPECT_TRUE(fs::exists(fs::path(directory) / "host_tests"));
}

} // namespace
