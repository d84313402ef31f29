// The tools stand where the README's commands call them: build/nubro-pack,
// build/nubro-unpack and build/nubro-render, beside build/nubro.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

TEST(BuildTree, ToolsLieBesideTheReader) {
    for (const char* tool : {"nubro", "nubro-pack", "nubro-unpack", "nubro-render"}) {
        const std::string path = std::string(NUBRO_BINARY_DIR) + "/" + tool;
        EXPECT_EQ(access(path.c_str(), X_OK), 0) << path << " is missing or not executable";
    }
}

} // namespace
