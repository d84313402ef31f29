// SPDX-License-Identifier: MIT
// The tools facing hostile input: manifest paths that leave the manifest's
// folder, inputs and outputs that are not regular files, pictures that
// declare huge sizes, modules whose samples need 32 bits, control
// characters in messages, and an unpack that fails half-way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "fixture.h"
#include "layout/layout.h"
#include "layout/module_check.h"
#include "music/mod_layout.h"
#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-unpack/unpack.h"

namespace fs = std::filesystem;

namespace {

using tools::fixture::MakeModule;
using tools::fixture::ReadFile;
using tools::fixture::WriteFile;

// Feeds the pack, unpack and render code input that must be refused, with a few accepted cases
// beside it to show that the rules are not too strict. The first group calls the libraries in
// process and compares the text of the error thrown; the second runs the built programs through
// the shell and checks exit status and standard error. Most manifest cases start from a small
// valid issue and swap one quoted path in its text with this helper, which replaces the first
// match and fails the test if there is none. Files live in temporary folders made by the test that
// uses them.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Turns the outcome of a pack into a string: the error's text, or "" when the pack succeeds, so a
// test expects "" for input that must be accepted. Only tools::Error is caught; another exception
// escapes and fails the test by itself.
std::string PackError(const fs::path& manifest, const fs::path& output) {
    try {
        tools::pack::PackIssue(manifest, output, false);
    } catch (const tools::Error& e) {
        return e.what();
    }
    return "";
}

// The cases differ in one path each and are built from the unchanged text, so no case carries over
// into the next.
TEST(ToolEdges, ManifestPathsStayInsideTheManifestsFolder) {
    commontest::TemporaryFolder folder;
    const fs::path issue = folder.path() / "issue";
    fs::create_directories(issue);
    const fs::path manifest = tools::fixture::WriteSmallIssue(issue);
    const std::string text = ReadFile(manifest);
    // The target really exists outside the issue's folder, so a refusal below comes from where the
    // path leads and not from a missing file.
    WriteFile(folder.path() / "outside.mod", MakeModule("M.K.", 2, 100, 2));
    fs::create_symlink(folder.path() / "outside.mod", issue / "link.mod");
    // A link to the parent folder: "up/outside.mod" has no ".." and its last part is no link, so
    // it is caught only if links in the middle of a path are followed too.
    fs::create_symlink(folder.path(), issue / "up");
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {(folder.path() / "outside.mod").string(), "an absolute path; every path is relative to the manifest's folder"},
        {"../outside.mod", "a path with \"..\"; every path stays inside the manifest's folder"},
        {"modules/../../outside.mod", "a path with \"..\""},
        {"link.mod", "a link that leads out of the manifest's folder"},
        {"up/outside.mod", "a link that leads out of the manifest's folder"},
    };
    for (const auto& c : cases) {
        // The quotes belong to the searched text, so the whole TOML value is replaced while the
        // key stays song2; that is why the errors start with "modules.song2".
        WriteFile(manifest, Replaced(text, "\"modules/song2.mod\"", "\"" + c.file + "\""));
        const std::string error = PackError(manifest, folder.path() / "NUBRO.EXE");
        // rfind with position 0 tests for a prefix, so a case may give just the beginning of the
        // message, as the third one does.
        EXPECT_EQ(error.rfind("modules.song2 (" + c.file + "): " + c.message, 0), 0u) << error;
        EXPECT_FALSE(fs::exists(folder.path() / "NUBRO.EXE"));
    }
    // A NUL in a name would open another file: refused, and shown visibly.
    WriteFile(manifest, Replaced(text, "\"modules/song2.mod\"", "\"modules/song2.mod\\u0000x\""));
    // The manifest holds the escape as six plain characters, which the TOML parser turns into a
    // real NUL; the message must turn it back into the escape.
    EXPECT_EQ(PackError(manifest, folder.path() / "NUBRO.EXE"),
              "modules.song2 (\"modules/song2.mod\\u0000x\"): cannot read the file: a file name with a NUL character");
    // A link that stays inside is fine.
    fs::create_symlink(issue / "modules" / "song2.mod", issue / "inside.mod");
    // This has to stay the last step, since it creates NUBRO.EXE and the loop above expects that
    // file to be absent.
    WriteFile(manifest, Replaced(text, "\"modules/song2.mod\"", "\"inside.mod\""));
    EXPECT_EQ(PackError(manifest, folder.path() / "NUBRO.EXE"), "");
}

