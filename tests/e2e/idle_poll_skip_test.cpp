// SPDX-License-Identifier: MIT
// Skipping idle polls changes only how fast a run goes: whole visits of the
// fixture issue and of the demo issue, with and without the sound card, give
// the same trace (every timestamp), the same samples and the same frames
// whether the machine polls one by one or skips. So does sparing the copy
// of the display at each retrace for a host that never looks at it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/visit.h"
#include "harness/fixture_container.h"
#include "harness/machine.h"
#include "pc/machine.h"
#include "screen/scan_codes.h"

namespace {

using harness::TimedKey;

// A tap of a key held 50 ms; the arrows are the E0-prefixed grey keys.
TimedKey Tap(double at_s, uint8_t code) { return {at_s, {code, code == kScanDown}}; }

// The golden visit: both title pictures, the introduction scrolled, the
// main menu left, the closing text to its end.
std::vector<TimedKey> GoldenVisit() {
    return {Tap(1.5, kScanSpace),
            Tap(3.5, kScanSpace),
            {6.5, {kScanDown, true}, 1.0},
            Tap(8.5, kScanEsc),
            Tap(11, kScanEsc)};
}

// Through the demo issue: the introduction, a submenu and an article held
// scrolling, the picture gallery and one of its pictures, and the ending.
std::vector<TimedKey> DemoVisit() {
    std::vector<TimedKey> keys = {{5.5, {kScanDown, true}, 1.0}, {12, {kScanDown, true}, 1.0}};
    for (auto [at_s, code] : std::initializer_list<std::pair<double, uint8_t>>{{1.5, kScanSpace},
                                                                               {3.5, kScanSpace},
                                                                               {7, kScanEsc},
                                                                               {9, kScanEnter},
                                                                               {10, kScanEnter},
                                                                               {13.5, kScanEsc},
                                                                               {14.5, kScanEsc},
                                                                               {15, kScanDown},
                                                                               {15.4, kScanDown},
                                                                               {15.8, kScanDown},
                                                                               {16.2, kScanDown},
                                                                               {16.6, kScanDown},
                                                                               {17, kScanDown},
                                                                               {17.5, kScanEnter},
                                                                               {18.5, kScanEnter},
                                                                               {21, kScanSpace},
                                                                               {23, kScanEsc},
                                                                               {24, kScanEsc},
                                                                               {25, kScanEsc}}) {
        keys.push_back(Tap(at_s, code));
    }
    return keys;
}

struct Visit {
    int status = -1;
    uint64_t end_ns = 0;
    std::string trace; // one line after another
    std::vector<std::string> warnings;
    std::string console;
    std::vector<uint8_t> samples;
    uint64_t rates_hz = 0;                    // the sum of every sample's rate
    std::vector<std::vector<uint8_t>> frames; // every 250 ms of virtual time
};

// The fixture container, or the directory of the demo issue.
struct Issue {
    const std::vector<uint8_t>* container = nullptr;
    std::string directory;
};

void Run(const Issue& issue, const std::string& tail, const std::vector<TimedKey>& keys, bool skip, Visit* visit,
         bool display = true) {
    harness::Config config;
    config.display = display;
    config.container = issue.container;
    if (!issue.directory.empty()) config.machine.directory = issue.directory;
    config.machine.command_tail = tail;
    config.machine.skip_idle_polls = skip;
    config.trace = true;
    config.limit_s = 120;
    config.keys = keys;
    harness::Machine machine(std::move(config));
    machine.EachSample([visit](uint8_t, uint32_t rate_hz) { visit->rates_hz += rate_hz; });
    for (uint64_t at_ms = 250; display && at_ms < 60'000; at_ms += 250) {
        machine.At(at_ms / 1000.0, [visit] { visit->frames.push_back(platform::CurrentFrame().rgba); });
    }
    visit->status = machine.Run(NubroMain);
    visit->end_ns = platform::NowNs();
    for (const std::string& line : machine.trace) visit->trace += line + "\n";
    visit->warnings = std::move(machine.warnings);
    visit->console = std::move(machine.console);
    visit->samples = std::move(machine.samples);
}

// What the program did in run b, against the reference run a.
void ExpectSameRun(const Visit& a, const Visit& b) {
    ASSERT_EQ(a.status, 0) << (a.warnings.empty() ? "" : a.warnings[0]);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.end_ns, a.end_ns);
    EXPECT_GT(a.trace.size(), 1000u);
    EXPECT_TRUE(b.trace == a.trace) << "the traces differ";
    EXPECT_TRUE(b.samples == a.samples) << "the samples differ";
    EXPECT_EQ(b.rates_hz, a.rates_hz);
    EXPECT_EQ(b.console, a.console);
    EXPECT_EQ(b.warnings, a.warnings);
}

void ExpectSameBothWays(const Issue& issue, const std::string& tail, const std::vector<TimedKey>& keys) {
    Visit polled, skipped;
    Run(issue, tail, keys, false, &polled);
    Run(issue, tail, keys, true, &skipped);
    ExpectSameRun(polled, skipped);
    ASSERT_EQ(skipped.frames.size(), polled.frames.size());
    for (size_t i = 0; i < polled.frames.size(); ++i) {
        EXPECT_TRUE(skipped.frames[i] == polled.frames[i]) << "frame at " << (i + 1) * 250 << " ms";
    }
}

// What the program does, with the display copied at each retrace and without.
void ExpectSameWithoutTheDisplay(const Issue& issue, const std::string& tail, const std::vector<TimedKey>& keys) {
    Visit shown, unseen;
    Run(issue, tail, keys, true, &shown);
    Run(issue, tail, keys, true, &unseen, false);
    ExpectSameRun(shown, unseen);
}

TEST(IdlePollSkip, GoldenVisitIsTheSameWithoutTheCard) {
    ExpectSameBothWays({&harness::fixture::Container(), {}}, "nosb", GoldenVisit());
}

TEST(IdlePollSkip, GoldenVisitIsTheSameWithTheCard) {
    ExpectSameBothWays({&harness::fixture::Container(), {}}, "", GoldenVisit());
}

TEST(IdlePollSkip, DemoIssueVisitIsTheSameWithAndWithoutTheCard) {
    const std::string directory = NUBRO_BINARY_DIR;
    ASSERT_TRUE(std::filesystem::exists(directory + "/NUBRO.EXE")) << "the demo issue is built with the tests";
    ExpectSameBothWays({nullptr, directory}, "", DemoVisit());
    ExpectSameBothWays({nullptr, directory}, "nosb", DemoVisit());
}

// The demo visit shows pictures in mode 101h, whose window reaches video
// memory at a retrace only for the display.
TEST(IdlePollSkip, DemoIssueVisitIsTheSameWhenTheHostDoesNotLookAtTheDisplay) {
    const std::string directory = NUBRO_BINARY_DIR;
    ASSERT_TRUE(std::filesystem::exists(directory + "/NUBRO.EXE")) << "the demo issue is built with the tests";
    ExpectSameWithoutTheDisplay({nullptr, directory}, "", DemoVisit());
    ExpectSameWithoutTheDisplay({nullptr, directory}, "nosb", DemoVisit());
}

} // namespace
