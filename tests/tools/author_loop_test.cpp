// SPDX-License-Identifier: MIT
// The author's loop on the packer's side: every fault of a run at once,
// one closing line for a good pack, modules that name where they would
// fit, the label-and-heading notes, and the starter issue of --new.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/temporary_folder.h"
#include "container/container.h"
#include "fixture.h"
#include "layout/layout.h"
#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-pack/starter.h"

namespace {

namespace fs = std::filesystem;
using commontest::TemporaryFolder;
using tools::fixture::ReadFile;
using tools::fixture::WriteFile;

// Result of one run of a tool. A status of -1 means that the program did not exit by itself, so it
// cannot be confused with an exit code, which is 0 to 255.
struct Outcome {
    int status = -1;
    std::string err;
};

// Runs a program of the build tree with its stderr kept (stdout is dropped).
Outcome RunTool(const std::string& arguments, const fs::path& scratch) {
    // Every call with the same scratch folder writes to this one file, and the shell empties it
    // first. The text is therefore read back before returning, and a later run cannot change an
    // earlier Outcome.
    const fs::path err = scratch / "stderr.txt";
    // The arguments start with the program's name, which lands right behind the build folder's
    // path. The shell splits the line, so callers put single quotes around their paths, and a path
    // must not contain one itself.
    const std::string command =
        std::string(NUBRO_BINARY_DIR) + "/" + arguments + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = ReadFile(err);
    return outcome;
}

// Splits at newlines. Blank lines inside the text are kept as empty strings, but a closing newline
// adds none: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines. The tests rely on
// this when they count messages.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1,
        // which ends the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The starter issue's files written into a folder; returns the manifest.
fs::path WriteStarter(const fs::path& folder) {
    for (const tools::pack::StarterFile& file : tools::pack::StarterIssue()) {
        // The starter's paths are relative and may lead into subfolders such as articles. Folders
        // that already exist are no error here.
        fs::create_directories((folder / file.path).parent_path());
        WriteFile(folder / file.path, file.bytes);
    }
    return folder / "manifest.toml";
}

TEST(PackFaults, ThreeFaultsThreeMessagesInOneRunAndNothingWritten) {
    TemporaryFolder folder;
    const fs::path manifest = WriteStarter(folder.path() / "issue");
    const fs::path issue = folder.path() / "issue";
    // Too long for its slot (63 rows), a brace that starts no mark, a picture that is not there.
    std::string long_text;
    // Each row ends in a newline, and the expected message counts 70 rows, so the last newline
    // must not count as a 71st.
    for (int i = 0; i < 70; ++i) long_text += "row " + std::to_string(i + 1) + "\n";
    WriteFile(issue / "articles/a3-1.txt", long_text);
    WriteFile(issue / "articles/section_b-2.txt", "A heading\n\nA brace { alone\n");
    fs::remove(issue / "pictures/gallery3.png");
    const fs::path output = folder.path() / "NUBRO.EXE";
    const Outcome outcome =
        RunTool("nubro-pack '" + manifest.string() + "' -o '" + output.string() + "'", folder.path());
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_FALSE(fs::exists(output));
    const std::vector<std::string> lines = Lines(outcome.err);
    // Stops the test here if the count is wrong, because the lines are indexed below. The picture
    // is expected first although it was removed last: the order is the packer's, not the order in
    // which the faults were made.
    ASSERT_EQ(lines.size(), 3u) << outcome.err;
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the message open.
    EXPECT_EQ(lines[0].rfind("nubro-pack: pictures.gallery[3] (pictures/gallery3.png): ", 0), 0u) << lines[0];
    EXPECT_EQ(
        lines[1].rfind("nubro-pack: articles.a3[1] (articles/a3-1.txt): the text has 70 rows; the slot holds 63", 0),
        0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("nubro-pack: articles.section_b[2] (articles/section_b-2.txt): line 3, column 9: ", 0), 0u)
        << lines[2];
    EXPECT_EQ(outcome.err.find("note:"), std::string::npos) << "notes only when the pack succeeds";
}

TEST(PackFaults, TheManifestsOwnFaultsAndTheSlotsComeTogether) {
    TemporaryFolder folder;
    const fs::path manifest = WriteStarter(folder.path() / "issue");
    // Appended at the end, the new table cannot take over keys that belong to the manifest's other
    // tables.
    WriteFile(manifest, ReadFile(manifest) + "\n[extras]\nposter = \"poster.png\"\n");
    // Column 2 is expected for the second character. The first takes two bytes in UTF-8, so a
    // column counted in bytes would come out as 3; the first character itself must pass without a
    // message.
    WriteFile(folder.path() / "issue/articles/a2-1.txt", "A heading\n\u00e9\u4e00\n");
    const fs::path output = folder.path() / "NUBRO.EXE";
    const Outcome outcome =
        RunTool("nubro-pack '" + manifest.string() + "' -o '" + output.string() + "'", folder.path());
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), 2u) << outcome.err;
    // The unknown table must not keep the packer from going on to the articles, whose fault
    // follows as the second line.
    EXPECT_EQ(lines[0], "nubro-pack: " + manifest.string() + ": unknown table [extras]");
    EXPECT_EQ(lines[1].rfind("nubro-pack: articles.a2[1] (articles/a2-1.txt): line 2, column 2: ", 0), 0u) << lines[1];
    EXPECT_FALSE(fs::exists(output));
}

