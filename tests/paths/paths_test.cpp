// SPDX-License-Identifier: MIT
// The path-finder: every place by both of its names, the keys of a path
// worked out from the menu table, and the labels read from an issue's menu
// screens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "common/files.h"
#include "host/paths/paths.h"
#include "host/script/key_script.h"
#include "issue.h"

namespace {

using host::paths::FindPlace;
using host::paths::Place;
using host::paths::Places;

TEST(Places, EveryPlaceOfAVisitOnceInVisitOrder) {
    const std::vector<Place>& places = Places();
    // 2 title pictures, the introduction, 12 menus, 58 articles, 8 pictures, the closing text.
    ASSERT_EQ(places.size(), 82u);
    // A menu comes before the places inside it, so section_a is followed by a1 and then a1-1. The
    // label and contents tests below index by these positions, so a change of order breaks them
    // too.
    EXPECT_EQ(places.front().name, "title_b");
    EXPECT_EQ(places[3].name, "main");
    EXPECT_EQ(places[4].name, "section_a");
    EXPECT_EQ(places[5].name, "a1");
    EXPECT_EQ(places[6].name, "a1-1");
    EXPECT_EQ(places.back().name, "closing");
    std::set<std::string> names, slots;
    int articles = 0, pictures = 0, menus = 0;
    for (const Place& place : places) {
        // insert reports false for a name already in the set, so two places sharing a name or a
        // slot fail here.
        EXPECT_TRUE(names.insert(place.name).second) << place.name;
        EXPECT_TRUE(slots.insert(place.slot).second) << place.slot;
        articles += place.kind == host::paths::PlaceKind::kArticle;
        pictures += place.kind == host::paths::PlaceKind::kPicture;
        menus += place.kind == host::paths::PlaceKind::kMenu;
    }
    // The three counts add up to 81; the closing text, which has a kind of its own, is the 82nd
    // place.
    EXPECT_EQ(articles, 59); // with the introduction
    EXPECT_EQ(pictures, 10); // with the title pictures
    EXPECT_EQ(menus, 12);
}

struct NameCase {
    const char* given;
    const char* place; // "" for none
};
class PlaceNames : public ::testing::TestWithParam<NameCase> {};

// An empty expected name means that FindPlace must return null. Otherwise the place found must
// carry its short name, whichever form was given.
TEST_P(PlaceNames, ShortAndManifestNamesInAnyCase) {
    const Place* place = FindPlace(GetParam().given);
    if (*GetParam().place == 0) {
        EXPECT_EQ(place, nullptr);
    } else {
        ASSERT_NE(place, nullptr) << GetParam().given;
        EXPECT_EQ(place->name, GetParam().place);
    }
}

// A test name from a place's name: letters and digits stay, every other
// character is _; an empty name is "empty".
std::string TestNameOf(const std::string& text) {
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
    // in a suite must differ. "a1-1" becomes a1_1 and "a1-1 " becomes a1_1_, so they stay apart;
    // two names differing only in which punctuation mark they use would clash.
    std::string name;
    for (const char c : text)
        name += (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '_';
    return name.empty() ? "empty" : name;
}

// The refused names include near misses: gallery9 is one past the eight pictures, and a trailing
// space is not trimmed. The bare name gallery is the menu, while gallery3 is a picture in it.
INSTANTIATE_TEST_SUITE_P(Names, PlaceNames,
                         ::testing::Values(NameCase{"a1-1", "a1-1"}, NameCase{"articles.a1[1]", "a1-1"},
                                           NameCase{"A1-1", "a1-1"}, NameCase{"gallery3", "gallery3"},
                                           NameCase{"pictures.gallery[3]", "gallery3"}, NameCase{"gallery", "gallery"},
                                           NameCase{"menus.gallery", "gallery"}, NameCase{"section_b", "section_b"},
                                           NameCase{"section_d-13", "section_d-13"}, NameCase{"texts.intro", "intro"},
                                           NameCase{"closing", "closing"}, NameCase{"title_b", "title_b"},
                                           NameCase{"a1-7", ""}, NameCase{"gallery9", ""}, NameCase{"song1", ""},
                                           NameCase{"", ""}, NameCase{"a1-1 ", ""}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return TestNameOf(info.param.given); });

// The keys are the whole path from the start of a visit, in order; the list is empty for title_b,
// which shows without a key.
struct PathCase {
    const char* place;
    std::vector<std::string> keys;
};
class Paths : public ::testing::TestWithParam<PathCase> {};

TEST_P(Paths, TheKeysAReaderPressesWithTimeBetweenThem) {
    const Place* place = FindPlace(GetParam().place);
    ASSERT_NE(place, nullptr);
    const host::paths::KeyPath path = host::paths::PathTo(*place);
    std::vector<std::string> keys;
    for (const host::paths::PathKey& key : path.keys) keys.emplace_back(key.name);
    EXPECT_EQ(keys, GetParam().keys);
    // Starting from 0 holds the first key to the same gap as the rest: at least 100 ms after the
    // start, then at least 100 ms after the key before it.
    uint64_t last_ns = 0;
    for (const host::paths::PathKey& key : path.keys) {
        // The first key waits for title B; each tap is released before the next comes.
        EXPECT_GE(key.at_ns, last_ns + 100'000'000) << key.name;
        last_ns = key.at_ns;
    }
    // The place counts as open more than half a second after the last key. With no keys last_ns is
    // still 0, so title_b must open later than 0.5 s.
    EXPECT_GT(path.open_ns, last_ns + 500'000'000);
}

// One Enter each leaves title B, title A and the introduction. ToMainThen appends to a copy, so
// the shared prefix stays as it is for the other cases.
const std::vector<std::string> kToMain = {"Enter", "Enter", "Enter"};
std::vector<std::string> ToMainThen(std::vector<std::string> more) {
    std::vector<std::string> keys = kToMain;
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// The bar starts on a menu's first item, so item n of the left column takes n - 1 Downs and an
// Enter: a2-3 opens section_a, goes down one to a2, then down two to its third article. Right
// keeps the row, so from the first item it lands on top of the right column; gallery5 needs no
// Down after it because that menu has four items a column.
INSTANTIATE_TEST_SUITE_P(
    Places, Paths,
    ::testing::Values(
        PathCase{"title_b", {}}, PathCase{"title_a", {"Enter"}}, PathCase{"intro", {"Enter", "Enter"}},
        PathCase{"main", kToMain}, PathCase{"a1-1", ToMainThen({"Enter", "Enter", "Enter"})},
        PathCase{"a2-3", ToMainThen({"Enter", "Down", "Enter", "Down", "Down", "Enter"})},
        PathCase{"section_b", ToMainThen({"Down", "Enter"})},
        // Item 9 of 11, 6 a column: the right column's third row.
        PathCase{"section_b-9", ToMainThen({"Down", "Enter", "Right", "Down", "Down", "Enter"})},
        // Item 13 of 13, 6 a column: the seventh row of the right column.
        PathCase{"section_d-13", ToMainThen({"Down", "Down", "Down", "Enter", "Right", "Down", "Down", "Down", "Down",
                                             "Down", "Down", "Enter"})},
        PathCase{"gallery3", ToMainThen({"Down", "Down", "Down", "Down", "Down", "Enter", "Down", "Down", "Enter"})},
        PathCase{"gallery5", ToMainThen({"Down", "Down", "Down", "Down", "Down", "Enter", "Right", "Enter"})},
        PathCase{"closing", ToMainThen({"Esc"})}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return TestNameOf(info.param.place); });

// This path mixes Enter with arrow keys, so the extended flag is compared as well as the make
// code.
TEST(KeyScript, ReadsBackAsTheSameTaps) {
    const host::paths::KeyPath path = host::paths::PathTo(*FindPlace("section_b-9"));
    std::vector<host::KeyEvent> events;
    std::string error;
    ASSERT_TRUE(host::ParseKeyScript(host::paths::KeyScript(path), &events, &error)) << error;
    // Each tap reads back as two events, the press at 2i and the release at 2i + 1; a wrong count
    // stops the test before the loop can index past the end.
    ASSERT_EQ(events.size(), 2 * path.keys.size());
    for (size_t i = 0; i < path.keys.size(); ++i) {
        EXPECT_EQ(events[2 * i].at_ns, path.keys[i].at_ns);
        EXPECT_TRUE(events[2 * i].press);
        EXPECT_EQ(events[2 * i].make_code, path.keys[i].make_code);
        EXPECT_EQ(events[2 * i].extended, path.keys[i].extended);
        EXPECT_FALSE(events[2 * i + 1].press);
    }
}

TEST(Labels, TheDemoIssuesItemLabelsFromItsMenuScreens) {
    std::string container, error;
    ASSERT_TRUE(files::ReadWholeFile(NUBRO_BINARY_DIR "/NUBRO.EXE", 8u << 20, &container, &error)) << error;
    const std::vector<std::string> labels =
        host::paths::Labels(reinterpret_cast<const uint8_t*>(container.data()), container.size());
    const std::vector<Place>& places = Places();
    ASSERT_EQ(labels.size(), places.size());
    int checked = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        // Places without a parent are not items of a menu, so there is no drawn label to compare
        // with.
        if (places[i].parent < 0) continue;
        const Place& menu = places[static_cast<size_t>(places[i].parent)];
        const magazine::Menu* drawn = magazine::FindMenu(menu.name);
        ASSERT_NE(drawn, nullptr) << menu.name;
        // Items count from 1 and labels from 0; at() throws on an item the menu lacks instead of
        // reading past the end.
        EXPECT_EQ(labels[i], drawn->labels.at(places[i].item - 1u)) << places[i].name;
        ++checked;
    }
    // Every menu but the main one, every article but the introduction and the eight gallery
    // pictures have a parent, 77 in all. The count keeps the test from passing when the loop skips
    // places it should compare.
    EXPECT_EQ(checked, 12 - 1 + 58 + 8);
    EXPECT_EQ(labels[0], "Title picture B, shown first");
    EXPECT_EQ(labels[3], "Main menu");
}

// A hundred bytes cannot hold the menu screens, so the labels fall back on names that need no
// container: the short name for an article in a menu, a fixed title for the introduction.
TEST(Labels, AContainerTooShortGivesThePlainNames) {
    const std::vector<uint8_t> nothing(100, 0);
    const std::vector<std::string> labels = host::paths::Labels(nothing.data(), nothing.size());
    EXPECT_EQ(labels[6], "a1-1");
    EXPECT_EQ(labels[2], "Introduction");
}

// Entry i must describe place i and agree with what Labels, PathTo and KeyScript give for it, so
// the page and the program open a place with the same keys.
TEST(Contents, TheTableOfContentsAsJsonForThePage) {
    std::string container, error;
    ASSERT_TRUE(files::ReadWholeFile(NUBRO_BINARY_DIR "/NUBRO.EXE", 8u << 20, &container, &error)) << error;
    const nlohmann::json contents = nlohmann::json::parse(
        host::paths::ContentsJson(reinterpret_cast<const uint8_t*>(container.data()), container.size()));
    ASSERT_TRUE(contents.is_array());
    ASSERT_EQ(contents.size(), Places().size());
    const std::vector<std::string> labels =
        host::paths::Labels(reinterpret_cast<const uint8_t*>(container.data()), container.size());
    for (size_t i = 0; i < Places().size(); ++i) {
        const Place& place = Places()[i];
        const nlohmann::json& entry = contents[i];
        EXPECT_EQ(entry["name"], place.name);
        EXPECT_EQ(entry["slot"], place.slot);
        EXPECT_EQ(entry["depth"], place.depth);
        EXPECT_EQ(entry["parent"], place.parent);
        EXPECT_EQ(entry["label"], labels[i]);
        const host::paths::KeyPath path = host::paths::PathTo(place);
        EXPECT_EQ(entry["keys"], host::paths::KeyScript(path));
        // The time is in seconds here and in nanoseconds in the path; the tolerance allows for
        // rounding to a millisecond.
        EXPECT_NEAR(entry["open_s"].get<double>(), static_cast<double>(path.open_ns) / 1e9, 0.001);
    }
    // One entry of each kind, since the kinds are written as words: a title counts as a picture
    // and the introduction as an article.
    EXPECT_EQ(contents[0]["kind"], "picture");
    EXPECT_EQ(contents[2]["kind"], "article");
    EXPECT_EQ(contents[3]["kind"], "menu");
    EXPECT_EQ(contents.back()["kind"], "closing");
}

} // namespace
