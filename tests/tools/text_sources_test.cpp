// SPDX-License-Identifier: MIT
// The editable forms nubro-unpack writes for texts and menus: each packs back
// to the exact cells, or is not offered.
#include <gtest/gtest.h>

#include <string>

#include "common/temporary_folder.h"
#include "fixture.h"
#include "layout/layout.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-pack/text_formats.h"
#include "nubro-unpack/text_sources.h"
#include "nubro-unpack/unpack.h"

namespace {

namespace fs = std::filesystem;
using commontest::TemporaryFolder;
using tools::layout::kRowBytes;

constexpr uint32_t kRows = 6;

// Rows of plain blanks (20h, 07h).
std::string BlankCells(uint32_t rows) {
    std::string cells;
    for (uint32_t i = 0; i < rows * 80; ++i) cells += std::string("\x20\x07", 2);
    return cells;
}

void Put(std::string* cells, uint32_t row, uint32_t column, uint8_t character, uint8_t attribute) {
    (*cells)[row * kRowBytes + 2 * column] = char(character);
    (*cells)[row * kRowBytes + 2 * column + 1] = char(attribute);
}

std::string Packed(const tools::pack::Cells& cells, uint32_t rows) {
    std::string out(cells.bytes.begin(), cells.bytes.end());
    return out + BlankCells(rows - uint32_t(out.size() / kRowBytes));
}

struct Case {
    const char* name;
    uint32_t row, column;
    uint8_t character, attribute;
    bool text_exact, ansi_exact;
};

// One cell put into an otherwise blank screen, with a coloured word on the
// first row so that the attribute has to change and change back.
const Case kCases[] = {
    {"a letter in the last column", 3, 79, 'x', 0x07, true, true},
    {"a brace", 2, 10, '{', 0x1F, true, true},
    {"a blank on blue", 5, 0, ' ', 0x10, true, true},
    {"blinking white on red", 1, 40, 0xDB, 0xCF, true, true},
    {"a glyph of the control range", 2, 2, 0x01, 0x0E, true, true},
    {"a line-feed glyph", 2, 2, 0x0A, 0x07, true, false},
    {"an escape glyph", 2, 2, 0x1B, 0x07, true, false},
    {"a NUL character", 2, 2, 0x00, 0x07, false, true},
    {"the house glyph", 4, 4, 0x7F, 0x70, true, true},
    {"a non-breaking blank", 4, 4, 0xFF, 0x07, true, true},
};

TEST(TextSources, EachFormPacksBackToTheExactCellsOrIsNotOffered) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string cells = BlankCells(kRows);
        for (uint32_t k = 0; k < 5; ++k) Put(&cells, 0, k, uint8_t("Title"[k]), 0x1E);
        Put(&cells, c.row, c.column, c.character, c.attribute);

        std::optional<std::string> text = tools::unpack::CellsAsMarkedText(cells, kRows);
        ASSERT_EQ(text.has_value(), c.text_exact);
        if (text) {
            tools::pack::Cells packed = tools::pack::ParseMarkedText(*text, kRows);
            EXPECT_EQ(packed.rows, kRows) << "the text keeps its size";
            EXPECT_TRUE(Packed(packed, kRows) == cells) << *text;
        }
        std::optional<std::string> ansi = tools::unpack::CellsAsAnsi(cells, kRows);
        ASSERT_EQ(ansi.has_value(), c.ansi_exact);
        if (ansi) {
            tools::pack::Cells packed = tools::pack::ParseAnsi(*ansi, kRows);
            EXPECT_EQ(packed.rows, kRows) << "the text keeps its size";
            EXPECT_TRUE(Packed(packed, kRows) == cells);
        }
    }
}

TEST(TextSources, MarkupIsWhatAnAuthorWouldWrite) {
    std::string cells = BlankCells(3);
    for (uint32_t k = 0; k < 5; ++k) Put(&cells, 0, k, uint8_t("Title"[k]), 0x1E);
    Put(&cells, 1, 0, '{', 0x1E);
    Put(&cells, 1, 1, 'a', 0x07);
    // The attribute carries over into the next line, as the packer reads it;
    // the blank rows at the end stay as empty lines.
    EXPECT_EQ(*tools::unpack::CellsAsMarkedText(cells, 3), "{1E}Title\n{{{}a\n\n");
}

