// SPDX-License-Identifier: MIT
// The menu tree on the whole fixture container: every article and picture
// is reached through its menu and item, and each menu comes back on the
// item last used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "flow/visit.h"
#include "harness/fixture_container.h"
#include "harness/golden.h"
#include "harness/trace.h"
#include "menu/menu.h"
#include "menu/menu_screen.h"
#include "platform/dos.h"

namespace {

namespace fixture = harness::fixture;
using fixture::Menu;
constexpr menutest::Key kEnter{0x1C}, kEsc{0x01}, kSpace{0x39}, kKeyA{0x1E};
constexpr menutest::Key kUp{0x48, true}, kDown{0x50, true}, kLeft{0x4B, true}, kRight{0x4D, true};

// Both parameterised tests end their scripts with Esc in the main menu. MainMenu then returns, and
// DosExit gives the exit code 0 that they assert.
void TreeEntry() {
    ReadTextPalette(); // as the visit does at its start
    MainMenu();
    DosExit(0);
}

// The keys go into script and not into the timed keys of the config. A key is pressed once the
// palette writes have been quiet for settle_s, so a test need not know how long a menu or picture
// takes to appear.
menutest::Result RunTree(const std::vector<menutest::Key>& script) {
    menutest::Run run;
    run.config.container = &fixture::Container();
    run.script = script;
    return menutest::RunScript(run, TreeEntry);
}

// Matches on the offset alone, whatever the number of bytes asked for.
bool IsMenuScreen(const harness::ContentRead& read) {
    for (int m = 0; m < fixture::kMenuCount; ++m)
        if (read.offset == fixture::Geometry(static_cast<Menu>(m)).screenOffset) return true;
    return false;
}

// ---- the catalogue as the program holds it ---------------------------------------

TEST(Catalogue, TheArticlesFillTheirPlaceBackToBackExactlyOnce) {
    // Pairs of (offset, length). Pairs compare by their first member first, so the sort below puts
    // the articles in container order, whatever menu they belong to.
    std::vector<std::pair<uint32_t, uint32_t>> articles;
    for (const MenuEntry& menu : MenuTable)
        for (int i = 0; i < menu.layout.itemCount; ++i)
            if (menu.actions[i].kind == ActionArticle)
                articles.push_back({menu.actions[i].target, menu.actions[i].extra});
    ASSERT_EQ(articles.size(), 58u);
    std::sort(articles.begin(), articles.end());
    uint32_t next = 0x0A39F2;
    // Walks the sorted articles as a chain: an offset must equal the end of the article before it.
    // A gap, an overlap or an article listed twice breaks the chain at that link. Because next is
    // then set from the article itself, one wrong entry does not make the whole rest fail.
    for (const auto& [offset, length] : articles) {
        EXPECT_EQ(offset, next) << std::hex << "article at 0x" << offset;
        // A text row takes 160 bytes, 80 cells of character and attribute, so an article is a
        // whole number of rows, from 61 to 195.
        EXPECT_EQ(length % 160, 0u) << std::hex << "article at 0x" << offset;
        EXPECT_GE(length / 160, 61u);
        EXPECT_LE(length / 160, 195u);
        next = offset + length;
    }
    // The end closes the chain: 0x184E52 - 0x0A39F2 is 922,720 bytes, or 5,767 rows over the 58
    // articles.
    EXPECT_EQ(next, 0x184E52u);
}

// The whole menu table, one line per menu and per item: screen, geometry,
// the column reset, and each item's action with its offsets.
std::string CatalogueDump() {
    static const char* const kKinds[] = {"menu", "article", "picture"};
    std::string dump;
    char line[128];
    for (int k = 0; k < kMenuCount; ++k) {
        const MenuEntry& menu = MenuTable[k];
        const MenuSpecRecord& g = menu.layout;
        std::snprintf(line, sizeof line,
                      "menu %2d: screen %06X items %2d per column %d row %2d column %2d bar %2d step %d reset %d\n", k,
                      g.screenOffset, g.itemCount, g.itemsPerColumn, g.firstRow, g.firstColumn, g.barWidth, g.rowStep,
                      menu.resetsColumn);
        dump += line;
        for (int i = 0; i < g.itemCount; ++i) {
            const MenuAction& action = menu.actions[i];
            // The kind indexes kKinds, so the names there must keep the order of the action
            // constants. A value outside the table prints as "?" and shows up as a golden
            // difference instead of reading past the array.
            const char* kind = action.kind < 3 ? kKinds[action.kind] : "?";
            // A submenu's target is a menu number, printed in decimal without the extra value. For
            // an article the two hex numbers are offset and length, for a picture the offsets of
            // pixels and palette.
            if (action.kind == ActionSubmenu) {
                std::snprintf(line, sizeof line, "  item %2d: %s %u\n", i + 1, kind, action.target);
            } else {
                std::snprintf(line, sizeof line, "  item %2d: %s %06X %06X\n", i + 1, kind, action.target,
                              action.extra);
            }
            dump += line;
        }
    }
    return dump;
}

TEST(Catalogue, TableHoldsTheGoldenCatalogue) { harness::ExpectGoldenText("menu_catalogue.txt", CatalogueDump()); }

TEST(Catalogue, MenuScreensAndGalleryPicturesLieBackToBack) {
    for (int k = 0; k < kMenuCount; ++k) {
        // A screen is 80 x 25 cells of two bytes, 4,000 in all, so menu 1 lies at 0x189C72 + 0xFA0
        // = 0x18AC12.
        EXPECT_EQ(MenuTable[k].layout.screenOffset, 0x189C72u + 4000u * k) << "menu " << k;
    }
    const MenuEntry& gallery = MenuTable[fixture::kGallery];
    ASSERT_EQ(gallery.layout.itemCount, 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(gallery.actions[k].kind, ActionPicture);
        // The stride of 307,968 is 307,200 bytes of pixels plus the 768 bytes of palette that
        // follow them.
        EXPECT_EQ(gallery.actions[k].target, 0x233276u + 307968u * k);
        EXPECT_EQ(gallery.actions[k].extra, gallery.actions[k].target + 307200u);
    }
    // The last palette ends exactly where the container does. The read of the last picture below
    // comes up short for this reason.
    EXPECT_EQ(gallery.actions[7].extra + 768u, kContainerBytes);
}

// ---- every article and picture through its menu and item ---------------------------

struct LeafCase {
    const char* name;
    Menu menu;
    std::vector<Menu> path;      // menus from the main menu down to the leaf
    std::vector<int> path_items; // the item chosen in each menu of path
};

// Items count from 1, and the bar must stand on from_item when the keys start. Choose(1, 3) gives
// Down, Down, Enter; equal arguments give Enter alone. An item above from_item cannot be reached
// this way.
std::vector<menutest::Key> Choose(int from_item, int item) {
    std::vector<menutest::Key> keys;
    for (int i = from_item; i < item; ++i) keys.push_back(kDown);
    keys.push_back(kEnter);
    return keys;
}

// googletest finds this by overload and prints the case by name in a failure, not as raw bytes.
void PrintTo(const LeafCase& c, std::ostream* out) { *out << c.name; }

class CatalogueReach : public testing::TestWithParam<LeafCase> {};

// Builds the key script and the list of container reads side by side, then runs the script once
// and compares the reads in order. For A3 the way down is Enter, then Down, Down, Enter, and the
// reads are the screens of the main menu, A and A3. A key added to the script needs its reads
// added at the same place, or the later entries no longer line up.
TEST_P(CatalogueReach, EveryItemReadsItsContent) {
    const LeafCase& c = GetParam();
    const MenuSpecRecord& leaf = fixture::Geometry(c.menu);
    const std::vector<fixture::Picture> pictures = fixture::GalleryPictures();
    const std::vector<fixture::Place> articles = fixture::ArticlesOf(c.menu);
    const bool gallery = c.menu == fixture::kGallery;

    std::vector<menutest::Key> script;
    std::vector<std::pair<uint32_t, uint32_t>> expected; // (offset, count) of every container read
    // The main menu loads its screen before the first key.
    expected.push_back({fixture::Geometry(fixture::kMain).screenOffset, 4000});
    for (size_t level = 0; level < c.path.size(); ++level) {
        // Counting from 1 holds because a menu entered for the first time has its bar on item 1.
        for (const menutest::Key& key : Choose(1, c.path_items[level])) script.push_back(key);
        // The item chosen in the last menu of the path opens the leaf itself.
        const Menu next = level + 1 < c.path.size() ? c.path[level + 1] : c.menu;
        expected.push_back({fixture::Geometry(next).screenOffset, 4000});
    }
    // One round per item: Enter opens it, a key closes it, the leaf's screen is read again, and
    // Down goes on from the item the bar came back to. This relies on Down passing through the
    // items in number order, also from the foot of one column to the next.
    for (int item = 1; item <= leaf.itemCount; ++item) {
        script.push_back(kEnter);
        if (gallery) {
            script.push_back(kSpace);
            // Five whole slices, 327,680 bytes, are read although the pixels take 307,200. The
            // surplus runs over the palette and beyond, and the palette is then read again from
            // its own offset.
            expected.push_back({pictures[item - 1].pixels, 5 * fixture::kSliceBytes});
            expected.push_back({pictures[item - 1].palette, 768});
        } else {
            script.push_back(kEsc);
            expected.push_back({articles[item - 1].offset, articles[item - 1].length});
        }
        expected.push_back({leaf.screenOffset, 4000});
        // After the last item this Down has no effect on the reads, as the next key is Esc.
        script.push_back(kDown);
    }
    // The test counts level down before the body uses it, so the body sees size - 1 to 0. An Esc
    // shows the menu one level up: from A3 first A, then the main menu, whose read is added after
    // the loop.
    for (size_t level = c.path.size(); level-- > 0;) {
        script.push_back(kEsc);
        if (level > 0) expected.push_back({fixture::Geometry(c.path[level]).screenOffset, 4000});
    }
    // The last Esc leaves the main menu itself.
    expected.push_back({fixture::Geometry(fixture::kMain).screenOffset, 4000});
    script.push_back(kEsc);

    const menutest::Result result = RunTree(script);
    ASSERT_EQ(result.exit_code, 0);
    // Keys left over would mean that the program ended early, and the comparison of reads would
    // then only confuse.
    ASSERT_EQ(result.keys_sent, script.size());

    const std::vector<harness::ContentRead> reads = harness::ContentReads(result.trace);
    ASSERT_EQ(reads.size(), expected.size());
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].offset, expected[i].first) << std::hex << "read " << std::dec << i;
        EXPECT_EQ(reads[i].count, expected[i].second) << "read " << i;
        // A read that runs past the end of the container gets what is left. For the eighth
        // picture, at 0x441776, that is 307,968 of the 327,680 bytes asked for.
        const uint32_t available = std::min<uint32_t>(expected[i].second, kContainerBytes - expected[i].first);
        EXPECT_EQ(reads[i].got, available) << "read " << i;
        if (!IsMenuScreen(reads[i]) && expected[i].second == 5 * fixture::kSliceBytes) {
            // 65,535 + 1 bytes for each of the five windows.
            EXPECT_EQ(reads[i].counts, (std::vector<uint32_t>{65535, 1, 65535, 1, 65535, 1, 65535, 1, 65535, 1}));
        }
    }
}

