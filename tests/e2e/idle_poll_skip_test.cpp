// Skipping idle polls changes only how fast a run goes: whole visits of the
// fixture issue and of the demo issue, with and without the sound card, give
// the same trace (every timestamp), the same samples and the same frames
// whether the machine polls one by one or skips.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/visit.h"
#include "harness/fixture_container.h"
#include "harness/machine.h"
#include "platform/machine.h"

namespace {

struct Key {
    uint64_t at_ms;
    bool press;
    uint8_t make_code;
    bool extended;
};

constexpr uint8_t kSpace = 0x39, kDown = 0x50, kEsc = 0x01, kEnter = 0x1C;

std::vector<Key> Taps(std::initializer_list<std::pair<uint64_t, uint8_t>> taps) {
    std::vector<Key> keys;
    for (auto [at_ms, code] : taps) {
        const bool extended = code == kDown;
        keys.push_back({at_ms, true, code, extended});
        keys.push_back({at_ms + 50, false, code, extended});
    }
    return keys;
}

// The golden visit: both title pictures, the introduction scrolled, the
// main menu left, the closing text to its end.
std::vector<Key> GoldenVisit() {
    std::vector<Key> keys = Taps({{1500, kSpace}, {3500, kSpace}, {8500, kEsc}, {11000, kEsc}});
    keys.push_back({6500, true, kDown, true});
    keys.push_back({7500, false, kDown, true});
    return keys;
}

// Through the demo issue: the introduction, a submenu and an article held
// scrolling, the picture gallery and one of its pictures, and the ending.
std::vector<Key> DemoVisit() {
    std::vector<Key> keys = Taps({{1500, kSpace},
                                  {3500, kSpace},
                                  {7000, kEsc},
                                  {9000, kEnter},
                                  {10000, kEnter},
                                  {13500, kEsc},
                                  {14500, kEsc},
                                  {15000, kDown},
                                  {15400, kDown},
                                  {15800, kDown},
                                  {16200, kDown},
                                  {16600, kDown},
                                  {17000, kDown},
                                  {17500, kEnter},
                                  {18500, kEnter},
                                  {21000, kSpace},
                                  {23000, kEsc},
                                  {24000, kEsc},
                                  {25000, kEsc}});
    for (uint64_t at : {5500u, 12000u}) {
        keys.push_back({at, true, kDown, true});
        keys.push_back({at + 1000, false, kDown, true});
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

void Run(const Issue& issue, const std::string& tail, const std::vector<Key>& keys, bool skip, Visit* visit) {
    harness::Config config;
    config.container = issue.container;
    if (!issue.directory.empty()) config.machine.directory = issue.directory;
    config.machine.command_tail = tail;
    config.machine.skip_idle_polls = skip;
    config.trace = true;
    config.limit_s = 120;
    harness::Machine machine(std::move(config));
    machine.EachSample([visit](uint8_t, uint32_t rate_hz) { visit->rates_hz += rate_hz; });
    for (const Key& key : keys) {
        machine.At(key.at_ms / 1000.0, [key] {
            if (key.press) platform::KeyDown(key.make_code, key.extended);
            else platform::KeyUp(key.make_code, key.extended);
        });
    }
    for (uint64_t at_ms = 250; at_ms < 60'000; at_ms += 250) {
        machine.At(at_ms / 1000.0, [visit] { visit->frames.push_back(platform::CurrentFrame().rgba); });
    }
    visit->status = machine.Run(NubroMain);
    visit->end_ns = platform::NowNs();
    for (const std::string& line : machine.trace) visit->trace += line + "\n";
    visit->warnings = std::move(machine.warnings);
    visit->console = std::move(machine.console);
    visit->samples = std::move(machine.samples);
}

void ExpectSameBothWays(const Issue& issue, const std::string& tail, const std::vector<Key>& keys) {
    Visit polled, skipped;
    Run(issue, tail, keys, false, &polled);
    Run(issue, tail, keys, true, &skipped);
    ASSERT_EQ(polled.status, 0) << (polled.warnings.empty() ? "" : polled.warnings[0]);
    EXPECT_EQ(skipped.status, polled.status);
    EXPECT_EQ(skipped.end_ns, polled.end_ns);
    EXPECT_GT(polled.trace.size(), 1000u);
    EXPECT_TRUE(skipped.trace == polled.trace) << "the traces differ";
    EXPECT_TRUE(skipped.samples == polled.samples) << "the samples differ";
    EXPECT_EQ(skipped.rates_hz, polled.rates_hz);
    EXPECT_EQ(skipped.console, polled.console);
    EXPECT_EQ(skipped.warnings, polled.warnings);
    ASSERT_EQ(skipped.frames.size(), polled.frames.size());
    for (size_t i = 0; i < polled.frames.size(); ++i) {
        EXPECT_TRUE(skipped.frames[i] == polled.frames[i]) << "frame at " << (i + 1) * 250 << " ms";
    }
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

} // namespace