TEST(TextSources, EveryByteAndAttributeComesBackThroughAnsi) {
    // 256 characters by 256 attributes, minus the five ANSI controls.
    constexpr uint32_t kRowsAll = 820;
    std::string cells = BlankCells(kRowsAll);
    uint32_t cell = 0;
    for (uint32_t attribute = 0; attribute < 256; ++attribute)
        for (uint32_t character = 0; character < 256; ++character) {
            if (character == '\t' || character == '\n' || character == '\r' || character == 0x1A || character == 0x1B)
                continue;
            Put(&cells, cell / 80, cell % 80, uint8_t(character), uint8_t(attribute));
            ++cell;
        }
    ASSERT_LE(cell, kRowsAll * 80);
    std::optional<std::string> ansi = tools::unpack::CellsAsAnsi(cells, kRowsAll);
    ASSERT_TRUE(ansi.has_value());
    EXPECT_TRUE(Packed(tools::pack::ParseAnsi(*ansi, kRowsAll), kRowsAll) == cells);
    EXPECT_FALSE(tools::unpack::CellsAsMarkedText(cells, kRowsAll).has_value()) << "00h has no .txt form";
}

// The demo issue unpacked: every text and menu is an editable source, .bin
// only where a cell holds both a character .txt cannot write and one .ans
// cannot; a hand edit of one article changes that slot and nothing else.
TEST(TextSources, DemoIssueUnpacksToSourcesAndTakesAHandEdit) {
    fs::path demo = fs::path(NUBRO_BINARY_DIR) / "NUBRO.EXE";
    if (!fs::exists(demo)) GTEST_SKIP() << "no demo issue built yet";
    std::string container = tools::unpack::ReadContainer(demo);
    TemporaryFolder folder;
    fs::path issue = folder.path() / "issue";
    tools::unpack::WriteOutputs(issue, tools::unpack::UnpackContainer(container, nullptr), false);
    tools::pack::Manifest manifest = tools::pack::ReadManifest(issue / "manifest.toml");
    const auto& slots = tools::layout::Slots();
    size_t sources = 0;
    for (size_t s = 0; s < slots.size(); ++s) {
        if (slots[s].kind != tools::layout::Kind::Text && slots[s].kind != tools::layout::Kind::Menu) continue;
        const std::string& file = manifest.files[s];
        if (file.ends_with(".txt") || file.ends_with(".ans")) {
            ++sources;
            continue;
        }
        ASSERT_TRUE(file.ends_with(".bin")) << file;
        std::string_view cells = std::string_view(container).substr(slots[s].offset, slots[s].size);
        EXPECT_FALSE(tools::unpack::CellsAsMarkedText(cells, slots[s].Rows()).has_value()) << file;
        EXPECT_FALSE(tools::unpack::CellsAsAnsi(cells, slots[s].Rows()).has_value()) << file;
    }
    EXPECT_GE(sources, 70u) << "of 72 texts and menus";

    // Rename the gallery's "Test card" item by editing its menu's text.
    ASSERT_EQ(manifest.files[size_t(tools::layout::Find("menus", "gallery") - slots.data())], "menus/gallery.txt");
    fs::path gallery = issue / "menus" / "gallery.txt";
    std::string text = tools::fixture::ReadFile(gallery);
    size_t at = text.find("Test card");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "Test page");
    tools::fixture::WriteFile(gallery, text);
    fs::path packed_path = folder.path() / "NUBRO.EXE";
    tools::pack::PackIssue(issue / "manifest.toml", packed_path, false);
    std::string packed = tools::fixture::ReadFile(packed_path);
    ASSERT_EQ(packed.size(), container.size());
    const tools::layout::Slot& slot = *tools::layout::Find("menus", "gallery");
    size_t differing = 0;
    for (size_t i = 0; i < packed.size(); ++i) {
        if (packed[i] == container[i]) continue;
        ++differing;
        EXPECT_TRUE(i >= slot.offset && i < slot.offset + slot.size) << "byte " << i << " outside the gallery menu";
    }
    EXPECT_EQ(differing, 3u) << "c, a, r of card became p, a, g, e: three characters differ";
    std::string_view menu = std::string_view(packed).substr(slot.offset, slot.size);
    std::string shown;
    for (size_t i = 0; i < menu.size(); i += 2) shown += menu[i];
    EXPECT_NE(shown.find("Test page"), std::string::npos);
}

} // namespace