// path and path_items run in parallel: {1, 3} for A3 means item 1 of the main menu, then item 3 of
// A.
const LeafCase kLeaves[] = {
    {"A1", fixture::kA1, {fixture::kMain, fixture::kA}, {1, 1}},
    {"A2", fixture::kA2, {fixture::kMain, fixture::kA}, {1, 2}},
    {"A3", fixture::kA3, {fixture::kMain, fixture::kA}, {1, 3}},
    {"A4", fixture::kA4, {fixture::kMain, fixture::kA}, {1, 4}},
    {"A5", fixture::kA5, {fixture::kMain, fixture::kA}, {1, 5}},
    {"B", fixture::kB, {fixture::kMain}, {2}},
    {"C", fixture::kC, {fixture::kMain}, {3}},
    {"D", fixture::kD, {fixture::kMain}, {4}},
    {"E", fixture::kE, {fixture::kMain}, {5}},
    {"Gallery", fixture::kGallery, {fixture::kMain}, {6}},
};

// The names become part of the test names, so they must be unique and hold letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Leaves, CatalogueReach, testing::ValuesIn(kLeaves),
                         [](const testing::TestParamInfo<LeafCase>& info) { return info.param.name; });

// ---- coming back on the item last used ---------------------------------------------

constexpr int kArticle = -1, kPicture = -2;
struct Seen {
    int menu; // a fixture::Menu, or kArticle / kPicture
    int item; // where the bar stands
};

