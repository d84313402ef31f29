#include "host/paths/paths.h"

#include <cstdio>

#include "container/container.h"
#include "menu/menu.h"
#include "pc/cp437.h"

namespace host::paths {
namespace {

// How long the reader takes, after the key that leaves one screen, until the
// next stands faded in and takes keys: the fades (64 steps of 3 or 6 ms),
// the 16-tick pauses and the loads, as the reader paces them on the emulated
// PC, each with 0.15 to 0.25 s to spare (the 16-tick pauses start on a tick,
// so they vary by up to one tick, 55 ms).
constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kStartToTitleNs = 1300 * kMs;     // the card found, song 1 loaded, title B faded in (1.12 s)
constexpr uint64_t kPictureToPictureNs = 2450 * kMs; // title B out, title A in (2.24 s)
constexpr uint64_t kPictureToArticleNs = 2600 * kMs; // title A out, the introduction in (2.41 s)
constexpr uint64_t kArticleToMenuNs = 950 * kMs;     // an article out, a menu in with its bar (0.76 s)
constexpr uint64_t kMenuToMenuNs = 900 * kMs;        // a menu out, the next in with its bar (0.70 s)
constexpr uint64_t kMenuToArticleNs = 1800 * kMs;    // a menu out, the article in (1.58 s)
constexpr uint64_t kMenuToPictureNs = 1550 * kMs;    // a menu out, the picture in (1.35 s)
constexpr uint64_t kMenuToClosingNs = 2350 * kMs;    // the ending pass started, the closing text in (2.10 s)
// Between two keys that move the bar: the tap's 50 ms and as much again.
constexpr uint64_t kMoveNs = 100 * kMs;
// The right column's bar lies this many cells right of the left column's,
// as the menu engine draws it.
constexpr int kColumnOffset = 26;
constexpr int kScreenColumns = 80;
constexpr int kRowBytes = 160;

constexpr PathKey kEnter{0, "Enter", 0x1C, false};
constexpr PathKey kEsc{0, "Esc", 0x01, false};
constexpr PathKey kDown{0, "Down", 0x50, true};
constexpr PathKey kRight{0, "Right", 0x4D, true};

std::string ItemName(uint8_t menu, uint8_t item, uint8_t kind) {
    if (kind == ActionPicture) return std::string(kMenuKeys[menu]) + std::to_string(item);
    return std::string(kMenuKeys[menu]) + "-" + std::to_string(item);
}

std::string ItemSlot(uint8_t menu, uint8_t item, uint8_t kind) {
    return std::string(kind == ActionPicture ? "pictures." : "articles.") + std::string(kMenuKeys[menu]) + "[" +
           std::to_string(item) + "]";
}

void AddMenu(uint8_t menu, uint8_t depth, int parent, uint8_t item, std::vector<Place>* places) {
    const int self = static_cast<int>(places->size());
    places->push_back({std::string(kMenuKeys[menu]), "menus." + std::string(kMenuKeys[menu]), PlaceKind::kMenu, depth,
                       parent, item, menu});
    const MenuEntry& entry = MenuTable[menu];
    for (uint8_t i = 0; i < entry.layout.itemCount; ++i) {
        const MenuAction& action = entry.actions[i];
        const uint8_t number = static_cast<uint8_t>(i + 1);
        if (action.kind == ActionSubmenu) {
            AddMenu(static_cast<uint8_t>(action.target), static_cast<uint8_t>(depth + 1), self, number, places);
        } else {
            places->push_back({ItemName(menu, number, action.kind), ItemSlot(menu, number, action.kind),
                               action.kind == ActionPicture ? PlaceKind::kPicture : PlaceKind::kArticle,
                               static_cast<uint8_t>(depth + 1), self, number, 0});
        }
    }
}

std::vector<Place> BuildPlaces() {
    std::vector<Place> places;
    places.push_back({"title_b", "pictures.title_b", PlaceKind::kPicture, 0, -1, 0, 0});
    places.push_back({"title_a", "pictures.title_a", PlaceKind::kPicture, 0, -1, 0, 0});
    places.push_back({"intro", "texts.intro", PlaceKind::kArticle, 0, -1, 0, 0});
    AddMenu(0, 0, -1, 0, &places);
    places.push_back({"closing", "texts.closing", PlaceKind::kClosing, 0, -1, 0, 0});
    return places;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

class PathBuilder {
public:
    void Tap(PathKey key, uint64_t then_ns) {
        key.at_ns = now_ns_;
        path_.keys.push_back(key);
        now_ns_ += then_ns;
    }
    // From the menu on screen with its bar on item 1: the bar to `item`, then Enter.
    void Choose(const MenuEntry& menu, uint8_t item, uint64_t then_ns) {
        const uint8_t per_column = menu.layout.itemsPerColumn;
        uint8_t at = 1;
        if (item > per_column) {
            Tap(kRight, kMoveNs); // item 1's row of the right column
            at = static_cast<uint8_t>(per_column + 1);
        }
        for (; at < item; ++at) Tap(kDown, kMoveNs);
        Tap(kEnter, then_ns);
    }
    void Wait(uint64_t ns) { now_ns_ += ns; }
    KeyPath Done() {
        path_.open_ns = now_ns_;
        return path_;
    }

private:
    KeyPath path_;
    uint64_t now_ns_ = 0;
};

uint64_t ArrivalNs(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::kMenu: return kMenuToMenuNs;
    case PlaceKind::kArticle: return kMenuToArticleNs;
    case PlaceKind::kPicture: return kMenuToPictureNs;
    case PlaceKind::kClosing: return kMenuToClosingNs;
    }
    return 0;
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// The characters under item `item`'s bar on a menu screen of 4,000 bytes.
std::string ItemLabel(const uint8_t* screen, const MenuSpecRecord& layout, uint8_t item) {
    const int index = item - 1;
    const bool right = index >= layout.itemsPerColumn;
    const int row = layout.firstRow - 1 + (right ? index - layout.itemsPerColumn : index) * layout.rowStep;
    const int column = layout.firstColumn - 1 + (right ? kColumnOffset : 0);
    std::string cp437;
    for (int c = column; c < column + layout.barWidth && c < kScreenColumns; ++c) {
        if (row < 0 || row >= 25 || c < 0) break;
        const uint8_t ch = screen[row * kRowBytes + c * 2];
        cp437.push_back(static_cast<char>(ch == 0 ? ' ' : ch));
    }
    return Trim(platform::Cp437ToUtf8(cp437, false));
}

} // namespace

const std::vector<Place>& Places() {
    static const std::vector<Place> places = BuildPlaces();
    return places;
}

const Place* FindPlace(std::string_view name) {
    for (const Place& place : Places())
        if (SameName(name, place.name) || SameName(name, place.slot)) return &place;
    return nullptr;
}

std::string_view MenuKey(uint8_t menu) { return menu < kMenuCount ? kMenuKeys[menu] : std::string_view(); }

std::string PlaceNames() {
    std::string names;
    for (const Place& place : Places()) names += (names.empty() ? "" : ", ") + place.name;
    return names;
}

KeyPath PathTo(const Place& place) {
    const std::vector<Place>& places = Places();
    PathBuilder path;
    path.Wait(kStartToTitleNs);
    if (place.name == "title_b") return path.Done();
    path.Tap(kEnter, kPictureToPictureNs);
    if (place.name == "title_a") return path.Done();
    path.Tap(kEnter, kPictureToArticleNs);
    if (place.name == "intro") return path.Done();
    path.Tap(kEnter, kArticleToMenuNs);
    if (place.kind == PlaceKind::kClosing) {
        path.Tap(kEsc, kMenuToClosingNs);
        return path.Done();
    }
    // The menus from the main menu down to the place.
    std::vector<const Place*> chain;
    for (const Place* p = &place; p->parent >= 0; p = &places[static_cast<size_t>(p->parent)]) chain.push_back(p);
    for (size_t i = chain.size(); i-- > 0;) {
        const Place& step = *chain[i];
        const Place& menu = places[static_cast<size_t>(step.parent)];
        path.Choose(MenuTable[menu.menu], step.item, ArrivalNs(step.kind));
    }
    return path.Done();
}

std::string KeyScript(const KeyPath& path) {
    std::string script;
    char line[64];
    for (const PathKey& key : path.keys) {
        std::snprintf(line, sizeof line, "%llu.%03llu tap %.*s\n",
                      static_cast<unsigned long long>(key.at_ns / 1'000'000'000),
                      static_cast<unsigned long long>(key.at_ns / 1'000'000 % 1000), static_cast<int>(key.name.size()),
                      key.name.data());
        script += line;
    }
    return script;
}

std::vector<std::string> Labels(const uint8_t* container, size_t size) {
    const std::vector<Place>& places = Places();
    std::vector<std::string> labels;
    labels.reserve(places.size());
    for (const Place& place : places) {
        std::string label;
        if (place.parent >= 0) {
            const MenuSpecRecord& layout = MenuTable[places[static_cast<size_t>(place.parent)].menu].layout;
            if (container && layout.screenOffset + 4000u <= size)
                label = ItemLabel(container + layout.screenOffset, layout, place.item);
        }
        if (label.empty()) {
            if (place.name == "title_b") label = "Title picture B, shown first";
            else if (place.name == "title_a") label = "Title picture A";
            else if (place.name == "intro") label = "Introduction";
            else if (place.name == "main") label = "Main menu";
            else if (place.name == "closing") label = "Closing text";
            else label = place.name;
        }
        labels.push_back(label);
    }
    return labels;
}

namespace {

void AppendJsonString(std::string_view text, std::string* out) {
    *out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            *out += '\\';
            *out += c;
        } else if (c == '\n') {
            *out += "\\n";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            *out += escaped;
        } else {
            *out += c; // UTF-8 passes as it is
        }
    }
    *out += '"';
}

const char* KindName(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::kPicture: return "picture";
    case PlaceKind::kArticle: return "article";
    case PlaceKind::kMenu: return "menu";
    case PlaceKind::kClosing: return "closing";
    }
    return "";
}

} // namespace

std::string ContentsJson(const uint8_t* container, size_t size) {
    const std::vector<Place>& places = Places();
    const std::vector<std::string> labels = Labels(container, size);
    std::string json = "[";
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& place = places[i];
        const KeyPath path = PathTo(place);
        char numbers[96];
        json += i ? ",{\"name\":" : "{\"name\":";
        AppendJsonString(place.name, &json);
        json += ",\"slot\":";
        AppendJsonString(place.slot, &json);
        std::snprintf(numbers, sizeof numbers,
                      ",\"kind\":\"%s\",\"depth\":%d,\"parent\":%d,\"label\":", KindName(place.kind), place.depth,
                      place.parent);
        json += numbers;
        AppendJsonString(labels[i], &json);
        std::snprintf(numbers, sizeof numbers, ",\"open_s\":%llu.%03llu,\"keys\":",
                      static_cast<unsigned long long>(path.open_ns / 1'000'000'000),
                      static_cast<unsigned long long>(path.open_ns / 1'000'000 % 1000));
        json += numbers;
        AppendJsonString(KeyScript(path), &json);
        json += "}";
    }
    json += "]";
    return json;
}

} // namespace host::paths
