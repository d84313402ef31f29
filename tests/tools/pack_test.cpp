// SPDX-License-Identifier: MIT
// The packer's checks, each with a small bad input, and what it makes of
// good ones.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "common/temporary_folder.h"
#include "fixture.h"
#include "layout/layout.h"
#include "music/mod_layout.h"
#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-pack/png_io.h"

namespace {

namespace fs = std::filesystem;
using tools::fixture::MakeModule;
using tools::fixture::RgbPng;
using tools::layout::Find;
using tools::layout::Slot;
using tools::pack::ConvertSlot;
using tools::pack::PictureOptions;

// A misspelt name throws at once instead of letting a test dereference null. The reference points
// into the layout's own slots, so it can be kept.
const Slot& SlotNamed(const char* table, const char* key, int item = 0) {
    const Slot* slot = Find(table, key, item);
    if (!slot) throw std::logic_error("no such slot");
    return *slot;
}

// Every pixel has index 3 and the palette is all black; the callers care about the dimensions, or
// about a PNG that can be cut short.
std::string IndexedPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels(size_t(width) * height, 3);
    std::array<std::array<uint8_t, 3>, 256> palette{};
    return tools::EncodeIndexedPng(width, height, pixels.data(), palette.data());
}

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "row " + std::to_string(i + 1) + "\n";
    return text;
}

// Byte 952 starts the order table of a tagged module, so this changes its sixth entry. The song is
// one entry long, which puts the change beyond its end; the packer is still expected to count it.
// Patterns number from 0, so pattern 63 implies 64 of them.
std::string ModuleWithOrder(uint8_t pattern) {
    std::string module = MakeModule("M.K.", 1, 100, 1);
    module[952 + 5] = char(pattern);
    return module;
}

// Each of the 31 headers claims 0x7FFF words, 65,534 bytes, about 2 MB together, while the file
// stays at 2,208 bytes. The refusal must therefore come from the header's lengths and not from the
// file size.
std::string ModuleWithLongSamples() {
    std::string module = MakeModule("M.K.", 1, 100, 1);
    for (int n = 0; n < 31; ++n) {
        const size_t length =
            mod_layout::kFirstSampleHeader + mod_layout::kSampleHeaderBytes * size_t(n) + mod_layout::kSampleLengthWord;
        module[length] = char(0x7F);
        module[length + 1] = char(0xFF);
    }
    return module;
}

// The slot is held by reference, which works because SlotNamed returns slots owned by the layout.
struct BadInput {
    const char* what;
    const Slot& slot;
    std::string file_name;
    std::string contents;
    PictureOptions pictures;
    std::string message; // a part of the error
};