TEST(ToolEdges, InputsAndOutputsThatAreNotRegularFiles) {
    commontest::TemporaryFolder folder;
    const fs::path manifest = tools::fixture::WriteSmallIssue(folder.path());
    const std::string text = ReadFile(manifest);
    // Nothing ever opens the FIFO for writing, so a plain open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_directories(folder.path() / "sub");
    // A FIFO in a slot is refused, not read (which would block for ever).
    WriteFile(manifest, Replaced(text, "\"modules/song2.mod\"", "\"fifo\""));
    EXPECT_EQ(PackError(manifest, folder.path() / "out.exe"),
              "modules.song2 (fifo): cannot read the file: it is a FIFO (named pipe), not a file");
    // The manifest names good inputs again, so the output cases below can fail for nothing but the
    // output, and the comparison at the end has its text.
    WriteFile(manifest, text);
    // The messages are std::string because they contain the temporary folder's path, known only at
    // run time.
    const struct {
        fs::path manifest, output;
        std::string message;
    } cases[] = {
        {folder.path() / "sub", folder.path() / "out.exe",
         (folder.path() / "sub").string() + ": cannot read the manifest: it is a folder, not a file"},
        {folder.path() / "fifo", folder.path() / "out.exe",
         (folder.path() / "fifo").string() + ": cannot read the manifest: it is a FIFO (named pipe), not a file"},
        {manifest, folder.path() / "fifo",
         (folder.path() / "fifo").string() + " is a FIFO (named pipe); an output must be a regular file"},
        {manifest, folder.path() / "sub",
         (folder.path() / "sub").string() + " is a folder; an output must be a regular file"},
        {manifest, manifest, "-o " + manifest.string() + " is the manifest; an output never replaces an input"},
        {manifest, folder.path() / "modules" / "song1.mod",
         "-o " + (folder.path() / "modules" / "song1.mod").string() +
             " is modules/song1.mod, a file the manifest names"},
    };
    for (const auto& c : cases) {
        const std::string error = PackError(c.manifest, c.output);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // The refused outputs must still be what they were: a file renamed over the FIFO or the
    // manifest would show in these checks.
    EXPECT_TRUE(fs::is_fifo(folder.path() / "fifo"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "sub"));
    EXPECT_EQ(ReadFile(manifest), text);
}

TEST(ToolEdges, AReplacedContainerKeepsItsMode) {
    commontest::TemporaryFolder folder;
    const fs::path manifest = tools::fixture::WriteSmallIssue(folder.path());
    const fs::path output = folder.path() / "NUBRO.EXE";
    WriteFile(output, "old");
    // Owner read and write, 0600, differs from the 0644 that a new file gets under the common
    // umask 022, so a container created afresh would be noticed there.
    fs::permissions(output, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(PackError(manifest, output), "");
    // The full size proves that the three old bytes were replaced; otherwise the mode check would
    // pass on an untouched file.
    EXPECT_EQ(fs::file_size(output), tools::layout::kContainerSize);
    EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A picture declaring 16,384 x 16,384 pixels, 8-bit RGB: signature and
// IHDR, no pixel data (the CRC is never reached).
std::string HugePicture() {
    // The fixed eight-byte PNG signature; the P after \x89 is no hex digit, so the escape ends
    // where it should.
    std::string png = "\x89PNG\r\n\x1a\n";
    // The chunk's length, 13, and its type. The count of 8 is needed because the text starts with
    // NUL bytes, where a string built without it would end at once.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // Width and height are big-endian, 00 00 40 00 = 16,384 each, followed by depth 8 and colour
    // type 2 (RGB). Decoded, that would be 16,384 x 16,384 x 3 = 805,306,368 bytes.
    png += std::string("\0\0\x40\0\0\0\x40\0\x08\x02\0\0\0", 13);
    png += std::string(4, '\0');
    return png;
}

// A module whose one sample claims 32,768 words: 65,536 bytes.
std::string ModuleWithA65536ByteSample() {
    std::string module = MakeModule("M.K.", 1, 0, 1);
    const size_t length = mod_layout::kFirstSampleHeader + mod_layout::kSampleLengthWord;
    // The length is a big-endian count of 16-bit words: 0x80 0x00 is 32,768 words, hence 65,536
    // bytes, the smallest size that no longer fits in 16 bits. The header alone is changed; the
    // sample's bytes are not added.
    module[length] = char(0x80);
    module[length + 1] = 0;
    return module;
}

TEST(ToolEdges, SampleLengthsAreSummedIn32Bits) {
    // Inspecting reports what the header claims and does not throw, although the sample bytes are
    // absent; refusing such a module is left to the slot conversion tested next.
    const tools::ModuleInfo info = tools::InspectModule(ModuleWithA65536ByteSample());
    // A sum kept in 16 bits would wrap to 0 here.
    EXPECT_EQ(info.sample_bytes, 65'536u);
    // Header and pattern take 2108 bytes, so the length is 2108 + 65,536 = 67,644, the figure in
    // the messages expected further down.
    EXPECT_EQ(info.length, mod_layout::kHeaderBytes + mod_layout::kPatternBytes + 65'536u);
}

TEST(ToolEdges, InputsThatClaimMoreThanTheyHoldAreRefused) {
    const struct {
        const char* what;
        const char* table;
        const char* key;
        const char* file_name;
        std::string bytes;
        const char* message; // a part of the error
    } cases[] = {
        {"a picture declaring a huge size, refused before decoding", "pictures", "title_a", "t.png", HugePicture(),
         "the picture is 16384 x 16384 pixels; a picture must be exactly 640 x 480"},
        {"a module without its 65,536 sample bytes", "modules", "song1", "s.mod", ModuleWithA65536ByteSample(),
         "cut short: its header gives a length of 67644 bytes"},
    };
    for (const auto& c : cases) {
        const tools::layout::Slot* slot = tools::layout::Find(c.table, c.key);
        // An assertion that ends the test, because the slot is dereferenced below.
        ASSERT_NE(slot, nullptr) << c.what;
        try {
            // The bytes are handed over directly, so t.png and s.mod need not exist on disk.
            tools::pack::ConvertSlot(*slot, c.file_name, c.bytes, {});
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const tools::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(ToolEdges, MessagesShowControlCharactersVisibly) {
    const struct {
        std::string toml;
        const char* shown;
    } cases[] = {
        {"[texts]\n\"a\\u0000b\" = \"x.txt\"\n", "unknown key \"texts.a\\u0000b\""},
        {"[texts]\n\"\xEF\xBB\xBFkey\" = \"x.txt\"\n", "unknown key \"texts.\\uFEFFkey\""},
        {"[\"\\u001B[31m\"]\n", "unknown table [\"\\u001B[31m\"]"},
    };
    for (const auto& c : cases) {
        try {
            tools::pack::ParseManifest(c.toml, ".", "m.toml");
            ADD_FAILURE() << c.shown;
        } catch (const tools::Error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.shown), std::string::npos) << message;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and count as below 0x20. U+FEFF has no byte in that range, so it is the search above
            // that covers it.
            for (char ch : message) EXPECT_FALSE(uint8_t(ch) < 0x20 && ch != '\n') << message;
        }
    }
}

TEST(ToolEdges, AnUnpackThatFailsHalfWayLeavesNothing) {
    commontest::TemporaryFolder folder;
    const fs::path manifest = tools::fixture::WriteSmallIssue(folder.path() / "issue");
    const std::vector<uint8_t> container = tools::pack::BuildContainer(tools::pack::ReadManifest(manifest));
    std::vector<std::string> notes;
    // The container is unpacked in memory before the limit is set, so only the writing of the
    // files can run into it.
    const std::vector<tools::unpack::OutputFile> files = tools::unpack::UnpackContainer(
        std::string_view(reinterpret_cast<const char*>(container.data()), container.size()), &notes);
    // A file size limit stands in for a full disk: writes past it fail.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process; ignored, it lets the write fail with EFBIG, whose text
    // "File too large" is expected below.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so an unprivileged process can raise the
    // soft limit again afterwards. Files of up to 20,000 bytes can still be written, which allows
    // a failure after earlier files are in place.
    small.rlim_cur = 20'000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        tools::unpack::WriteOutputs(folder.path() / "out", files, false);
    } catch (const tools::Error& e) {
        error = e.what();
    }
    // The limit holds for the whole process, so it is lifted before the checks, ahead of the
    // second unpack and of later tests that write containers.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(error.find("cannot write: File too large"), std::string::npos) << error;
    // The folder did not exist before the call, so it must be gone too and not merely empty.
    EXPECT_FALSE(fs::exists(folder.path() / "out")) << "the unpack left files behind";
    // Without the limit the same unpack completes.
    tools::unpack::WriteOutputs(folder.path() / "out", files, false);
    EXPECT_TRUE(fs::exists(folder.path() / "out" / "manifest.toml"));
}

} // namespace

namespace {

// nubro-render as a person runs it: status and standard error. Standard
// output goes to a file of the test's own, or where `redirect` sends it.
int Render(const std::string& arguments, std::string* err, const std::string& redirect = "") {
    // Removed with its files when the function returns, which is why standard error is copied into
    // *err first.
    commontest::TemporaryFolder scratch;
    const fs::path err_file = scratch.path() / "err.txt";
    // The arguments go into the shell command as they are, so callers put single quotes around
    // their paths.
    const std::string command = std::string("'") + NUBRO_BINARY_DIR + "/nubro-render' " + arguments + " 2>'" +
                                err_file.string() + "' " +
                                (redirect.empty() ? ">'" + (scratch.path() / "out.txt").string() + "'" : redirect);
    const int status = std::system(command.c_str());
    *err = ReadFile(err_file);
    // -1 matches none of the statuses expected below, so a run that did not exit normally counts
    // as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ToolEdges, RenderTakesAnyHostFileAndChecksItsOptions) {
    commontest::TemporaryFolder folder;
    const std::string module = MakeModule("M.K.", 1, 100, 1);
    // The two dots are part of a file name and not a step to the parent folder; a search for ".."
    // anywhere in the text would wrongly refuse it.
    const fs::path dotted = folder.path() / "my..song.mod";
    // 130 letters and ".mod" make a name of 134 characters.
    const fs::path long_name = folder.path() / (std::string(130, 'x') + ".mod");
    WriteFile(dotted, module);
    WriteFile(long_name, module);
    const std::string out = (folder.path() / "out.wav").string();
    fs::create_directories(folder.path() / "sub");
    // Status 2 stands for a bad option or output, found before rendering, and 1 for a module that
    // cannot be opened.
    const struct {
        std::string arguments;
        int status;
        std::string message; // a part of standard error; "" for none
    } cases[] = {
        {"'" + dotted.string() + "' -o '" + out + "' --seconds 1", 0, ""},
        {"'" + long_name.string() + "' -o '" + out + "' --seconds 1", 0, ""},
        {"'" + dotted.string() + "' -o '" + out + "' --seconds nan", 2,
         "--seconds: \"nan\" is not a number of seconds"},
        {"'" + dotted.string() + "' -o '" + out + "' --seconds inf", 2,
         "--seconds: \"inf\" is not a number of seconds"},
        {"'" + dotted.string() + "' -o '" + out + "' --seconds 0x10", 2, "--seconds: \"0x10\" is not a number"},
        {"'" + dotted.string() + "' -o '" + out + "' --seconds ''", 2, "--seconds: an empty value"},
        {"'" + dotted.string() + "' -o '" + out + "' --seconds 3601", 2, "from 0 to 3600"},
        {"'" + dotted.string() + "' -o ''", 2, "-o: an empty value"},
        {"'" + dotted.string() + "' -o '" + dotted.string() + "'", 2, "is the module's own file"},
        {"'" + dotted.string() + "' -o '" + (folder.path() / "sub").string() + "'", 2,
         "is a folder; an output must be a regular file"},
        {"'" + dotted.string() + "' -o '" + out + "' --offset " + std::to_string(module.size()), 2,
         "--offset: " + std::to_string(module.size()) + " is at or past the end of"},
        {"'" + dotted.string() + "' -o '" + out + "' --offset 0x7FFFFFFF", 2, "is at or past the end of"},
        {"'" + (folder.path() / "none.mod").string() + "' -o '" + out + "'", 1,
         (folder.path() / "none.mod").string() + ": cannot open: No such file or directory"},
        {"'" + (folder.path() / "sub").string() + "' -o '" + out + "'", 1, "cannot open: it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Render(c.arguments, &err), c.status) << c.arguments << "\n" << err;
        if (c.message.empty()) {
            // A successful run must be silent, so a stray warning fails the case as well.
            EXPECT_EQ(err, "") << c.arguments;
        } else {
            EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << "\n" << err;
        }
    }
    // One case named the module as its own output; its bytes must be unchanged.
    EXPECT_EQ(ReadFile(dotted), module);
    EXPECT_TRUE(fs::is_directory(folder.path() / "sub"));
    // Standard output sent to the module (">>" or ">") is the module's file.
    for (const char* redirect : {">>", "1<>"}) {
        // The shell opens the file before the tool starts. Both redirections keep its contents,
        // where a plain > would empty it first, so the comparison after the loop can tell whether
        // the tool wrote anything.
        std::string err;
        EXPECT_EQ(Render("'" + dotted.string() + "' -o - --seconds 1", &err,
                         std::string(redirect) + "'" + dotted.string() + "'"),
                  2)
            << redirect << "\n"
            << err;
        EXPECT_NE(err.find("-o - is the module's own file"), std::string::npos) << err;
    }
    EXPECT_EQ(ReadFile(dotted), module);
}

// nubro-pack -o - writes the container to standard output, and never onto
// an input that standard output was sent to; output errors end with 2.
TEST(ToolEdges, PackWritesStandardOutputAndChecksWhatItIs) {
    commontest::TemporaryFolder folder;
    const fs::path manifest = tools::fixture::WriteSmallIssue(folder.path() / "issue");
    const std::string before = ReadFile(manifest);
    // Each run overwrites the same err.txt, so its text has to be checked before the next run.
    auto pack = [&](const std::string& tail) {
        const std::string command = std::string("'") + NUBRO_BINARY_DIR + "/nubro-pack' '" + manifest.string() + "' " +
                                    tail + " 2>'" + (folder.path() / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(pack("-o - >'" + (folder.path() / "out.exe").string() + "'"), 0) << ReadFile(folder.path() / "err.txt");
    EXPECT_EQ(ReadFile(folder.path() / "out.exe").size(), 4'770'422u);
    EXPECT_FALSE(fs::exists(folder.path() / "-"));
    // Appending leaves the manifest readable for the tool, which must then recognise the file
    // behind its standard output as its own input.
    EXPECT_EQ(pack("-o - >>'" + manifest.string() + "'"), 2);
    EXPECT_NE(ReadFile(folder.path() / "err.txt").find("-o - is the manifest"), std::string::npos)
        << ReadFile(folder.path() / "err.txt");
    EXPECT_EQ(pack("-o '" + (folder.path() / "issue").string() + "'"), 2);
    EXPECT_NE(ReadFile(folder.path() / "err.txt").find("is a folder; an output must be a regular file"),
              std::string::npos);
    EXPECT_EQ(ReadFile(manifest), before);
}

// Runs nubro-render alone; the packer's answer to the same bytes is checked through ConvertSlot
// above.
TEST(ToolEdges, PackerAndRenderAgreeOnA65536ByteSample) {
    commontest::TemporaryFolder folder;
    // The 65,536-byte sample is missing from the file: both tools say so.
    WriteFile(folder.path() / "big.mod", ModuleWithA65536ByteSample());
    std::string err;
    // A module cut short is still rendered, with status 0 and a warning, whereas the packer
    // refuses it.
    EXPECT_EQ(Render("'" + (folder.path() / "big.mod").string() + "' -o '" + (folder.path() / "o.wav").string() +
                         "' --seconds 1",
                     &err),
              0);
    // The file holds 2108 of the 67,644 bytes, so exactly the sample's 65,536 are missing; a
    // length that wrapped at 16 bits would give no warning.
    EXPECT_NE(err.find("the file ends 65536 bytes before the module does (67644 bytes"), std::string::npos) << err;
}

} // namespace
