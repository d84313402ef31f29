// SPDX-License-Identifier: MIT
// Checks on whole runs through the headless host: the text screen's fades in
// the trace, the command-line word, the console messages of failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/test_name.h"
#include "harness/fixture_container.h"
#include "harness/golden.h"
#include "harness/headless_run.h"
#include "harness/machine.h"
#include "harness/trace.h"
#include "pc/vga_defaults.h"

namespace {

std::vector<uint8_t> Level(int level) {
    std::vector<uint8_t> shown(768);
    for (int i = 0; i < 768; ++i) shown[i] = static_cast<uint8_t>((platform::kDefaultTextDac[i] * level) >> 6);
    return shown;
}

TEST(Trace, IntroArticleFadesIn64LevelsAndOut64Levels) {
    harness::HeadlessRun run;
    run.directory = harness::DirectoryWithContainer(harness::fixture::Container());
    run.words = {"nosb"};
    run.keys = "1.5 tap Space\n3.5 tap Space\n7 tap Esc\n";
    run.until_s = 9;
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    ASSERT_EQ(outcome.status, 3) << outcome.err; // stopped by --until in the main menu
    const std::string intro_seek =
        "\"ev\":\"seek\",\"handle\":5,\"offset\":" + std::to_string(harness::fixture::kIntro.offset);
    const size_t loaded = harness::FindLine(outcome.trace, intro_seek);
    const size_t esc = harness::FindLine(outcome.trace, "\"ev\":\"key\",\"code\":1}");
    ASSERT_LT(loaded, esc);
    const size_t mode_after = [&] {
        for (size_t i = esc; i < outcome.trace.size(); ++i) {
            if (outcome.trace[i].find("\"ev\":\"mode\"") != std::string::npos) return i;
        }
        return outcome.trace.size();
    }();
    // After the load: black once more, then the levels 0 to 63 of the text
    // palette; level 64 is never written, so stored 63 shows as 62.
    const auto fade_in = harness::PalettesBetween(outcome.trace, loaded, esc);
    ASSERT_EQ(fade_in.size(), 65u);
    EXPECT_EQ(fade_in[0], std::vector<uint8_t>(768, 0));
    for (int level = 0; level < 64; ++level) ASSERT_EQ(fade_in[1 + level], Level(level)) << level;
    EXPECT_EQ(fade_in.back()[0x3F * 3], 62); // entry 3Fh, white, stored 63
    // Leaving: levels 63 down to 0, then the mode set.
    const auto fade_out = harness::PalettesBetween(outcome.trace, esc, mode_after);
    ASSERT_EQ(fade_out.size(), 64u);
    for (int step = 0; step < 64; ++step) ASSERT_EQ(fade_out[step], Level(63 - step)) << step;
}

struct WordCase {
    const char* word;
    bool sound_disabled;
};
class CommandWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(CommandWord, OnlyALowerCaseFirstWordBeginningWithNosbSkipsTheCard) {
    harness::HeadlessRun run;
    run.directory = harness::DirectoryWithContainer(harness::fixture::Container());
    if (*GetParam().word) run.words = {GetParam().word};
    run.host_options = {"--no-sb"};
    run.keys = "1.5 tap Space\n3.5 tap Space\n7 tap Esc\n10 tap Esc\n";
    run.until_s = 60;
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string closing_offset = "\"offset\":" + std::to_string(harness::fixture::kClosing.offset);
    const bool closing_shown = harness::FindLine(outcome.trace, closing_offset) < outcome.trace.size();
    if (GetParam().sound_disabled) {
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(closing_shown);
    } else {
        // The card is looked for, not found, and its message names the word.
        EXPECT_NE(outcome.out.find("nosb"), std::string::npos) << outcome.out;
        EXPECT_FALSE(closing_shown);
    }
}

using testnames::TestNameOf;

INSTANTIATE_TEST_SUITE_P(Words, CommandWord,
                         ::testing::Values(WordCase{"nosb", true}, WordCase{"nosbfoo", true}, WordCase{"NOSB", false},
                                           WordCase{" nosb", false}, WordCase{"", false}),
                         [](const ::testing::TestParamInfo<WordCase>& info) { return TestNameOf(info.param.word); });

TEST(Console, MissingContainerWithSoundIsTheModuleMessage) {
    harness::HeadlessRun run;
    run.directory = harness::KeptDirectory();
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Error loading Module file.\n\r");
}

TEST(Console, MissingContainerMessageIsUtf8OnTheTerminal) {
    harness::HeadlessRun run;
    run.directory = harness::KeptDirectory();
    run.words = {"nosb"};
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "ERROR \u2500\u2500 File \"NUBRO.EXE\" Not Found... Please run\r\n"
              " from the directory that it is currently in.");
}

// A container shorter than the layout gets one warning line naming both
// sizes; the visit goes on (what lies beyond the end reads as nothing) and
// ends as usual. A whole container gets no such line.
struct ShortCase {
    const char* name;
    size_t size_bytes;
    const char* warning; // "" for none
};

class ShortContainer : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortContainer, WarnsOnceWithBothSizesAndTheVisitGoesOn) {
    std::vector<uint8_t> bytes = harness::fixture::Container();
    bytes.resize(std::min(bytes.size(), GetParam().size_bytes));
    harness::HeadlessRun run;
    run.directory = harness::DirectoryWithContainer(bytes);
    run.words = {"nosb"};
    run.keys = "1.5 tap Space\n3.5 tap Space\n6.5 tap Esc\n9.5 tap Esc\n12 tap Esc\n";
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string warning = GetParam().warning;
    size_t lines = 0;
    for (size_t at = outcome.err.find("its layout needs"); at != std::string::npos;
         at = outcome.err.find("its layout needs", at + 1))
        ++lines;
    if (warning.empty()) {
        EXPECT_EQ(lines, 0u) << outcome.err;
    } else {
        EXPECT_EQ(lines, 1u) << outcome.err;
        EXPECT_NE(outcome.err.find(warning), std::string::npos) << outcome.err;
    }
    // The visit ran to its end: both passes, then the exit.
    bool exited = false;
    for (const std::string& line : outcome.trace) exited = exited || line.find("\"ev\":\"exit\"") != std::string::npos;
    EXPECT_TRUE(exited);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ShortContainer,
    ::testing::Values(ShortCase{"program_only", 42'098, " has 42,098 bytes; its layout needs 4,770,422 "},
                      ShortCase{"part_of_the_pictures", 300'000, " has 300,000 bytes; its layout needs 4,770,422 "},
                      ShortCase{"one_byte_short", 4'770'421, " has 4,770,421 bytes; its layout needs 4,770,422 "},
                      ShortCase{"whole", 4'770'422, ""}),
    [](const ::testing::TestParamInfo<ShortCase>& info) { return std::string(info.param.name); });

} // namespace