struct TreeCase {
    const char* name;
    std::vector<std::pair<menutest::Key, Seen>> steps;  // a key, and what the screen showed just before it
    std::vector<std::pair<uint32_t, uint32_t>> content; // reads other than menu screens, in order
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

class TreeBehaviour : public testing::TestWithParam<TreeCase> {};

// Replays the keys of the steps and holds the snapshot taken before key i against step i. The
// effect of a key is therefore checked in the step after it, and that of the last key by the exit
// code.
TEST_P(TreeBehaviour, ShowsTheExpectedMenuAndItem) {
    const TreeCase& c = GetParam();
    std::vector<menutest::Key> script;
    for (const auto& step : c.steps) script.push_back(step.first);
    const menutest::Result result = RunTree(script);
    ASSERT_EQ(result.exit_code, 0);
    // Also guards the loop below, which indexes before_key by step.
    ASSERT_EQ(result.before_key.size(), c.steps.size());

    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Seen& seen = c.steps[i].second;
        const menutest::Snapshot& shot = result.before_key[i];
        const std::string where = "before key " + std::to_string(i + 1);
        // In graphics mode the text page says nothing about the picture, so marker and bar are
        // left alone. Which picture it was comes out of the content list at the end.
        if (seen.menu == kPicture) {
            EXPECT_TRUE(shot.graphics) << where;
            continue;
        }
        EXPECT_FALSE(shot.graphics) << where;
        if (seen.menu == kArticle) continue;
        // Cell 0 of a menu screen in the fixture holds the letter 'a' plus the menu number, which
        // tells apart menus whose bars stand at the same place.
        EXPECT_EQ(shot.marker, 'a' + seen.menu) << where;
        int row, column;
        // Turns the item number into the row and column where its bar must begin, from the
        // geometry of that menu.
        fixture::ItemPlace(fixture::Geometry(static_cast<Menu>(seen.menu)), seen.item, &row, &column);
        EXPECT_EQ(shot.bar.cells, 23) << where;
        EXPECT_EQ(shot.bar.row, row) << where << ", item " << seen.item;
        EXPECT_EQ(shot.bar.column, column) << where << ", item " << seen.item;
    }

