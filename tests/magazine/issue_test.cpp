// SPDX-License-Identifier: MIT
// The demo issue as the build packs it: size, a second build giving the same
// bytes, every text naming where it is reached from, every menu label under
// its bar on a black background, and the pictures' own palettes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "issue.h"
#include "layout/layout.h"
#include "menu/menu.h"

namespace fs = std::filesystem;
using magazine::Menu;
using tools::layout::Kind;

namespace {

// Checks the packed NUBRO.EXE against what it was built from. The container's bytes are loaded
// once and shared; the layout's slots tell where each text, menu and picture lies, and two helpers
// read the characters and attributes of the 80-column cells there. With these the tests compare
// the container with a second build, the reader's menu table and the generator's reference cells,
// and hold menus, texts and pictures to rules on colour, blank rows and palettes.
std::string ReadAll(const fs::path& path) { return files::Contents(path.string()); }

// The file is read at the first call and kept for the whole run, so a container rebuilt meanwhile
// would not show up here.
const std::string& Container() {
    static const std::string bytes = ReadAll(fs::path(NUBRO_BINARY_DIR) / "NUBRO.EXE");
    return bytes;
}

// Row `row` of the text at `offset`, as its characters (CP437 bytes).
std::string RowChars(uint32_t offset, int row) {
    std::string out;
    // A row is 160 bytes, character and attribute in turn, so the step of two picks the
    // characters. at() throws if an offset leads past the end of the file.
    for (int c = 0; c < 80; ++c) out.push_back(Container().at(offset + static_cast<size_t>(row) * 160 + c * 2));
    return out;
}

uint8_t AttrAt(uint32_t offset, int row, int col) {
    // The attribute follows its character: row 2, column 5 is read at 2 * 160 + 5 * 2 + 1 = 331
    // bytes past the offset.
    return static_cast<uint8_t>(Container().at(offset + static_cast<size_t>(row) * 160 + col * 2 + 1));
}

std::string ExpectedToken(const tools::layout::Slot& s) {
    // In the texts table any key but "intro" gets the closing token.
    if (s.table == "texts") return std::string(s.key == "intro" ? magazine::kIntroToken : magazine::kClosingToken);
    return magazine::ArticleToken(s.key, s.item);
}

int RunCommand(const std::string& command) { return std::system(command.c_str()); }

} // namespace

TEST(DemoIssue, HasTheExactSize) { EXPECT_EQ(Container().size(), tools::layout::kContainerSize); }

TEST(DemoIssue, ASecondBuildGivesTheSameBytes) {
    const commontest::TemporaryFolder folder;
    const fs::path dir = folder.path();
    fs::create_directories(dir / "modules");
    // The songs are copied from the first build, not composed again, so this test covers the
    // pictures, the pages and the packing.
    for (int k = 1; k <= 4; ++k) {
        std::string name = "song" + std::to_string(k) + ".mod";
        fs::copy_file(fs::path(MAGAZINE_BINARY_DIR) / "modules" / name, dir / "modules" / name);
    }
    ASSERT_EQ(RunCommand(std::string("\"") + MAGAZINE_PICTURES + "\" \"" + (dir / "pictures").string() + "\""), 0);
    ASSERT_EQ(RunCommand(std::string("\"") + MAGAZINE_PAGES + "\" \"" + MAGAZINE_SOURCE_DIR + "/articles\" \"" +
                         dir.string() + "\""),
              0);
    // Packing comes last because it reads issue.toml from the folder the steps before have filled.
    ASSERT_EQ(RunCommand(std::string("\"") + NUBRO_PACK + "\" \"" + (dir / "issue.toml").string() + "\" -o \"" +
                         (dir / "NUBRO.EXE").string() + "\""),
              0);
    std::string again = ReadAll(dir / "NUBRO.EXE");
    EXPECT_EQ(again.size(), Container().size());
    // Compared as a bool, because EXPECT_EQ would print both whole files on a mismatch.
    EXPECT_TRUE(again == Container()) << "the second build differs";
}

