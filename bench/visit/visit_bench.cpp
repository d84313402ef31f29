// SPDX-License-Identifier: MIT
// A whole visit of the demo issue as the headless host runs it, in-process:
// the title pictures, the introductory article held scrolling, a submenu and
// one of its articles held scrolling, the picture gallery and a picture, and
// the ending pass with its closing text running out. Reports the virtual
// time a visit covers and how many virtual seconds pass per second of wall
// time and of processor time (the fairer figure on a busy machine), beside
// the targets: 1000x with the card, 2000x without.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "flow/visit.h"
#include "pc/machine.h"
#include "screen/scan_codes.h"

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
// article, Esc; Enter, Enter into the first article of section A, Down held,
// Esc, Esc; six times Down to the gallery, Enter, Enter on its first
// picture, Space; Esc out to the ending, nothing during the closing text.
constexpr Key kVisitKeys[] = {
    {1500, true, kScanSpace, false},   {1550, false, kScanSpace, false},  {3500, true, kScanSpace, false},
    {3550, false, kScanSpace, false},  {5500, true, kScanDown, true},     {6500, false, kScanDown, true},
    {7000, true, kScanEsc, false},     {7050, false, kScanEsc, false},    {9000, true, kScanEnter, false},
    {9050, false, kScanEnter, false},  {10000, true, kScanEnter, false},  {10050, false, kScanEnter, false},
    {12000, true, kScanDown, true},    {13000, false, kScanDown, true},   {13500, true, kScanEsc, false},
    {13550, false, kScanEsc, false},   {14500, true, kScanEsc, false},    {14550, false, kScanEsc, false},
    {15000, true, kScanDown, true},    {15050, false, kScanDown, true},   {15400, true, kScanDown, true},
    {15450, false, kScanDown, true},   {15800, true, kScanDown, true},    {15850, false, kScanDown, true},
    {16200, true, kScanDown, true},    {16250, false, kScanDown, true},   {16600, true, kScanDown, true},
    {16650, false, kScanDown, true},   {17000, true, kScanDown, true},    {17050, false, kScanDown, true},
    {17500, true, kScanEnter, false},  {17550, false, kScanEnter, false}, {18500, true, kScanEnter, false},
    {18550, false, kScanEnter, false}, {21000, true, kScanSpace, false},  {21050, false, kScanSpace, false},
    {23000, true, kScanEsc, false},    {23050, false, kScanEsc, false},   {24000, true, kScanEsc, false},
    {24050, false, kScanEsc, false},   {25000, true, kScanEsc, false},    {25050, false, kScanEsc, false},
};

// Takes what the machine gives and keeps only the count of played samples.
// Like the headless host it looks at the display only when asked to (the
// headless host does for screenshots).
class CountingHost : public platform::Host {
public:
    explicit CountingHost(bool display) : display_(display) {}
    void OnSample(uint8_t, uint32_t) override { ++samples; }
    void OnWarning(const std::string&) override {}
    bool WantsDisplay() const override { return display_; }
    uint64_t samples = 0;

private:
    bool display_;
};

void HeadlessVisit(benchmark::State& state) {
    const bool nosb = state.range(0) != 0;
    const bool display = state.range(1) != 0;
    platform::Config config;
    config.directory = NUBRO_BINARY_DIR;
    config.command_tail = nosb ? "nosb" : "";
    if (!std::filesystem::exists(std::filesystem::path(config.directory) / "NUBRO.EXE")) {
        state.SkipWithError("the demo issue is not built: NUBRO.EXE is missing from the build directory");
        return;
    }
    double virtual_s = 0;
    double wall_s = 0;
    double cpu_s = 0;
    uint64_t samples = 0;
    for (auto _ : state) {
        CountingHost host(display);
        const auto wall_start = std::chrono::steady_clock::now();
        const std::clock_t cpu_start = std::clock();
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
        cpu_s += static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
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
    state.counters["virtual_s_per_cpu_s"] = virtual_s / cpu_s;
    state.SetLabel(nosb ? "target: virtual_s_per_wall_s >= 2000" : "target: virtual_s_per_wall_s >= 1000");
}
// display:1 is the visit as a headless run with screenshots makes it: the
// display copied at each retrace.
BENCHMARK(HeadlessVisit)
    ->ArgNames({"nosb", "display"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
