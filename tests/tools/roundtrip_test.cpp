// SPDX-License-Identifier: MIT
// Unpacking and packing again gives the identical container; the unpacker
// refuses what is not a container and writes only where it is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "common/temporary_folder.h"
#include "fixture.h"
#include "layout/layout.h"
#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-pack/png_io.h"
#include "nubro-unpack/unpack.h"

namespace {

namespace fs = std::filesystem;
using commontest::TemporaryFolder;
using tools::layout::Find;

// Copies the range byte for byte, zero bytes included, so a built container can be compared with a
// file's contents and patched in place like any other string.
std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The container is finished in memory before the folder and the issue's source files are removed
// on return, so a test is free to alter its copy.
std::string SmallContainer() {
    TemporaryFolder folder;
    return AsString(
        tools::pack::BuildContainer(tools::pack::ReadManifest(tools::fixture::WriteSmallIssue(folder.path()))));
}

// Unpacks into a fresh folder and packs the result again.
std::string RoundTrip(const std::string& container, std::vector<std::string>* notes = nullptr) {
    TemporaryFolder folder;
    fs::path out = folder.path() / "issue";
    // The output folder does not exist yet, so nothing stands in the way and force is not needed.
    // Notes go to the caller's list, or nowhere when it passes null.
    tools::unpack::WriteOutputs(out, tools::unpack::UnpackContainer(container, notes), false);
    fs::path packed = folder.path() / "NUBRO.EXE";
    tools::pack::PackIssue(out / "manifest.toml", packed, false);
    return tools::fixture::ReadFile(packed);
}

// Paths are compared literally, with forward slashes. The result points into the vector, so it
// holds only until that vector is assigned or destroyed; null means the list has no such path.
const tools::unpack::OutputFile* FileNamed(const std::vector<tools::unpack::OutputFile>& files,
                                           const std::string& path) {
    for (const auto& file : files)
        if (file.path == path) return &file;
    return nullptr;
}

TEST(RoundTrip, SmallIssueComesBackByteForByte) {
    std::string container = SmallContainer();
    std::vector<std::string> notes;
    // Compared inside EXPECT_TRUE so that a mismatch reports just false; EXPECT_EQ would try to
    // print both containers of 4,770,422 bytes.
    EXPECT_TRUE(RoundTrip(container, &notes) == container);
    EXPECT_TRUE(notes.empty());
}

TEST(RoundTrip, DemoIssueComesBackByteForByte) {
    fs::path demo = fs::path(NUBRO_BINARY_DIR) / "NUBRO.EXE";
    // The build folder inside the source tree is the second place to look; with no demo in either
    // one the test is skipped, not failed.
    if (!fs::exists(demo)) demo = fs::path(NUBRO_SOURCE_DIR) / "build" / "NUBRO.EXE";
    if (!fs::exists(demo)) GTEST_SKIP() << "no demo issue built yet";
    std::string container = tools::unpack::ReadContainer(demo);
    std::vector<std::string> notes;
    EXPECT_TRUE(RoundTrip(container, &notes) == container);
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(notes.empty()) << notes.front();
}

TEST(RoundTrip, AnyBytesOfTheRightSizeComeBack) {
    // Palette values above 63 and slots that hold no module are kept raw.
    std::string container(tools::layout::kContainerSize, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits and the top byte is taken, since the low bits of such a
    // generator repeat quickly. The first state is 3554416254, which gives the byte D3h.
    uint32_t state = 12345;
    for (char& c : container) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    std::vector<std::string> notes;
    EXPECT_TRUE(RoundTrip(container, &notes) == container);
    // Random bytes fit neither a 6-bit palette nor a module, so there are ten notes for the
    // pictures and four for the modules.
    EXPECT_EQ(notes.size(), 10u + 4u);
}

// The 6-bit palette is widened to the whole 8 bits: 63 is full brightness.
TEST(Unpack, PaletteValuesAreWidenedToTheFullRange) {
    std::string container = SmallContainer();
    const tools::layout::Slot& title = *Find("pictures", "title_a");
    // The expected values agree with v * 4 + v / 16 in whole numbers: 16 gives 64 + 1 = 65 and 62
    // gives 248 + 3 = 251. Multiplying by 4 alone would leave 63 at 252, short of full brightness.
    const struct {
        uint8_t stored, shown;
    } cases[] = {{0, 0}, {1, 4}, {16, 65}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
    // The palette follows the pixels, three bytes to an entry, so entry 2 starts 6 bytes into it.
    // All three components get the same value.
    for (size_t k = 0; k < std::size(cases); ++k)
        for (size_t c = 0; c < 3; ++c)
            container[title.offset + tools::layout::kPixelBytes + 3 * k + c] = static_cast<char>(cases[k].stored);
    const std::vector<tools::unpack::OutputFile> files = tools::unpack::UnpackContainer(container, nullptr);
    const tools::unpack::OutputFile* png = FileNamed(files, "pictures/title_a.png");
    ASSERT_NE(png, nullptr);
    const tools::DecodedPng decoded = tools::DecodePng(png->bytes);
    // Only an indexed picture keeps the palette in its stored order, which lets entry k be
    // compared with case k.
    ASSERT_TRUE(decoded.indexed);
    ASSERT_GE(decoded.palette.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(decoded.palette[k][0], cases[k].shown) << "stored " << int(cases[k].stored);
        EXPECT_EQ(decoded.palette[k][2], cases[k].shown) << "stored " << int(cases[k].stored);
    }
    // Widening must lose nothing: the packer has to turn 251 back into 62, and so on for each
    // value.
    EXPECT_TRUE(RoundTrip(container) == container);
}

TEST(Unpack, ModulesAtTheirOwnLength) {
    std::string container = SmallContainer();
    const tools::layout::Slot& song2 = *Find("modules", "song2");
    std::vector<tools::unpack::OutputFile> files = tools::unpack::UnpackContainer(container, nullptr);
    const tools::unpack::OutputFile* module = FileNamed(files, "modules/song2.mod");
    ASSERT_NE(module, nullptr);
    // The module is cut at the length its own contents give, here 7132 bytes; the zeros that fill
    // the rest of the slot are left out.
    EXPECT_EQ(module->bytes, tools::fixture::MakeModule("M.K.", 2, 4000, 2)); // 1084 + 2 x 1024 + 4000

    // A non-zero byte behind the module keeps the whole slot.
    container[song2.offset + song2.size - 1] = 1;
    // Assigning the new list destroys the files the old pointer led to, so the module has to be
    // looked up again before it is read.
    files = tools::unpack::UnpackContainer(container, nullptr);
    module = FileNamed(files, "modules/song2.mod");
    ASSERT_NE(module, nullptr);
    // The changed byte is the last of the slot, far outside the module proper. Cut at 7132 bytes,
    // the file would lose it and the repacked container would differ.
    EXPECT_EQ(module->bytes.size(), song2.size);
    EXPECT_TRUE(RoundTrip(container) == container);
}

TEST(Unpack, WritesTheFilesAnAuthorUses) {
    std::vector<tools::unpack::OutputFile> files = tools::unpack::UnpackContainer(SmallContainer(), nullptr);
    for (const char* path : {"program.bin", "pictures/title_a.png", "pictures/gallery8.png", "texts/intro.png",
                             "menus/section_d.png", "modules/song4.mod", "manifest.toml"})
        EXPECT_NE(FileNamed(files, path), nullptr) << path;
    // Each text and menu as one source, the form the packer takes back
    // exactly, beside a picture of how the screen shows it.
    for (const auto& slot : tools::layout::Slots()) {
        if (slot.kind != tools::layout::Kind::Text && slot.kind != tools::layout::Kind::Menu) continue;
        // Item 0 stands for a slot without items and adds no suffix: the main menu is menus/main,
        // while item 1 of a1 is articles/a1-1.
        std::string base =
            std::string(slot.table) + "/" + std::string(slot.key) + (slot.item ? "-" + std::to_string(slot.item) : "");
        int forms = 0;
        for (const char* extension : {".txt", ".ans", ".bin"}) forms += FileNamed(files, base + extension) != nullptr;
        // The forms are counted, not just looked for, so that two sources for one slot fail the
        // test as surely as none.
        EXPECT_EQ(forms, 1) << base;
        EXPECT_NE(FileNamed(files, base + ".png"), nullptr) << base;
    }
    // The fixture's raw cells (every first row yellow on green) come back as
    // text with their colour markup.
    const auto* text = FileNamed(files, "articles/a1-1.txt");
    ASSERT_NE(text, nullptr);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(text->bytes.rfind("{2E}Slot articles.a1[1]", 0), 0u) << text->bytes;
    const auto* page = FileNamed(files, "menus/main.png");
    ASSERT_NE(page, nullptr);
    // A PNG file opens with the byte 89h, so the letters start at index 1.
    EXPECT_EQ(page->bytes.substr(1, 3), "PNG");
}

TEST(Unpack, RefusesAFileOfAnotherSize) {
    TemporaryFolder folder;
    fs::path file = folder.path() / "OTHER.EXE";
    tools::fixture::WriteFile(file, std::string(1000, 'x'));
    try {
        tools::unpack::ReadContainer(file);
        ADD_FAILURE() << "accepted";
    } catch (const tools::Error& e) {
        EXPECT_NE(std::string(e.what()).find("is 1000 bytes; a magazine container is exactly 4,770,422 bytes"),
                  std::string::npos)
            << e.what();
    }
    // Content already in memory is held to the same size: one byte short of 4,770,422 is refused
    // too.
    EXPECT_THROW(tools::unpack::UnpackContainer(std::string(4'770'421, '\0'), nullptr), tools::Error);
}

TEST(Unpack, OverwritesOnlyWithForce) {
    TemporaryFolder folder;
    fs::path out = folder.path() / "issue";
    // The free path comes first and the one already taken second. A writer that checked each file
    // just before writing it would leave texts/intro.txt behind, so the whole list must be checked
    // before the first write.
    std::vector<tools::unpack::OutputFile> files = {{"texts/intro.txt", "new"}, {"manifest.toml", "new manifest"}};
    tools::fixture::WriteFile(out / "manifest.toml", "mine");
    EXPECT_THROW(tools::unpack::WriteOutputs(out, files, false), tools::Error);
    EXPECT_EQ(tools::fixture::ReadFile(out / "manifest.toml"), "mine");
    EXPECT_FALSE(fs::exists(out / "texts")); // a refusal writes nothing at all

    tools::unpack::WriteOutputs(out, files, true);
    EXPECT_EQ(tools::fixture::ReadFile(out / "manifest.toml"), "new manifest");
    EXPECT_EQ(tools::fixture::ReadFile(out / "texts" / "intro.txt"), "new");
}

// The container is an input in the folder it is unpacked into, under any of
// the names the unpacker writes, and is never written over, even with --force.
TEST(Unpack, NeverWritesOverItsOwnContainer) {
    for (const char* name : {"program.bin", "manifest.toml", "modules/song1.mod"}) {
        TemporaryFolder folder;
        fs::path out = folder.path() / "issue";
        tools::fixture::WriteFile(out / name, "the container");
        // The hard link is a second name for the same file, outside the output folder. Comparing
        // paths would miss it; the check has to recognise the file itself.
        fs::create_hard_link(out / name, folder.path() / "link");
        for (const fs::path& input : {out / name, folder.path() / "link"}) {
            std::vector<tools::unpack::OutputFile> files = {{"texts/intro.txt", "new"}, {name, "unpacked"}};
            try {
                // Force is on, so the refusal cannot come from the ordinary rule against
                // overwriting. The message is checked as well, to tell this refusal from other
                // output errors.
                tools::unpack::WriteOutputs(out, files, true, tools::unpack::kGiveForce, input);
                ADD_FAILURE() << name << ": written over its input";
            } catch (const tools::OutputError& e) {
                EXPECT_NE(std::string(e.what()).find("is the container being taken apart"), std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(tools::fixture::ReadFile(out / name), "the container") << name;
            EXPECT_FALSE(fs::exists(out / "texts")) << name << ": a refusal writes nothing";
        }
    }
}

TEST(Unpack, ReplacesALinkInsteadOfWritingThroughIt) {
    TemporaryFolder folder;
    fs::path outside = folder.path() / "outside.txt";
    tools::fixture::WriteFile(outside, "keep me");
    fs::path out = folder.path() / "issue";
    fs::create_directories(out);
    fs::create_symlink(outside, out / "manifest.toml");
    tools::unpack::WriteOutputs(out, {{"manifest.toml", "written"}}, true);
    EXPECT_EQ(tools::fixture::ReadFile(outside), "keep me");
    // The link itself gives way to a regular file. Opening the path for writing would have
    // followed it and changed the file outside the issue.
    EXPECT_FALSE(fs::is_symlink(out / "manifest.toml"));
    EXPECT_EQ(tools::fixture::ReadFile(out / "manifest.toml"), "written");

    // A linked subfolder is refused.
    fs::create_directories(folder.path() / "elsewhere");
    fs::create_directory_symlink(folder.path() / "elsewhere", out / "texts");
    // Here the last part of the path is no link, but its parent is, and the file would land
    // outside the output folder. Force does not lift this refusal.
    EXPECT_THROW(tools::unpack::WriteOutputs(out, {{"texts/intro.txt", "x"}}, true), tools::Error);
    EXPECT_TRUE(fs::is_empty(folder.path() / "elsewhere"));
}

} // namespace