TEST(PackFaults, AGoodPackEndsWithOneLine) {
    TemporaryFolder folder;
    const fs::path manifest = WriteStarter(folder.path() / "issue");
    const fs::path output = folder.path() / "NUBRO.EXE";
    const Outcome outcome =
        RunTool("nubro-pack '" + manifest.string() + "' -o '" + output.string() + "'", folder.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "nubro-pack: wrote " + output.string() + ": 4770422 bytes, 86 slots filled and the built-in program");
    EXPECT_EQ(fs::file_size(output), 4'770'422u);
    // The placeholders' blank rows: three notes, then one line for the rest.
    ASSERT_EQ(lines.size(), 5u) << outcome.err;
    // Five lines in all: three single notes at 0 to 2, this summary at 3 and the closing line at
    // 4.
    EXPECT_NE(lines[3].find("57 more texts were filled up with blank rows the same way: articles.a1[2]"),
              std::string::npos)
        << lines[3];
}

// One module and the slot it is too large for. The last field is a part of the expected message,
// not the whole of it.
struct FitCase {
    const char* slot;
    uint32_t sample_bytes;
    size_t trailing_zeros; // after the module's own length, in the file
    const char* says;
};
class ModuleFit : public ::testing::TestWithParam<FitCase> {};
// GoogleTest finds this function by the argument's type and uses it to show the parameter; without
// it the struct would be printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.slot << " " << c.sample_bytes; }

