/*
 * Builds a container of known content in memory. The places to fill come from the reader's own
 * MenuTable and offset constants, so the content follows the table when it changes. Pure functions
 * compute the characters, attributes and modules, and a test can call the same functions to know
 * what to expect. ContainerBuilder writes the pieces into one byte vector, later pieces over
 * earlier ones. Container() runs the whole build once and hands out the shared result.
 */
#include "harness/fixture_container.h"

#include <algorithm>
#include <string>

namespace harness::fixture {

const MenuSpecRecord& Geometry(Menu menu) { return MenuTable[menu].layout; }

// An item with another kind of action is skipped without leaving a gap, so index i is item i + 1
// only if every item before it opens an article. For an article the action's target is the offset
// and extra the length.
std::vector<Place> ArticlesOf(Menu menu) {
    std::vector<Place> places;
    const MenuEntry& entry = MenuTable[menu];
    for (int i = 0; i < entry.layout.itemCount; ++i) {
        const MenuAction& action = entry.actions[i];
        if (action.kind == ActionArticle) places.push_back({action.target, action.extra});
    }
    return places;
}

std::vector<Picture> GalleryPictures() {
    std::vector<Picture> pictures;
    const MenuEntry& entry = MenuTable[kGallery];
    for (int i = 0; i < entry.layout.itemCount; ++i) {
        const MenuAction& action = entry.actions[i];
        // Here extra is the offset of the palette, not a length as it is for articles.
        if (action.kind == ActionPicture) pictures.push_back({action.target, action.extra});
    }
    return pictures;
}

// Items fill the first column and then go on in a second one, 26 cells to the right. The table
// counts rows and columns from 1, the result from 0. With itemsPerColumn 8, firstRow 5 and rowStep
// 2, item 10 has s = 9 and c = 1, so its row is 4 + (9 - 8) * 2 = 6.
void ItemPlace(const MenuSpecRecord& g, int item, int* row, int* column) {
    const int s = item - 1;
    const int c = s < g.itemsPerColumn ? 0 : 1;
    *row = (g.firstRow - 1) + (s - c * g.itemsPerColumn) * g.rowStep;
    *column = (g.firstColumn - 1) + c * 26;
}

uint8_t ArticleChar(char tag, int row, int column) {
    if (column == 0) return static_cast<uint8_t>(tag);
    if (column == 1 || column == 5) return ' ';
    if (column >= 2 && column <= 4) {
        static const int kPlace[3] = {100, 10, 1};
        // Columns 2 to 4 hold the row as three decimal digits: row 47 reads "047".
        return static_cast<uint8_t>('0' + (row / kPlace[column - 2]) % 10);
    }
    if (column == 79) return 0xDB; // full block
    if (column == 78) return 0xB1; // medium shade
    // Stays within 33 to 126, printable ASCII without the space. Row 2, column 10 gives 33 + 44 =
    // 77, 'M'.
    return static_cast<uint8_t>(33 + (row * 7 + column * 3) % 94);
}

// The background changes every 15 rows and stays within 0 to 7, which leaves the top bit clear.
// Row 16 gives background 1 and foreground 2, so 0x12. Row 15 would be 1 on 1 and becomes 0x1F; 15
// can never equal a background.
uint8_t ArticleAttribute(int row) {
    const int background = (row / 15) % 8;
    int foreground = 1 + row % 15;
    if (foreground == background) foreground = 15;
    return static_cast<uint8_t>(background << 4 | foreground);
}

std::vector<uint8_t> ArticleCells(char tag, int rows) {
    std::vector<uint8_t> cells(static_cast<size_t>(rows) * kRowBytes);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 80; ++column) {
            cells[row * kRowBytes + column * 2] = ArticleChar(tag, row, column);
            cells[row * kRowBytes + column * 2 + 1] = ArticleAttribute(row);
        }
    }
    return cells;
}

std::vector<uint8_t> SmallModule(int number) {
    // A header of 1084 bytes, then one pattern of 1024. The zeros already stand for the empty
    // samples and for an order list that names pattern 0.
    std::vector<uint8_t> module(1084 + 1024, 0);
    const std::string title = "fixture tune " + std::to_string(number);
    std::copy(title.begin(), title.end(), module.begin());
    module[950] = 1;   // song length
    module[951] = 127; // restart byte
    module[1080] = 'M';
    module[1081] = '.';
    module[1082] = 'K';
    module[1083] = '.';
    return module;
}

ContainerBuilder::ContainerBuilder() : bytes_(kContainerBytes, 0) {}
ContainerBuilder::ContainerBuilder(std::vector<uint8_t> start) : bytes_(std::move(start)) {}

