// Skipping idle polls changes only how fast a run goes: whole visits of the
// fixture issue and of the demo issue, with and without the sound card, give
// the same trace (every timestamp), the same samples and the same frames
// whether the machine polls one by one or skips.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/reader_fixture.h"
#include "flow/visit.h"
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
    std::vector<Key> keys = Taps({{1500, kSpace}, {3500, kSpace}, {7000, kEsc}, {9000, kEnter}, {10000, kEnter},
                                  {13500, kEsc}, {14500, kEsc}, {15000, kDown}, {15400, kDown}, {15800, kDown},
                                  {16200, kDown}, {16600, kDown}, {17000, kDown}, {17500, kEnter}, {18500, kEnter},
                                  {21000, kSpace}, {23000, kEsc}, {24000, kEsc}, {25000, kEsc}});
    for (uint64_t at : {5500u, 12000u}) {
        keys.push_back({at, true, kDown, true});
        keys.push_back({at + 1000, false, kDown, true});
    }
    return keys;
}

class RecordingHost : public platform::Host {
public:
    void OnTrace(const std::string& line) override {
        trace += line;
        trace += '\n';
    }
    bool WantsTrace() const override { return true; }
    void OnSample(uint8_t sample, uint32_t rate_hz) override {
        samples.push_back(sample);
        rates_hz += rate_hz;
    }
    void OnConsole(const std::string& text) override { console += text; }
    void OnWarning(const std::string& text) override { warnings += text + "\n"; }
    std::string trace, console, warnings;
    std::vector<uint8_t> samples;
    uint64_t rates_hz = 0;
};

struct Visit {
    int status = -1;
    uint64_t end_ns = 0;
    RecordingHost host;
    std::vector<std::vector<uint8_t>> frames;  // every 250 ms of virtual time
};

constexpr uint64_t kLimitNs = 120'000'000'000ull;
constexpr int kLimitStatus = 99;

void Run(const std::string& directory, const std::string& tail, const std::vector<Key>& keys, bool skip, Visit* visit) {
    platform::Config config;
    config.directory = directory;
    config.command_tail = tail;
    config.skip_idle_polls = skip;
    platform::Boot(config, &visit->host);
    for (const Key& key : keys) {
        platform::At(key.at_ms * 1'000'000ull, [key] {
            if (key.press) platform::KeyDown(key.make_code, key.extended);
            else platform::KeyUp(key.make_code, key.extended);
        });
    }
    for (uint64_t at = 250'000'000; at < 60'000'000'000ull; at += 250'000'000) {
        platform::At(at, [visit] { visit->frames.push_back(platform::CurrentFrame().rgba); });
    }
    platform::At(kLimitNs, [] { throw platform::Stop{kLimitStatus}; });
    visit->status = platform::Run(NubroMain);
    visit->end_ns = platform::NowNs();
}

void ExpectSameBothWays(const std::string& directory, const std::string& tail, const std::vector<Key>& keys) {
    Visit polled, skipped;
    Run(directory, tail, keys, false, &polled);
    Run(directory, tail, keys, true, &skipped);
    ASSERT_EQ(polled.status, 0) << polled.host.warnings;
    EXPECT_EQ(skipped.status, polled.status);
    EXPECT_EQ(skipped.end_ns, polled.end_ns);
    EXPECT_GT(polled.host.trace.size(), 1000u);
    EXPECT_TRUE(skipped.host.trace == polled.host.trace) << "the traces differ";
    EXPECT_TRUE(skipped.host.samples == polled.host.samples) << "the samples differ";
    EXPECT_EQ(skipped.host.rates_hz, polled.host.rates_hz);
    EXPECT_EQ(skipped.host.console, polled.host.console);
    EXPECT_EQ(skipped.host.warnings, polled.host.warnings);
    ASSERT_EQ(skipped.frames.size(), polled.frames.size());
    for (size_t i = 0; i < polled.frames.size(); ++i) {
        EXPECT_TRUE(skipped.frames[i] == polled.frames[i]) << "frame at " << (i + 1) * 250 << " ms";
    }
}

TEST(IdlePollSkip, GoldenVisitIsTheSameWithoutTheCard) {
    ExpectSameBothWays(reader_fixture::Directory(reader_fixture::Container()), "nosb", GoldenVisit());
}

TEST(IdlePollSkip, GoldenVisitIsTheSameWithTheCard) {
    ExpectSameBothWays(reader_fixture::Directory(reader_fixture::Container()), "", GoldenVisit());
}

TEST(IdlePollSkip, DemoIssueVisitIsTheSameWithAndWithoutTheCard) {
    const std::string directory = NUBRO_BINARY_DIR;
    ASSERT_TRUE(std::filesystem::exists(directory + "/NUBRO.EXE")) << "the demo issue is built with the tests";
    ExpectSameBothWays(directory, "", DemoVisit());
    ExpectSameBothWays(directory, "nosb", DemoVisit());
}

} // namespace
