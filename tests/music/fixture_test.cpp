// Every module in tests/music/fixtures (inputs the fuzzer once found
// trouble with) loads or fails cleanly and, when it loads, plays two seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render.h"

namespace {

TEST(Fixtures, EachPlaysOrFailsCleanly) {
    const std::filesystem::path dir = std::filesystem::path(NUBRO_SOURCE_DIR) / "tests/music/fixtures";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        ++count;
        const nubro_render::Outcome out = nubro_render::Render({entry.path(), 0, 32000u});
        if (out.loaded)
            EXPECT_EQ(out.samples.size(), 32000u) << entry.path();
        else
            EXPECT_FALSE(out.failure.empty()) << entry.path();
    }
    if (count == 0) GTEST_SKIP() << "no fixtures yet";
}

} // namespace
