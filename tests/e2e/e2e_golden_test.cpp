// SPDX-License-Identifier: MIT
// Whole visits through the headless host, compared with golden files: the
// trace's readable summary, screenshots of the article pages, console text.
#include <gtest/gtest.h>

#include "harness/fixture_container.h"
#include "harness/golden.h"
#include "harness/headless_run.h"
#include "harness/machine.h"
#include "harness/trace.h"

namespace {

// Title picture B, title picture A, the introductory article scrolled a
// little, the main menu, and the closing text left to end by itself.
const char kVisitKeys[] =
    "1.5 tap Space\n"
    "3.5 tap Space\n"
    "6.5 press Down\n"
    "7.5 release Down\n"
    "8.5 tap Esc\n"
    "11 tap Esc\n";

harness::HeadlessRun Visit() {
    harness::HeadlessRun run;
    run.directory = harness::DirectoryWithContainer(harness::fixture::Container());
    run.words = {"nosb"};
    run.keys = kVisitKeys;
    run.until_s = 60;
    return run;
}

TEST(Golden, VisitWithoutSound) {
    harness::HeadlessRun run = Visit();
    run.screenshots = {{6.4, "intro_start.png"}, {8.0, "intro_scrolled.png"}, {21.0, "closing.png"}};
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    harness::ExpectGoldenText("reader_visit_nosb.txt", harness::Summary(outcome.trace));
    harness::ExpectGoldenPng("reader_intro_start.png", outcome.shots_directory + "/intro_start.png");
    harness::ExpectGoldenPng("reader_intro_scrolled.png", outcome.shots_directory + "/intro_scrolled.png");
    harness::ExpectGoldenPng("reader_closing.png", outcome.shots_directory + "/closing.png");
}

TEST(Golden, VisitAcrossMidnightKeepsEveryPause) {
    // The tick count wraps during the introductory article's start pause;
    // the visit is the same, to the millisecond.
    harness::HeadlessRun run = Visit();
    run.host_options = {"--start-ticks", "1572950"};
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    harness::ExpectGoldenText("reader_visit_nosb.txt", harness::Summary(outcome.trace));
}

TEST(Golden, MissingContainerMessage) {
    harness::HeadlessRun run;
    run.directory = harness::KeptDirectory();
    run.words = {"nosb"};
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    harness::ExpectGoldenText("reader_missing_container.txt", outcome.out);
}

} // namespace