// The piece must fit: at plus its size may not go past the end of the vector, and nothing here
// checks it.
ContainerBuilder& ContainerBuilder::Put(uint32_t at, const std::vector<uint8_t>& piece) {
    std::copy(piece.begin(), piece.end(), bytes_.begin() + at);
    return *this;
}

ContainerBuilder& ContainerBuilder::PatternedPicture(const Picture& picture, int id) {
    for (uint32_t i = 0; i < kPictureBytes; ++i) {
        const uint32_t x = i % 640, y = i / 640;
        // Squares of 16 by 16 pixels. The | 1 makes every index odd, so colour 0 never appears.
        // For id 1, pixel (32, 16) gives 2 + 7 + 31 = 40, stored as 41.
        bytes_[picture.pixels + i] = static_cast<uint8_t>(((x >> 4) + (y >> 4) * 7 + id * 31) | 1);
    }
    for (uint32_t e = 0; e < 256; ++e) {
        // The masks keep each component within 0 to 63, the range of a VGA palette register. Entry
        // 10 of id 2 becomes 28, 30, 61.
        bytes_[picture.palette + e * 3 + 0] = static_cast<uint8_t>((e + id * 9) & 63);
        bytes_[picture.palette + e * 3 + 1] = static_cast<uint8_t>((e * 3) & 63);
        bytes_[picture.palette + e * 3 + 2] = static_cast<uint8_t>(63 - ((e >> 2) & 63));
    }
    return *this;
}

// Writes a character and an attribute per step, so the length must be even. For id 2, row 3 holds
// 0x21 + 17 = '2' throughout, with attribute 3.
ContainerBuilder& ContainerBuilder::PatternedArticle(const Place& place, int id) {
    for (uint32_t i = 0; i < place.length; i += 2) {
        const uint32_t row = i / kRowBytes;
        bytes_[place.offset + i] = static_cast<uint8_t>(0x21 + (id * 7 + row) % 90);
        bytes_[place.offset + i + 1] = static_cast<uint8_t>(1 + id % 15);
    }
    return *this;
}

// Text that passes column 79 runs on into the next row, as the cells are contiguous. The closing
// NUL is not written.
void ContainerBuilder::PutText(uint32_t screen, int row, int column, const char* text, uint8_t attribute) {
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const uint32_t at = screen + row * kRowBytes + (column + i) * 2;
        bytes_[at] = static_cast<uint8_t>(text[i]);
        bytes_[at + 1] = attribute;
    }
}

ContainerBuilder& ContainerBuilder::MenuScreen(Menu menu) {
    const MenuSpecRecord& g = Geometry(menu);
    // Blanking comes first, since it covers the whole screen and would wipe the texts.
    for (uint32_t i = 0; i < kMenuScreenBytes; i += 2) {
        bytes_[g.screenOffset + i] = ' ';
        bytes_[g.screenOffset + i + 1] = 0x07;
    }
    bytes_[g.screenOffset] = static_cast<uint8_t>('a' + menu);
    PutText(g.screenOffset, 1, 2, ("MENU " + std::to_string(menu)).c_str(), 0x0F);
    for (int item = 1; item <= g.itemCount; ++item) {
        int row, column;
        ItemPlace(g, item, &row, &column);
        // One cell to the right of the bar's start, which leaves the bar's first cell blank.
        PutText(g.screenOffset, row, column + 1, ("Item " + std::to_string(item)).c_str(), 0x0E);
    }
    return *this;
}

namespace {

std::vector<uint8_t> BuildContainer() {
    ContainerBuilder builder;
    builder.Put(0, {'M', 'Z'});
    builder.PatternedPicture(kTitleA, 0).PatternedPicture(kTitleB, 1);
    const std::vector<Picture> gallery = GalleryPictures();
    for (size_t k = 0; k < gallery.size(); ++k) builder.PatternedPicture(gallery[k], static_cast<int>(2 + k));
    builder.Put(kIntro.offset, ArticleCells('I', kIntroRows));
    builder.Put(kClosing.offset, ArticleCells('C', kClosingRows));
    int id = 2;
    // The id counts on across all menus, so an article added to one menu changes the pattern of
    // every article after it.
    for (int m = 0; m < kMenuCount; ++m)
        for (const Place& article : ArticlesOf(static_cast<Menu>(m))) builder.PatternedArticle(article, id++);
    for (int m = 0; m < kMenuCount; ++m) builder.MenuScreen(static_cast<Menu>(m));
    for (int m = 0; m < 4; ++m) builder.Put(kModuleOffsets[m], SmallModule(m + 1));
    return builder.Take();
}

} // namespace

// Built on the first call and shared from then on. A test that wants a variant passes a copy to
// ContainerBuilder.
const std::vector<uint8_t>& Container() {
    static const std::vector<uint8_t> bytes = BuildContainer();
    return bytes;
}

} // namespace harness::fixture
