#include "reader_places.h"

#include "container/container.h"
#include "menu/menu.h"

namespace tools::places {

namespace {

// The manifest's names of the menus, in the order of the reader's menu table.
const char* const kMenuKeys[kMenuCount] = {
    "main", "section_a", "a1", "a2", "a3", "a4", "a5", "section_b", "section_c", "section_d", "section_e", "gallery",
};

constexpr uint32_t kPictureSize = 640 * 480 + 768; // pixels, then the palette
constexpr uint32_t kMenuScreenSize = 4000;

// Each menu item of this kind as a place of table; a picture's size is its
// pixels and palette, an article's the length the menu gives.
void AddItems(std::vector<Place>& places, uint8_t kind, const char* table) {
    for (int m = 0; m < kMenuCount; ++m) {
        const MenuEntry& menu = MenuTable[m];
        for (int i = 0; i < menu.layout.itemCount; ++i) {
            const MenuAction& action = menu.actions[i];
            if (action.kind != kind) continue;
            places.push_back(
                {table, kMenuKeys[m], i + 1, action.target, kind == ActionPicture ? kPictureSize : action.extra});
        }
    }
}

std::vector<Place> BuildFixed() {
    std::vector<Place> places;
    // The program fills the file up to the first title picture.
    places.push_back({"program", "file", 0, 0, kTitleAPixels});
    places.push_back({"pictures", "title_a", 0, kTitleAPixels, kPictureSize});
    places.push_back({"pictures", "title_b", 0, kTitleBPixels, kPictureSize});
    places.push_back({"texts", "intro", 0, kIntroArticleOffset, kIntroArticleBytes});
    places.push_back({"texts", "closing", 0, kClosingTextOffset, kClosingTextBytes});
    for (int m = 0; m < kMenuCount; ++m)
        places.push_back({"menus", kMenuKeys[m], 0, MenuTable[m].layout.screenOffset, kMenuScreenSize});
    // Each module reaches to the next piece: the next module, and after the
    // last one the gallery's first picture.
    const uint32_t modules[] = {kModule1Offset, kModule2Offset, kModule3Offset, kModule4Offset};
    std::vector<Place> gallery;
    AddItems(gallery, ActionPicture, "pictures");
    for (int n = 0; n < 4; ++n) {
        const uint32_t end = n < 3 ? modules[n + 1] : gallery.front().offset;
        places.push_back({"modules", "song" + std::to_string(n + 1), 0, modules[n], end - modules[n]});
    }
    places.insert(places.end(), gallery.begin(), gallery.end());
    return places;
}

std::vector<Place> BuildArticles() {
    std::vector<Place> places;
    AddItems(places, ActionArticle, "articles");
    return places;
}

} // namespace

const std::vector<Place>& FixedPlaces() {
    static const std::vector<Place> places = BuildFixed();
    return places;
}

const std::vector<Place>& ArticlePlaces() {
    static const std::vector<Place> places = BuildArticles();
    return places;
}

} // namespace tools::places