TEST(DemoIssue, EveryTextsFirstRowNamesWhereItIsReachedFrom) {
    int texts = 0;
    for (const auto& s : tools::layout::Slots()) {
        if (s.kind != Kind::Text) continue;
        ++texts;
        std::string row0 = RowChars(s.offset, 0);
        EXPECT_NE(row0.find(ExpectedToken(s)), std::string::npos) << s.Name() << " begins: " << row0;
    }
    // Without the count the loop would also pass if the layout listed no texts at all.
    EXPECT_EQ(texts, 60);
}

TEST(DemoIssue, TheReadersCatalogueOpensTheArticlesItsMenusName) {
    // Our screens' table takes its geometry from the reader's menu table, in
    // the same order; every article an item opens is the one its label names.
    const auto& menus = magazine::Menus();
    // Must hold before the loop, which uses one index for both tables.
    ASSERT_EQ(menus.size(), static_cast<size_t>(kMenuCount));
    for (size_t i = 0; i < menus.size(); ++i) {
        const MenuEntry& entry = MenuTable[i];
        const Menu& m = menus[i];
        SCOPED_TRACE(std::string(m.key));
        for (int item = 1; item <= m.itemCount; ++item) {
            // Items count from 1, the actions from 0.
            const MenuAction& action = entry.actions[item - 1];
            if (action.kind != ActionArticle) continue;
            std::string row0 = RowChars(action.target, 0);
            EXPECT_NE(row0.find(magazine::ArticleToken(m.key, item)), std::string::npos)
                << "item " << item << " opens a text that begins: " << row0;
            // The first row shows that the right article is opened; the slot shows that the reader
            // also has its exact start and size.
            const auto* slot = tools::layout::Find("articles", m.key, item);
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(action.target, slot->offset);
            EXPECT_EQ(action.extra, slot->size);
        }
    }
}

TEST(DemoIssue, EveryMenuLabelLiesUnderItsBarOnBlack) {
    for (const Menu& m : magazine::Menus()) {
        const auto* slot = tools::layout::Find("menus", m.key);
        ASSERT_NE(slot, nullptr) << m.key;
        ASSERT_EQ(static_cast<int>(m.labels.size()), m.itemCount) << m.key;
        for (int item = 1; item <= m.itemCount; ++item) {
            SCOPED_TRACE(std::string(m.key) + " item " + std::to_string(item));
            int row = m.BarRow(item), first = m.BarColumn(item);
            ASSERT_GE(first, 0);
            // A bar that ran past column 80 would be cut short by the substr below.
            ASSERT_LE(first + m.barWidth, 80);
            std::string chars = RowChars(slot->offset, row);
            // The label, one cell into the bar, and nothing else in the bar.
            std::string label(m.labels[static_cast<size_t>(item - 1)]);
            // Leaves a blank on each side of the label, and keeps the unsigned subtraction for the
            // padding below from wrapping.
            ASSERT_LE(static_cast<int>(label.size()), m.barWidth - 2);
            std::string bar = chars.substr(static_cast<size_t>(first), static_cast<size_t>(m.barWidth));
            // With a bar of 10 and a label of 4 this is one blank, the label and 9 - 4 = 5 blanks,
            // 10 cells in all.
            std::string expected = " " + label + std::string(static_cast<size_t>(m.barWidth - 1) - label.size(), ' ');
            EXPECT_EQ(bar, expected);
            for (int c = first; c < first + m.barWidth; ++c) {
                uint8_t a = AttrAt(slot->offset, row, c);
                // The high four bits hold the background and the blink bit; both must be clear.
                EXPECT_EQ(a & 0xF0, 0) << "column " << c + 1 << " has attribute " << int(a);
            }
            // The label is visible: not black on black.
            EXPECT_NE(AttrAt(slot->offset, row, m.LabelColumn(item)) & 0x0F, 0);
        }
    }
}

TEST(DemoIssue, MenuScreensHaveATitleAndAKeyLine) {
    for (const Menu& m : magazine::Menus()) {
        uint32_t offset = tools::layout::Find("menus", m.key)->offset;
        bool title = false;
        for (int row = 0; row < 25 && !title; ++row)
            title = RowChars(offset, row).find(std::string(m.title)) != std::string::npos;
        EXPECT_TRUE(title) << m.key;
        // Row 24 is the last of the 25 screen rows.
        std::string keys = RowChars(offset, 24);
        EXPECT_NE(keys.find("Enter"), std::string::npos) << m.key;
        EXPECT_NE(keys.find("Esc"), std::string::npos) << m.key;
        EXPECT_NE(keys.find('\x18'), std::string::npos) << m.key; // the up arrow
    }
}

