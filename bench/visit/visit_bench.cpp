// A whole visit of the demo issue as the headless host runs it, in-process:
// the title pictures, the introductory article, the main menu, and the
// ending pass with its closing text running out. Reports the virtual time a
// visit covers and how many virtual seconds pass per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "flow/visit.h"
#include "platform/machine.h"

namespace {

constexpr int kTimeLimitStatus = 3;
constexpr uint64_t kTimeLimitNs = 300'000'000'000ull;

struct Key {
    uint64_t at_ms;
    bool press;
    uint8_t make_code;
    bool extended;
};

// Space, Space through the title pictures; Down held in the introductory
// article, then Esc; Esc in the main menu; nothing during the closing text.
constexpr Key kVisitKeys[] = {
    {1500, true, 0x39, false}, {1550, false, 0x39, false}, {3500, true, 0x39, false}, {3550, false, 0x39, false},
    {5500, true, 0x50, true},  {7000, false, 0x50, true},  {8000, true, 0x01, false}, {8050, false, 0x01, false},
    {11000, true, 0x01, false}, {11050, false, 0x01, false},
};

// Takes what the machine gives and keeps only the count of played samples.
class CountingHost : public platform::Host {
public:
    void OnSample(uint8_t, uint32_t) override { ++samples; }
    void OnWarning(const std::string&) override {}
    uint64_t samples = 0;
};

void HeadlessVisit(benchmark::State& state) {
    const bool nosb = state.range(0) != 0;
    platform::Config config;
    config.directory = NUBRO_BINARY_DIR;
    config.command_tail = nosb ? "nosb" : "";
    if (!std::filesystem::exists(std::filesystem::path(config.directory) / "NUBRO.EXE")) {
        state.SkipWithError("the demo issue is not built: NUBRO.EXE is missing from the build directory");
        return;
    }
    double virtual_s = 0;
    double wall_s = 0;
    uint64_t samples = 0;
    for (auto _ : state) {
        CountingHost host;
        const auto wall_start = std::chrono::steady_clock::now();
        platform::Boot(config, &host);
        for (const Key& key : kVisitKeys) {
            platform::At(key.at_ms * 1'000'000ull, [key] {
                if (key.press) {
                    platform::KeyDown(key.make_code, key.extended);
                } else {
                    platform::KeyUp(key.make_code, key.extended);
                }
            });
        }
        platform::At(kTimeLimitNs, [] { throw platform::Stop{kTimeLimitStatus}; });
        const int status = platform::Run(NubroMain);
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        virtual_s += static_cast<double>(platform::NowNs()) / 1e9;
        samples += host.samples;
        if (status != 0) {
            state.SkipWithError(status == kTimeLimitStatus ? "the visit did not end within 300 s of virtual time"
                                                           : "the visit ended with a non-zero exit code");
            return;
        }
    }
    const auto visits = static_cast<double>(state.iterations());
    state.counters["virtual_s_per_visit"] = virtual_s / visits;
    state.counters["samples_per_visit"] = static_cast<double>(samples) / visits;
    state.counters["virtual_s_per_wall_s"] = virtual_s / wall_s;
}
BENCHMARK(HeadlessVisit)->ArgName("nosb")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