TEST(Packer, EveryCheckRefusesItsBadInput) {
    // The first option is quantise, the second dither. With both off, a picture of more than 256
    // colours has to be refused instead of reduced.
    PictureOptions keep{false, false};
    const Slot& intro = SlotNamed("texts", "intro");
    const Slot& menu = SlotNamed("menus", "gallery");
    const Slot& song1 = SlotNamed("modules", "song1");
    const Slot& song3 = SlotNamed("modules", "song3");
    const Slot& title = SlotNamed("pictures", "title_a");
    std::string truncated = MakeModule("M.K.", 2, 400, 1);
    // The header still promises 400 sample bytes, but ten of them are gone.
    truncated.resize(truncated.size() - 10);
    // Most inputs miss their limit narrowly or break one rule. The oversized module has 1084
    // header, 1024 pattern and 206,230 sample bytes, 208,338 in all and two too many. The PNG cut
    // to 200 bytes keeps its signature, so it gets past the "not a PNG" check and fails in
    // decoding. The ANSI art holds one character, but the cursor move puts it in row 80. A raw
    // picture is 640 * 480 indices plus a 768-byte palette, 307,968 bytes.
    const BadInput cases[] = {
        {"picture of the wrong size", title, "a.png", IndexedPng(320, 200), {}, "320 x 200"},
        {"picture that is no PNG", title, "a.png", "GIF89a....", {}, "not a PNG"},
        {"picture that is a broken PNG",
         title,
         "a.png",
         IndexedPng(640, 480).substr(0, 200),
         {},
         "cannot read the PNG"},
        {"true colour beyond 256 without quantising", title, "a.png", RgbPng(300), keep, "more than 256 colours"},
        {"picture of an unknown kind", title, "a.jpg", "x", {}, "unknown kind of picture"},
        {"raw picture of the wrong size", title, "a.bin", std::string(1000, 'x'), {}, "exactly 307968 bytes"},
        {"text longer than its slot", intro, "i.txt", Lines(77), {}, "77 rows; the slot holds 76"},
        {"art longer than its slot", intro, "i.ans", "\x1b[80;1HX", {}, "80 rows; the slot holds 76"},
        {"menu screen of 26 rows", menu, "m.bin", std::string(26 * 160, ' '), {}, "26 rows; the slot holds 25"},
        {"raw text not in whole rows", intro, "i.bin", std::string(161, ' '), {}, "not a whole number"},
        {"text of an unknown kind", intro, "i.doc", "x", {}, "unknown kind of text"},
        {"character CP437 lacks", intro, "i.txt", "fine\nnot \xe2\x82\xac", {}, "line 2, column 5"},
        {"malformed ANSI sequence", menu, "m.ans", "ok\x1b[1;2;3X", {}, "byte offset 2"},
        {"module larger than its slot",
         song1,
         "s.mod",
         MakeModule("M.K.", 1, 208'336 - 1084 - 1024 + 2, 1),
         {},
         "208338 bytes; the slot holds 208336"},
        {"module shorter than any header", song1, "s.mod", std::string(500, '\0'), {}, "not a readable module"},
        {"untagged data that is no module", song1, "s.mod", std::string(2000, '\xff'), {}, "not a readable module"},
        {"module with pattern 63", song1, "s.mod", ModuleWithOrder(63), {}, "at most 63 patterns"},
        {"module whose samples overrun the slot",
         song3,
         "s.mod",
         ModuleWithLongSamples(),
         {},
         "header gives a length of"},
        {"module cut short", song1, "s.mod", truncated, {}, "cut short"},
        {"module of an unknown kind", song1, "s.xm", MakeModule("M.K.", 1, 100, 1), {}, "unknown kind of module"},
        {"program of the wrong size",
         SlotNamed("program", "file"),
         "p.bin",
         std::string(42'000, '\0'),
         {},
         "exactly " + std::to_string(tools::layout::kProgramSize) + " bytes"},
    };
    for (const BadInput& c : cases) {
        try {
            ConvertSlot(c.slot, c.file_name, c.contents, c.pictures);
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const tools::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// The filling starts right after the x, within its own row, and uses attribute 07, so the 1E set
// by the text must not carry over into it.
TEST(Packer, ShortTextsAreFilledWithBlankRows) {
    std::vector<uint8_t> bytes = ConvertSlot(SlotNamed("texts", "intro"), "i.txt", "{1E}x", {});
    // ASSERT rather than EXPECT, because the lines below index into the result.
    ASSERT_EQ(bytes.size(), 76u * 160);
    EXPECT_EQ(bytes[0], 'x');
    EXPECT_EQ(bytes[1], 0x1E);
    for (size_t i = 2; i < bytes.size(); i += 2) {
        ASSERT_EQ(bytes[i], 0x20) << i;
        ASSERT_EQ(bytes[i + 1], 0x07) << i;
    }
}

// The module takes 1084 + 2 * 1024 + 300 = 3432 bytes, and the other 124,408 bytes of the slot
// must be zero. The upper-case extension checks that the kind is recognised whatever the case.
TEST(Packer, ModulesArePaddedWithZeros) {
    std::string module = MakeModule("FLT4", 2, 300, 5);
    std::vector<uint8_t> bytes = ConvertSlot(SlotNamed("modules", "song2"), "s.MOD", module, {});
    ASSERT_EQ(bytes.size(), 127'840u);
    // The cast is needed where char is signed: 0xAC in the pattern data would compare as a
    // negative number with the unsigned byte.
    EXPECT_TRUE(
        std::equal(module.begin(), module.end(), bytes.begin(), [](char a, uint8_t b) { return uint8_t(a) == b; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + ptrdiff_t(module.size()), bytes.end(), [](uint8_t b) { return b == 0; }));
    // A 15-sample module, without a tag, is accepted too.
    std::vector<uint8_t> old = ConvertSlot(SlotNamed("modules", "song2"), "s.mod", MakeModule("", 1, 64, 2), {});
    // Byte 470 is the song length of a 15-sample module (20 title bytes and 15 headers of 30), so
    // the old layout was stored unconverted.
    EXPECT_EQ(old[470], 1);
}

// The slot holds 307,200 pixel indices and then three bytes per palette entry. Colours drop from 8
// bits to 6 by losing the low two: 255 gives 63, 128 gives 32 and 3 gives 0. Offset 6 is red of
// entry 2 (4 becomes 1), offset 8 its blue (252 becomes 63).
TEST(Packer, IndexedPictureKeepsIndicesAndPalette) {
    std::vector<uint8_t> pixels(640 * 480);
    for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = uint8_t(p % 3);
    std::array<std::array<uint8_t, 3>, 256> palette{};
    palette[0] = {255, 128, 3};
    palette[2] = {4, 8, 252};
    // Only 3 entries written: the rest of the container palette is black.
    std::string png = tools::EncodeIndexedPng(640, 480, pixels.data(), palette.data());
    std::vector<uint8_t> bytes = ConvertSlot(SlotNamed("pictures", "gallery", 3), "g.png", png, {});
    ASSERT_EQ(bytes.size(), 307'968u);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin()));
    EXPECT_EQ(bytes[307'200 + 0], 63);
    EXPECT_EQ(bytes[307'200 + 1], 32);
    EXPECT_EQ(bytes[307'200 + 2], 0);
    EXPECT_EQ(bytes[307'200 + 6], 1);
    EXPECT_EQ(bytes[307'200 + 8], 63);
}

TEST(Packer, TrueColourPicturesGetAPalette) {
    const Slot& slot = SlotNamed("pictures", "title_b");
    // Few colours: exactly those, in the order they first appear.
    std::vector<uint8_t> exact = ConvertSlot(slot, "t.png", RgbPng(5), {false, false});
    // Pixels 0 to 4 introduce the five colours, so their indices are 0 to 4, and pixel 5 repeats
    // colour 0. Entry 4 is (4, 0, 12) in the picture and (1, 0, 3) on the 6-bit scale.
    EXPECT_EQ(exact[0], 0);
    EXPECT_EQ(exact[4], 4);
    EXPECT_EQ(exact[5], 0);
    EXPECT_EQ(exact[307'200 + 3 * 4 + 0], 4 >> 2);
    EXPECT_EQ(exact[307'200 + 3 * 4 + 2], 12 >> 2);
    // Many colours: reduced, every pixel's colour close to its original.
    for (bool dither : {false, true}) {
        std::vector<uint8_t> reduced = ConvertSlot(slot, "t.png", RgbPng(4000), {true, dither});
        ASSERT_EQ(reduced.size(), 307'968u);
        for (size_t e = 0; e < 768; ++e) ASSERT_LE(reduced[307'200 + e], 63);
        // Dithering spreads the error over neighbouring pixels, so one pixel alone may lie far
        // from its original; the closeness check is for the undithered result.
        if (!dither) {
            size_t p = 1234; // colour 1234: (210, 64, 118)
            // Looks up the palette entry the pixel points to; times 4 brings it back near the
            // 8-bit scale.
            const uint8_t* rgb = &reduced[307'200 + 3 * size_t(reduced[p])];
            EXPECT_NEAR(rgb[0] * 4, 210, 40);
            EXPECT_NEAR(rgb[1] * 4, 64, 40);
        }
    }
}

// ---- the manifest ------------------------------------------------------------

std::vector<std::string> AllFiles() {
    std::vector<std::string> files;
    for (const Slot& slot : tools::layout::Slots())
        files.push_back(slot.kind == tools::layout::Kind::Program ? "" : slot.Name() + ".bin");
    return files;
}

// Removes the first occurrence. Throwing when the line is absent keeps a case from quietly testing
// an unchanged manifest after the written format changes.
std::string Without(std::string text, const std::string& line) {
    size_t at = text.find(line);
    if (at == std::string::npos) throw std::logic_error("line not in the manifest: " + line);
    return text.erase(at, line.size());
}

TEST(Manifest, WrittenManifestReadsBack) {
    // Dither is written as true because the default is false; a parser that ignored the option
    // would otherwise pass.
    std::string text = tools::pack::WriteManifest(AllFiles(), {true, true});
    tools::pack::Manifest manifest = tools::pack::ParseManifest(text, "/issue", "manifest.toml");
    EXPECT_EQ(manifest.files, AllFiles());
    EXPECT_TRUE(manifest.pictures.dither);
    EXPECT_TRUE(manifest.pictures.quantise);
    EXPECT_EQ(manifest.folder, fs::path("/issue"));
}

// Each case spoils one manifest that is otherwise good and looks for a part of the message, so
// further problems caused by the same edit do not disturb it.
TEST(Manifest, BadManifestsNameWhatIsWrong) {
    std::string good = tools::pack::WriteManifest(AllFiles(), {});
    struct Bad {
        const char* what;
        std::string text;
        std::string message;
    };
    std::string gallery7 = good;
    gallery7.replace(gallery7.find("    \"pictures.gallery[8].bin\",\n"), 30, "");
    std::string gallery_string = good;
    size_t list_at = gallery_string.find("gallery = [");
    // The length runs from the key to just past the closing bracket and its newline, so the whole
    // list gives way to a single string.
    gallery_string.replace(list_at, gallery_string.find("]\n", list_at) + 2 - list_at, "gallery = \"g.png\"\n");
    std::string dither_text = good;
    dither_text.replace(dither_text.find("dither = false"), 14, "dither = \"yes\"");
    // Where a case puts its own [texts] or [program] first, that header is taken out of the good
    // text, since a table given twice is an error of its own.
    const Bad cases[] = {
        {"a table given twice", good + "\n[menus]\n", "line"},
        {"unknown key in a table", "[texts]\nforeword = \"f.txt\"\n" + Without(good, "[texts]\n"),
         "unknown key texts.foreword"},
        {"unknown table", good + "\n[extras]\nx = 1\n", "unknown table [extras]"},
        {"missing slot", Without(good, "song3 = \"modules.song3.bin\"\n"), "missing slot modules.song3"},
        {"missing list",
         Without(Without(good, "section_e = [\n"),
                 "    \"articles.section_e[1].bin\",\n    \"articles.section_e[2].bin\",\n]\n"),
         "missing slot articles.section_e"},
        {"list of the wrong length", gallery7, "must list exactly 8 files"},
        {"string where a list belongs", gallery_string, "pictures.gallery must be a list of 8 file names"},
        {"number for a file", "[program]\nfile = 5\n" + Without(good, "[program]\n"),
         "program.file must be a file name"},
        {"option of the wrong type", dither_text, "pictures.dither must be true or false"},
        {"TOML syntax", "[texts\n", "line 1"},
    };
    for (const Bad& c : cases) {
        try {
            tools::pack::ParseManifest(c.text, ".", "manifest.toml");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const tools::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Every problem is listed, not only the first.
    std::string two =
        Without(Without(good, "song1 = \"modules.song1.bin\"\n"), "intro = \"texts.intro.bin\"\n") + "\n[colours]\n";
    try {
        tools::pack::ParseManifest(two, ".", "manifest.toml");
        ADD_FAILURE() << "accepted";
    } catch (const tools::Error& e) {
        // One exception has to carry all three problems: two missing slots and an unknown table.
        std::string message = e.what();
        EXPECT_NE(message.find("missing slot modules.song1"), std::string::npos) << message;
        EXPECT_NE(message.find("missing slot texts.intro"), std::string::npos) << message;
        EXPECT_NE(message.find("unknown table [colours]"), std::string::npos) << message;
    }
}

// ---- the whole issue ----------------------------------------------------------

TEST(Packer, ErrorsNameTheSlotAndTheFile) {
    commontest::TemporaryFolder folder;
    fs::path manifest_path = tools::fixture::WriteSmallIssue(folder.path());
    tools::pack::Manifest manifest = tools::pack::ReadManifest(manifest_path);
    // The first article of section C written as UTF-8 text.
    size_t index = 0;
    // The key is tested first for a reason: substr would throw on a name shorter than four
    // characters, such as the program's empty one. The search has no end check; it counts on
    // section C's 15 articles taking the three text forms in turn.
    while (tools::layout::Slots()[index].key != "section_c" ||
           manifest.files[index].substr(manifest.files[index].size() - 4) != ".txt")
        ++index;
    const tools::layout::Slot& slot = tools::layout::Slots()[index];
    const std::string file = manifest.files[index];

    tools::fixture::WriteFile(folder.path() / file, "fine\n{zz}\n");
    try {
        tools::pack::BuildContainer(manifest);
        ADD_FAILURE() << "accepted";
    } catch (const tools::Error& e) {
        // rfind with position 0 can match only at the start, so the message must begin with the
        // slot and the file.
        EXPECT_EQ(std::string(e.what()).rfind(slot.Name() + " (" + file + "): line 2, column 1", 0), 0u) << e.what();
    }
    fs::remove(folder.path() / file);
    try {
        tools::pack::BuildContainer(manifest);
        ADD_FAILURE() << "accepted";
    } catch (const tools::Error& e) {
        EXPECT_NE(std::string(e.what()).find(slot.Name() + " (" + file + "): cannot read the file"), std::string::npos)
            << e.what();
    }
}

TEST(Packer, AnErrorLeavesTheOutputAsItWas) {
    commontest::TemporaryFolder folder;
    fs::path manifest_path = tools::fixture::WriteSmallIssue(folder.path());
    // The output gets a folder of its own so that its entries can be counted; a temporary file
    // left behind would make two.
    fs::path out_folder = folder.path() / "out";
    fs::create_directories(out_folder);
    fs::path output = out_folder / "NUBRO.EXE";
    tools::fixture::WriteFile(output, "the old issue");

    fs::remove(folder.path() / "modules" / "song2.mod");
    EXPECT_THROW(tools::pack::PackIssue(manifest_path, output, false), tools::Error);
    EXPECT_EQ(tools::fixture::ReadFile(output), "the old issue");
    EXPECT_EQ(std::distance(fs::directory_iterator(out_folder), fs::directory_iterator()), 1);

    // With the module back in place, the same call must succeed and replace the old output with a
    // container of full size.
    tools::fixture::WriteFile(folder.path() / "modules" / "song2.mod", MakeModule("M.K.", 2, 100, 2));
    tools::pack::PackIssue(manifest_path, output, false);
    EXPECT_EQ(fs::file_size(output), tools::layout::kContainerSize);
    EXPECT_EQ(std::distance(fs::directory_iterator(out_folder), fs::directory_iterator()), 1);
}

} // namespace
