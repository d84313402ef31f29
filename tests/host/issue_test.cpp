// SPDX-License-Identifier: MIT
// --issue and the installed demo issue: which container the program reads
// when the folder it runs in has none of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "host/headless/headless_host.h"
#include "host/program_lookup.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

namespace {

// Builds a throwaway tree with an empty run folder, here, and an install prefix whose bin plays
// the executable's folder, then asks host::LocateProgram which container it picks. The call takes
// the run folder, whether that folder was given explicitly, the executable's folder and,
// optionally, an issue path. Tests place containers with Write and check the directory,
// issue_file, note and error that come back. Two tests carry the result on into HostOptions: one
// looks at the file alias in the machine's configuration, the other runs a small DOS program
// against it.
class Issue : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "here");
        fs::create_directories(dir_ / "prefix" / "bin");
        here_ = (dir_ / "here").string();
        bin_ = (dir_ / "prefix" / "bin").string();
    }
    // Parent folders are made first because an ofstream does not create them. The stream is a
    // temporary, so the file is closed and complete before the next statement looks for it.
    void Write(const fs::path& path, const char* text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    commontest::TemporaryFolder folder_;
    // Must stay below folder_: members are initialised in order of declaration, and this one reads
    // folder_.path().
    const fs::path dir_ = folder_.path();
    std::string here_, bin_;
};

TEST_F(Issue, BadIssueFilesAreRefusedByName) {
    struct Case {
        const char* name;
        bool make_folder;
        const char* message;
    };
    for (const Case& c :
         {Case{"missing.exe", false, "does not exist"}, Case{"a-folder", true, "is not a regular file"}}) {
        // missing.exe is left uncreated so the lookup meets nothing at all, while a-folder exists
        // but is no file. The two have different messages.
        if (c.make_folder) fs::create_directories(dir_ / c.name);
        host::ProgramLookup lookup = host::LocateProgram(here_, false, bin_, (dir_ / c.name).string());
        EXPECT_NE(lookup.error.find(c.name), std::string::npos) << lookup.error;
        EXPECT_NE(lookup.error.find(c.message), std::string::npos) << lookup.error;
        EXPECT_EQ(lookup.issue_file, "");
    }
}

TEST_F(Issue, AnIssueFileOfAnyNameIsTheProgramsNubroExe) {
    Write(dir_ / "elsewhere" / "my issue.bin", "the container");
    Write(dir_ / "here" / "NUBRO.EXE", "the folder's own"); // --issue wins over it
    host::ProgramLookup lookup = host::LocateProgram(here_, true, bin_, (dir_ / "elsewhere" / "my issue.bin").string());
    ASSERT_EQ(lookup.error, "");
    EXPECT_EQ(lookup.note, "");
    EXPECT_EQ(lookup.directory, here_);
    // An absolute path keeps naming the same file even if the current folder changes before the
    // program opens it.
    EXPECT_TRUE(fs::path(lookup.issue_file).is_absolute());
    host::HostOptions options;
    options.directory = lookup.directory;
    options.issue_file = lookup.issue_file;
    platform::Config config = options.MachineConfig();
    // The alias ties the DOS name to the host path, so the file keeps its own name and place.
    ASSERT_EQ(config.file_aliases.size(), 1u);
    EXPECT_EQ(config.file_aliases[0].dos_name, "NUBRO.EXE");
    EXPECT_TRUE(fs::equivalent(config.file_aliases[0].host_path, dir_ / "elsewhere" / "my issue.bin"));
}

TEST_F(Issue, TheInstalledDemoIsReadOnlyWhereThereIsNoContainerAndNoDir) {
    // The demo sits relative to the executable: from prefix/bin, one level up and down into
    // share/nubro.
    const fs::path demo = dir_ / "prefix" / "share" / "nubro" / "NUBRO.EXE";
    Write(demo, "the demo");
    EXPECT_TRUE(fs::equivalent(host::InstalledDemoIssue(bin_), demo));

    host::ProgramLookup none = host::LocateProgram(here_, false, bin_);
    EXPECT_EQ(none.directory, here_);
    // equivalent compares the files themselves, so another spelling of the same path passes too.
    EXPECT_TRUE(fs::equivalent(none.issue_file, demo));
    EXPECT_NE(none.note.find("reading the demo issue " + none.issue_file), std::string::npos) << none.note;
    EXPECT_EQ(none.note.find('\n'), std::string::npos) << "the note is one line";

    // The folder still has no container and the demo is still installed; only the explicit-folder
    // flag differs from the call above.
    host::ProgramLookup given_dir = host::LocateProgram(here_, true, bin_);
    EXPECT_EQ(given_dir.issue_file, "") << "--dir keeps the program's own missing-container message";
    EXPECT_EQ(given_dir.note.find("demo"), std::string::npos) << given_dir.note;

    // DOS names know no case: a nubro.exe of the folder is its container.
    Write(dir_ / "here" / "nubro.exe", "the folder's own");
    // Same arguments as the first call, with the demo still in place, so the empty issue_file is
    // due to the new file alone.
    host::ProgramLookup own = host::LocateProgram(here_, false, bin_);
    EXPECT_EQ(own.issue_file, "");
    EXPECT_EQ(own.note, "");
}

TEST_F(Issue, WithoutAnInstalledDemoThereIsNone) {
    EXPECT_EQ(host::InstalledDemoIssue(bin_), "");
    EXPECT_EQ(host::InstalledDemoIssue(""), "");
    fs::create_directories(dir_ / "prefix" / "share" / "nubro" / "NUBRO.EXE"); // a folder is no issue
    EXPECT_EQ(host::InstalledDemoIssue(bin_), "");
    EXPECT_EQ(host::LocateProgram(here_, false, bin_).issue_file, "");
}

// A program that opens NUBRO.EXE and prints its first eight bytes.
void PrintContainerStart() {
    // The lower-case name has to match an alias spelled NUBRO.EXE. With carry clear, value is the
    // handle used by the read and the close.
    DosResult open = DosOpen("nubro.exe", 0);
    if (open.carry) {
        DosPrint("no container$");
        DosExit(1);
    }
    char text[16] = {};
    DosRead(open.value, text, 8);
    // DOS printing stops at a dollar sign. The read fills at most bytes 0 to 7, so the mark at 8
    // and its terminator at 9 fit the 16-byte buffer.
    std::strcpy(text + 8, "$");
    DosPrint(text);
    DosClose(open.value);
    DosExit(0);
}

TEST_F(Issue, TheProgramOpensTheIssueFileAsNubroExe) {
    Write(dir_ / "elsewhere" / "other.dat", "CONTENTS and more");
    host::ProgramLookup lookup = host::LocateProgram(here_, false, bin_, (dir_ / "elsewhere" / "other.dat").string());
    ASSERT_EQ(lookup.error, "");
    host::HostOptions options;
    options.headless = true;
    options.directory = lookup.directory;
    options.issue_file = lookup.issue_file;
    options.trace_file = (dir_ / "trace.jsonl").string();
    EXPECT_EQ(host::RunHeadless(options, PrintContainerStart), 0);
    std::string trace = files::Contents((dir_ / "trace.jsonl").string());
    // The quote straight after CONTENTS shows that eight bytes were printed and no more, although
    // the file goes on with " and more".
    EXPECT_NE(trace.find("\"ev\":\"print\",\"text\":\"CONTENTS\"}"), std::string::npos) << trace;
    EXPECT_FALSE(fs::exists(dir_ / "here" / "NUBRO.EXE")) << "the issue was copied";
}

} // namespace
