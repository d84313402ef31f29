// Whole visits through the headless host, compared with golden files: the
// trace's readable summary, screenshots of the article pages, console text.
#include <gtest/gtest.h>

#include "e2e_run.h"
#include "flow/reader_fixture.h"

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

e2e::Run Visit() {
    e2e::Run run;
    run.directory = reader_fixture::Directory(reader_fixture::Container());
    run.words = {"nosb"};
    run.keys = kVisitKeys;
    run.until_s = 60;
    return run;
}

TEST(Golden, VisitWithoutSound) {
    e2e::Run run = Visit();
    run.screenshots = {{6.4, "intro_start.png"}, {8.0, "intro_scrolled.png"}, {21.0, "closing.png"}};
    const e2e::Outcome outcome = e2e::Start(run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    e2e::ExpectGoldenText("reader_visit_nosb.txt", e2e::Summary(outcome.trace));
    e2e::ExpectGoldenPng("reader_intro_start.png", outcome.shots_directory + "/intro_start.png");
    e2e::ExpectGoldenPng("reader_intro_scrolled.png", outcome.shots_directory + "/intro_scrolled.png");
    e2e::ExpectGoldenPng("reader_closing.png", outcome.shots_directory + "/closing.png");
}

TEST(Golden, VisitAcrossMidnightKeepsEveryPause) {
    // The tick count wraps during the introductory article's start pause;
    // the visit is the same, to the millisecond.
    e2e::Run run = Visit();
    run.host_options = {"--start-ticks", "1572950"};
    const e2e::Outcome outcome = e2e::Start(run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    e2e::ExpectGoldenText("reader_visit_nosb.txt", e2e::Summary(outcome.trace));
}

TEST(Golden, MissingContainerMessage) {
    e2e::Run run;
    run.directory = reader_fixture::EmptyDirectory();
    run.words = {"nosb"};
    const e2e::Outcome outcome = e2e::Start(run);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    e2e::ExpectGoldenText("reader_missing_container.txt", outcome.out);
}

} // namespace