TEST(DemoIssue, TextsLandAsTheGeneratorComposedThem) {
    // The packer read .txt, .ans and .bin; the cells must be the generator's.
    for (const auto& s : tools::layout::Slots()) {
        if (s.kind != Kind::Text) continue;
        // Reference files are named by key alone for the texts table and by key and item, as in
        // key-3, for the others.
        std::string name = s.table == "texts" ? std::string(s.key) : std::string(s.key) + "-" + std::to_string(s.item);
        std::string ref = ReadAll(fs::path(MAGAZINE_BINARY_DIR) / "ref" / (name + ".bin"));
        // Equal sizes keep the reads from ref inside it, so a mismatch has to stop the test here.
        ASSERT_EQ(ref.size(), s.size) << s.Name();
        int differing = 0;
        for (uint32_t i = 0; i < s.size; i += 2) {
            auto ch = static_cast<uint8_t>(Container()[s.offset + i]),
                 a = static_cast<uint8_t>(Container()[s.offset + i + 1]);
            auto rch = static_cast<uint8_t>(ref[i]), ra = static_cast<uint8_t>(ref[i + 1]);
            // A blank on black shows no foreground, so its low four bits may differ: 20 07 in the
            // reference matches 20 00 in the container, but 20 10 counts as differing.
            bool blank = rch == 0x20 && (ra & 0xF0) == 0;
            if (ch != rch || (!blank && a != ra) || (blank && (a & 0xF0) != 0)) ++differing;
        }
        EXPECT_EQ(differing, 0) << s.Name();
    }
}

TEST(DemoIssue, NoTextShowsAnEmptyWindow) {
    // Every text uses its slot: its last rows carry its end, and nowhere do 24
    // blank rows in a row fill the whole window.
    for (const auto& s : tools::layout::Slots()) {
        if (s.kind != Kind::Text) continue;
        int rows = static_cast<int>(s.Rows()), run = 0, longest = 0, last = -1;
        for (int r = 0; r < rows; ++r) {
            std::string chars = RowChars(s.offset, r);
            // The length 2 keeps the NUL in the set; without it the string would end there and
            // rows of NUL characters would not count as empty.
            bool empty = chars.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
            // A coloured background makes a row of blanks visible, so it is not empty. The mask
            // leaves out bit 7, so blink alone does not count.
            for (int c = 0; c < 80 && empty; ++c) empty = (AttrAt(s.offset, r, c) & 0x70) == 0;
            // Any row with content starts the count again, so only unbroken runs reach longest.
            run = empty ? run + 1 : 0;
            longest = std::max(longest, run);
            if (!empty) last = r;
        }
        EXPECT_LT(longest, 24) << s.Name();
        if (s.table == "articles") {
            // At most one empty row may follow an article's last content. An article with no
            // content keeps last at -1 and fails too.
            EXPECT_GE(last, rows - 2) << s.Name();
        }
    }
}

TEST(DemoIssue, EveryPictureHasAPaletteOfItsOwn) {
    std::set<std::string> palettes;
    for (const auto& s : tools::layout::Slots()) {
        if (s.kind != Kind::Picture) continue;
        std::string palette = Container().substr(s.offset + tools::layout::kPixelBytes, tools::layout::kPaletteBytes);
        // The VGA's palette registers take six bits per colour component, so 63 is the highest
        // value.
        for (char v : palette) ASSERT_LE(static_cast<uint8_t>(v), 63) << s.Name();
        palettes.insert(palette);
        // The picture uses its palette: many entries, not a blank screen.
        std::set<uint8_t> used(Container().begin() + s.offset,
                               Container().begin() + s.offset + tools::layout::kPixelBytes);
        EXPECT_GE(used.size(), 32u) << s.Name();
    }
    // The set merges equal palettes, so two pictures sharing one would bring the count below the
    // number of pictures.
    EXPECT_EQ(palettes.size(), 10u);
}
