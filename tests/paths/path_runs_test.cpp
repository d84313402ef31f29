// SPDX-License-Identifier: MIT
// Every place's path, run through the headless host on the demo issue as a
// key script: the last content read before the place's open time is the
// place itself, and the screen then stands still (faded in), so the times
// leave the reader enough of its own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/files.h"
#include "container/container.h"
#include "harness/headless_run.h"
#include "harness/trace.h"
#include "host/paths/paths.h"
#include "menu/menu.h"

namespace host::paths {
void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }
} // namespace host::paths

namespace {

using host::paths::Place;
using host::paths::PlaceKind;

// The offset of the last seek that shows the place: a picture's palette
// (read after its pixels), an article's or menu screen's cells.
uint32_t LastSeekOf(const Place& place) {
    if (place.name == "title_b") return kTitleBPalette;
    if (place.name == "title_a") return kTitleAPalette;
    if (place.name == "intro") return kIntroArticleOffset;
    if (place.kind == PlaceKind::kClosing) return kClosingTextOffset;
    if (place.kind == PlaceKind::kMenu) return MenuTable[place.menu].layout.screenOffset;
    const Place& menu = host::paths::Places()[static_cast<size_t>(place.parent)];
    const MenuAction& action = MenuTable[menu.menu].actions[place.item - 1];
    return place.kind == PlaceKind::kPicture ? action.extra : action.target;
}

class PathRun : public ::testing::TestWithParam<Place> {};

TEST_P(PathRun, ReachesThePlaceFadedIn) {
    const Place& place = GetParam();
    const host::paths::KeyPath path = host::paths::PathTo(place);
    const double open_s = static_cast<double>(path.open_ns) / 1e9;
    harness::HeadlessRun run;
    run.directory = NUBRO_BINARY_DIR;
    run.keys = host::paths::KeyScript(path);
    run.screenshots = {{open_s, "open.png"}, {open_s + 0.4, "later.png"}};
    run.until_s = open_s + 0.5;
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    ASSERT_EQ(outcome.status, 3) << outcome.err;
    uint32_t last_seek = 0;
    for (const nlohmann::json& seek : harness::Events(outcome.trace, "seek")) {
        if (seek["t"].get<uint64_t>() / 1000 > path.open_ns / 1'000'000) break;
        last_seek = seek["offset"].get<uint32_t>();
    }
    EXPECT_EQ(last_seek, LastSeekOf(place)) << run.keys;
    if (place.kind == PlaceKind::kClosing) return; // it scrolls by itself
    std::string open, later, error;
    ASSERT_TRUE(files::ReadWholeFile(outcome.shots_directory + "/open.png", 4u << 20, &open, &error)) << error;
    ASSERT_TRUE(files::ReadWholeFile(outcome.shots_directory + "/later.png", 4u << 20, &later, &error)) << error;
    EXPECT_TRUE(open == later) << place.name << ": the screen still changes at its open time";
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, PathRun, ::testing::ValuesIn(host::paths::Places()),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             std::string name;
                             for (char c : info.param.name) name += (c == '-') ? '_' : c;
                             return name;
                         });

} // namespace