    std::vector<std::pair<uint32_t, uint32_t>> content;
    for (const harness::ContentRead& read : harness::ContentReads(result.trace))
        if (!IsMenuScreen(read)) content.push_back({read.offset, read.count});
    EXPECT_EQ(content, c.content);
}

using fixture::kA;
using fixture::kA3;
using fixture::kB;
using fixture::kC;
using fixture::kD;
using fixture::kGallery;
using fixture::kMain;

// Right and Left move by a column's length: 1 to 9 in C, 1 to 7 in D, 9 to 3 in B, 8 to 4 in the
// gallery. A menu keeps its item while something opened from it is on display, as A does under A3,
// but C starts on item 1 again after it was left with Esc. A picture gives two content reads,
// pixels and palette: item 5 at 0x35FE76 and, 307,200 bytes on, 0x3AAE76.
const TreeCase kTreeCases[] = {
    {"EscReturnsToTheSubSectionItem",
     {{kEnter, {kMain, 1}},
      {kDown, {kA, 1}},
      {kDown, {kA, 2}},
      {kEnter, {kA, 3}},
      {kEsc, {kA3, 1}},
      {kEsc, {kA, 3}},
      {kEsc, {kMain, 1}}},
     {}},
    {"SectionCLeftFromItsRightColumnStartsAgainOnItemOne",
     {{kDown, {kMain, 1}},
      {kDown, {kMain, 2}},
      {kEnter, {kMain, 3}},
      {kRight, {kC, 1}},
      {kEsc, {kC, 9}},
      {kUp, {kMain, 3}},
      {kDown, {kMain, 2}},
      {kEnter, {kMain, 3}},
      {kDown, {kC, 1}},
      {kEsc, {kC, 2}},
      {kEsc, {kMain, 3}}},
     {}},
    {"SectionDItemThirteen",
     {{kDown, {kMain, 1}},
      {kDown, {kMain, 2}},
      {kDown, {kMain, 3}},
      {kEnter, {kMain, 4}},
      {kRight, {kD, 1}},
      {kDown, {kD, 7}},
      {kDown, {kD, 8}},
      {kDown, {kD, 9}},
      {kDown, {kD, 10}},
      {kDown, {kD, 11}},
      {kDown, {kD, 12}},
      {kEnter, {kD, 13}},
      {kEsc, {kArticle, 0}},
      {kUp, {kD, 13}},
      {kEsc, {kD, 12}},
      {kEsc, {kMain, 4}}},
     {{0x1433B2, 16320}}},
    {"SectionBComesBackOnItemNine",
     {{kDown, {kMain, 1}},
      {kEnter, {kMain, 2}},
      {kRight, {kB, 1}},
      {kDown, {kB, 7}},
      {kDown, {kB, 8}},
      {kEnter, {kB, 9}},
      {kEsc, {kArticle, 0}},
      {kLeft, {kB, 9}},
      {kRight, {kB, 3}},
      {kEsc, {kB, 9}},
      {kEsc, {kMain, 2}}},
     {{0x102DB2, 25600}}},
    {"GallerySecondColumn",
     {{kDown, {kMain, 1}},
      {kDown, {kMain, 2}},
      {kDown, {kMain, 3}},
      {kDown, {kMain, 4}},
      {kDown, {kMain, 5}},
      {kEnter, {kMain, 6}},
      {kRight, {kGallery, 1}},
      {kEnter, {kGallery, 5}},
      {kSpace, {kPicture, 0}},
      {kDown, {kGallery, 5}},
      {kDown, {kGallery, 6}},
      {kDown, {kGallery, 7}},
      {kEnter, {kGallery, 8}},
      {kKeyA, {kPicture, 0}},
      {kLeft, {kGallery, 8}},
      {kEsc, {kGallery, 4}},
      {kEsc, {kMain, 6}}},
     {{0x35FE76, 327680}, {0x3AAE76, 768}, {0x441776, 327680}, {0x48C776, 768}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TreeBehaviour, testing::ValuesIn(kTreeCases),
                         [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

} // namespace
