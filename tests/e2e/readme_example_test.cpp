// SPDX-License-Identifier: MIT
// The key script that README.md shows as its example, taken from the README
// itself and run on the demo issue: it does what the README says it does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "container/container.h"
#include "harness/headless_run.h"

namespace {

namespace fs = std::filesystem;

// The first fenced block after the heading "### Key scripts".
std::string ReadmeExample(std::string* problem) {
    const std::string readme = files::Contents(std::string(NUBRO_SOURCE_DIR) + "/README.md");
    const size_t heading = readme.find("\n### Key scripts\n");
    if (heading == std::string::npos) {
        *problem = "README.md has no \"### Key scripts\"";
        return "";
    }
    const size_t open = readme.find("\n```\n", heading);
    const size_t close = open == std::string::npos ? open : readme.find("\n```\n", open + 5);
    if (close == std::string::npos) {
        *problem = "no fenced example under \"### Key scripts\"";
        return "";
    }
    return readme.substr(open + 5, close - open - 4);
}

std::string Shot(const harness::HeadlessOutcome& run, const std::string& name) {
    return files::Contents((fs::path(run.shots_directory) / name).string());
}

harness::HeadlessOutcome Visit(const std::string& keys, const std::vector<harness::HeadlessShot>& shots) {
    harness::HeadlessRun run;
    run.directory = DEMO_ISSUE_DIR;
    run.keys = keys;
    run.screenshots = shots;
    run.until_s = 14;
    return harness::RunHeadless(run);
}

bool ReadsAt(const harness::HeadlessOutcome& run, uint32_t offset) {
    for (const std::string& line : run.trace)
        if (line.find("\"ev\":\"seek\"") != std::string::npos &&
            line.find("\"offset\":" + std::to_string(offset) + "}") != std::string::npos)
            return true;
    return false;
}

TEST(ReadmeExample, LeavesTheTitlesScrollsTheIntroductionAndGoesBackToTheMainMenu) {
    std::string problem;
    const std::string example = ReadmeExample(&problem);
    ASSERT_EQ(problem, "");
    ASSERT_NE(example.find("press   Down"), std::string::npos) << example;

    // The example: the article moved on after two seconds of Down and
    // standing there, then the main menu after the Esc.
    const harness::HeadlessOutcome shown = Visit(example, {{8.4, "scrolled.png"}, {13, "after_esc.png"}});
    ASSERT_EQ(shown.status, 3) << shown.err; // --until ends it, in the main menu
    EXPECT_TRUE(ReadsAt(shown, kIntroArticleOffset)) << "the introductory article was never read";

    // The same road without the scroll (the article faded in, at its top,
    // and not moving by itself); and the main menu reached from the article
    // without scrolling.
    const harness::HeadlessOutcome still =
        Visit("1.5 tap Space\n3.5 tap Space\n", {{5.4, "fading_in.png"}, {7.6, "top.png"}, {8.4, "top_later.png"}});
    const harness::HeadlessOutcome menu = Visit("1.5 tap Space\n3.5 tap Space\n8 tap Esc\n", {{13, "main_menu.png"}});
    ASSERT_EQ(still.status, 3) << still.err;
    ASSERT_EQ(menu.status, 3) << menu.err;

    EXPECT_TRUE(Shot(still, "top.png") == Shot(still, "top_later.png")) << "the article moves by itself";
    EXPECT_TRUE(Shot(still, "top.png") != Shot(still, "fading_in.png"));
    EXPECT_TRUE(Shot(shown, "scrolled.png") != Shot(still, "top_later.png")) << "two seconds of Down did not scroll it";
    EXPECT_TRUE(Shot(shown, "scrolled.png") != Shot(still, "fading_in.png")) << "no article on display at 8.4 s";
    EXPECT_TRUE(Shot(shown, "after_esc.png") == Shot(menu, "main_menu.png")) << "Esc did not lead to the main menu";
    EXPECT_TRUE(Shot(menu, "main_menu.png") != Shot(still, "top.png"));
}

} // namespace
