// SPDX-License-Identifier: MIT
// The tools stand where the README's commands call them: build/nubro-pack,
// build/nubro-unpack and build/nubro-render, beside build/nubro.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(BuildTree, ToolsLieBesideTheReader) {
    for (const char* tool : {"nubro", "nubro-pack", "nubro-unpack", "nubro-render"}) {
        const std::string path = std::string(NUBRO_BINARY_DIR) + "/" + tool;
        EXPECT_EQ(access(path.c_str(), X_OK), 0) << path << " is missing or not executable";
    }
}

// Each tool ends a bad command line as nubro does: status 2 and a line that
// starts with the tool's name; --help ends with 0.
TEST(BuildTree, ToolsEndABadCommandLineWithStatusTwo) {
    struct Case {
        const char* tool;
        const char* arguments;
        int status;
    };
    const Case cases[] = {
        {"nubro-pack", "", 2},           {"nubro-pack", "--bogus", 2},  {"nubro-pack", "--help", 0},
        {"nubro-unpack", "only-one", 2}, {"nubro-unpack", "--help", 0}, {"nubro-render", "--song 9", 2},
        {"nubro-render", "--help", 0},
    };
    for (const Case& c : cases) {
        const std::string command = std::string(NUBRO_BINARY_DIR) + "/" + c.tool + " " + c.arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << command << "\n" << output;
        if (c.status != 0) {
            EXPECT_EQ(output.rfind(std::string(c.tool) + ": ", 0), 0u) << output;
        }
    }
}

} // namespace