TEST_P(ModuleFit, AModuleTooLargeNamesTheSlotsItWouldFit) {
    const tools::layout::Slot* slot = tools::layout::Find("modules", GetParam().slot);
    ASSERT_NE(slot, nullptr);
    // The zeros are built with an explicit count, so they are real bytes of the string and add to
    // its size.
    const std::string module = tools::fixture::MakeModule("M.K.", 1, GetParam().sample_bytes, 7) +
                               std::string(GetParam().trailing_zeros, '\0');
    try {
        // This call has to throw. Returning at all reaches FAIL, and an exception of another type
        // is not caught here and fails the test too.
        tools::pack::ConvertSlot(*slot, "big.mod", module, {});
        FAIL() << "a module of " << module.size() << " bytes packed into " << slot->Name();
    } catch (const tools::Error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// Samples and zeros together decide the fit. In the second case 120,000 bytes alone are below
// song2's 127,840, but with 80,000 zeros they pass song4's 195,912 as well, leaving only song1
// with 208,336. In the third, 230,000 exceed even that.
INSTANTIATE_TEST_SUITE_P(Sizes, ModuleFit,
                         ::testing::Values(FitCase{"song3", 120'000, 0,
                                                   "; it would fit modules.song1 (208336 bytes), modules.song2 (127840 "
                                                   "bytes), modules.song4 (195912 bytes)"},
                                           FitCase{"song2", 120'000, 80'000,
                                                   "; it would fit modules.song1 (208336 bytes)"},
                                           FitCase{"song1", 130'000, 100'000, "; no module slot holds it"}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, for example song2_120000_bytes_80000_zeros.
                             return std::string(info.param.slot) + "_" + std::to_string(info.param.sample_bytes) +
                                    "_bytes_" + std::to_string(info.param.trailing_zeros) + "_zeros";
                         });

TEST(LabelNotes, AnItemLabelAndItsArticlesHeadingThatDifferAreNamed) {
    TemporaryFolder folder;
    const fs::path manifest = WriteStarter(folder.path() / "issue");
    std::vector<std::string> notes;
    // The untouched starter is the baseline: it may give other notes, such as those on blank rows,
    // but none about labels. The one found later therefore comes from the edit below.
    tools::pack::BuildContainer(tools::pack::ReadManifest(manifest), &notes);
    for (const std::string& note : notes) EXPECT_EQ(note.find(" says "), std::string::npos) << note;

    std::string menu = ReadFile(folder.path() / "issue/menus/a1.txt");
    const size_t at = menu.find("Article a1-2");
    ASSERT_NE(at, std::string::npos);
    // Both labels are 12 characters long, so the rest of the menu's row stays in its columns. Only
    // the menu changes; the article keeps its heading, which makes the two differ.
    menu.replace(at, 12, "Second story");
    WriteFile(folder.path() / "issue/menus/a1.txt", menu);
    // The vector is used again, so it is emptied to keep the first build's notes out of the count.
    notes.clear();
    tools::pack::BuildContainer(tools::pack::ReadManifest(manifest), &notes);
    std::vector<std::string> label_notes;
    for (const std::string& note : notes)
        if (note.find(" says ") != std::string::npos) label_notes.push_back(note);
    ASSERT_EQ(label_notes.size(), 1u);
    EXPECT_EQ(label_notes[0],
              "articles.a1[2] (articles/a1-2.txt): item 2 of menus.a1 says \"Second story\" and the "
              "article's first heading says \"Article a1-2\"; a reader expects the two to agree");
}

TEST(LabelNotes, TheDemoIssueHasNone) {
    std::vector<std::string> notes;
    tools::pack::BuildContainer(tools::pack::ReadManifest(NUBRO_BINARY_DIR "/magazine/issue.toml"), &notes);
    // Stricter than the test above: a note of any kind fails, not just one about labels, and each
    // is shown as its own failure.
    for (const std::string& note : notes) ADD_FAILURE() << note;
}

TEST(Starter, NewWritesAnIssueThatPacksAndReadsToTheClosingText) {
    TemporaryFolder folder;
    const fs::path issue = folder.path() / "mine";
    Outcome outcome = RunTool("nubro-pack --new '" + issue.string() + "'", folder.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("nubro --source " + (issue / "manifest.toml").string()), std::string::npos)
        << outcome.err;
    // Every text says what its slot is and how long it may be.
    EXPECT_NE(ReadFile(issue / "articles/section_d-3.txt").find("articles.section_d[3]"), std::string::npos);
    EXPECT_NE(ReadFile(issue / "articles/section_d-3.txt").find("up to 195 rows"), std::string::npos);
    EXPECT_NE(ReadFile(issue / "texts/intro.txt").find("up to 76 rows"), std::string::npos);
    // The demo's songs, byte for byte.
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "modules/song" + std::to_string(k) + ".mod";
        EXPECT_EQ(ReadFile(issue / name), ReadFile(fs::path(NUBRO_BINARY_DIR) / "magazine" / name)) << name;
    }
    // Read headless from its sources, straight to the closing text, which
    // scrolls to its end: the visit ends with status 0.
    const fs::path trace = folder.path() / "trace.jsonl";
    outcome = RunTool("nubro --headless --source '" + (issue / "manifest.toml").string() +
                          "' --open closing --until 60 --trace '" + trace.string() + "'",
                      folder.path());
    // A visit that --until cuts off ends with status 3, so 0 shows that the closing text finished
    // within the 60 seconds.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string traced = ReadFile(trace);
    // The trace is searched as plain text, so the order of the keys and the lack of spaces between
    // them have to match what the host writes.
    EXPECT_NE(traced.find("\"ev\":\"seek\",\"handle\":5,\"offset\":" + std::to_string(kClosingTextOffset)),
              std::string::npos);
    EXPECT_NE(traced.find("\"ev\":\"exit\",\"code\":0"), std::string::npos);
}

TEST(Starter, NewLeavesAnExistingIssueAsItWas) {
    TemporaryFolder folder;
    const fs::path issue = folder.path() / "mine";
    fs::create_directories(issue);
    // A manifest alone is enough to make the folder count as an existing issue. Its content is
    // unlike the starter's, so overwriting it would show.
    WriteFile(issue / "manifest.toml", "# mine\n");
    const Outcome outcome = RunTool("nubro-pack --new '" + issue.string() + "'", folder.path());
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("manifest.toml already exists; nothing was written. A starter issue goes into a new "
                               "folder"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadFile(issue / "manifest.toml"), "# mine\n");
    // The manifest's text alone would not reveal files added beside it; a missing articles folder
    // shows that the refusal came before the starter's articles were written.
    EXPECT_FALSE(fs::exists(issue / "articles"));
}

} // namespace
