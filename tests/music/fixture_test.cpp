// SPDX-License-Identifier: MIT
// Every module in tests/music/fixtures (inputs the fuzzer once found
// trouble with) loads or fails cleanly; one that loads plays two seconds
// exactly as its golden per-tick dump says (tests/golden/music_fixture_NAME.txt,
// `make rebaseline` rewrites them), the mixer's samples included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/files.h"
#include "harness/golden.h"
#include "music/replay_ticks.h"
#include "render.h"

namespace {

constexpr uint32_t kTwoSeconds = 32000;

TEST(Fixtures, EachPlaysAsItsGoldenTickDumpOrFailsCleanly) {
    const std::filesystem::path dir = std::filesystem::path(NUBRO_SOURCE_DIR) / "tests/music/fixtures";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++count;
        const nubro_render::Outcome out = nubro_render::Render({entry.path(), 0, kTwoSeconds});
        if (out.loaded) EXPECT_EQ(out.samples.size(), kTwoSeconds) << entry.path();
        else EXPECT_FALSE(out.failure.empty()) << entry.path();

        const std::string contents = files::Contents(entry.path().string());
        const std::vector<uint8_t> bytes(contents.begin(), contents.end());
        const musictest::Replay replay = musictest::PlayTicks(bytes, kTwoSeconds);
        EXPECT_EQ(replay.loaded, out.loaded);
        // Tick by tick the mixer makes what the render makes in pieces, up to where the ticks stop.
        ASSERT_GE(replay.samples.size(), out.samples.size());
        EXPECT_TRUE(std::equal(out.samples.begin(), out.samples.end(), replay.samples.begin()));
        harness::ExpectGoldenText("music_fixture_" + entry.path().stem().string() + ".txt",
                                  musictest::TickDump(replay));
    }
    EXPECT_GT(count, 0) << "no fixtures in " << dir;
}

} // namespace
