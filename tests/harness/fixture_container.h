// SPDX-License-Identifier: MIT
// The fixture container: a whole NUBRO.EXE of known content, built at the
// places the reader itself uses (container/container.h and the menu table),
// and the builder tests use for variants of it.
#pragma once
#include <cstdint>
#include <vector>

#include "container/container.h"
#include "menu/menu.h"

namespace harness::fixture {

// Our names for the reader's menus, in the order of its menu table.
enum Menu { kMain, kA, kA1, kA2, kA3, kA4, kA5, kB, kC, kD, kE, kGallery, kMenuCount };
static_assert(kMenuCount == ::kMenuCount);

struct Picture {
    uint32_t pixels;
    uint32_t palette;
};
struct Place {
    uint32_t offset;
    uint32_t length;
};

constexpr uint32_t kRowBytes = 160;
constexpr uint32_t kPictureBytes = 640 * 480;
constexpr uint32_t kSliceBytes = 65536;
constexpr uint32_t kMenuScreenBytes = 4000;

constexpr Picture kTitleA{kTitleAPixels, kTitleAPalette};
constexpr Picture kTitleB{kTitleBPixels, kTitleBPalette};
constexpr Place kIntro{kIntroArticleOffset, kIntroArticleBytes};
constexpr Place kClosing{kClosingTextOffset, kClosingTextBytes};
constexpr int kIntroRows = kIntroArticleBytes / kRowBytes;
constexpr int kClosingRows = kClosingTextBytes / kRowBytes;
constexpr uint32_t kModuleOffsets[4] = {kModule1Offset, kModule2Offset, kModule3Offset, kModule4Offset};
// The stretch right after the introductory article, where the menus'
// articles begin; the viewer's tests put longer articles of their own here.
constexpr uint32_t kScratchOffset = kIntroArticleOffset + kIntroArticleBytes;

// A menu's geometry as the menu table hands it to the engine.
const MenuSpecRecord& Geometry(Menu menu);
// The articles of a menu by item, from the menu table (empty for menus of menus).
std::vector<Place> ArticlesOf(Menu menu);
// The gallery's pictures by item (index 0 is item 1).
std::vector<Picture> GalleryPictures();

// Screen row and column (0-based) where the bar of a 1-based item lies.
void ItemPlace(const MenuSpecRecord& g, int item, int* row, int* column);

// One cell of article `tag`, row `row` (0-based), column `column`: the tag,
// the row number and a run of varied characters; attributes vary by row,
// never blink and never show the foreground on its own background.
uint8_t ArticleChar(char tag, int row, int column);
uint8_t ArticleAttribute(int row);
std::vector<uint8_t> ArticleCells(char tag, int rows);

// Title, 31 empty samples, one position playing pattern 0, the tag, one
// empty pattern: the smallest module a loader takes as complete.
std::vector<uint8_t> SmallModule(int number);

class ContainerBuilder {
public:
    ContainerBuilder(); // the container's size, all zero
    explicit ContainerBuilder(std::vector<uint8_t> start);

    ContainerBuilder& Put(uint32_t at, const std::vector<uint8_t>& bytes);
    // Pixels in squares and a palette of their own, both varying with id.
    ContainerBuilder& PatternedPicture(const Picture& picture, int id);
    // Rows of one character each, varying with id and row.
    ContainerBuilder& PatternedArticle(const Place& place, int id);
    // Blank cells, 'a' + menu in the first cell, "MENU n" on the top row and
    // "Item n" where each item's bar lies.
    ContainerBuilder& MenuScreen(Menu menu);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    void PutText(uint32_t screen, int row, int column, const char* text, uint8_t attribute);
    std::vector<uint8_t> bytes_;
};

// The fixture container: "MZ" at the start; the title pictures and the
// gallery's patterned (ids 0, 1 and 2 onwards); the introductory article
// (tag 'I') and the closing text ('C') as ArticleCells; every menu's screen;
// every article of the menus patterned (ids from 2 on, in menu order); a
// small valid module at each module place; everything else zero.
const std::vector<uint8_t>& Container();

} // namespace harness::fixture
