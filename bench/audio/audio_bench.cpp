// SPDX-License-Identifier: MIT
// The audio path's device side as the device's thread runs it: one pull of
// 1024 frames at 48 kHz from the card's 16,129 Hz. Hot: pull after pull.
// Cold: between pulls the thread sleeps and other work takes the caches, as
// in a reader waiting in a menu; the cold figure is what a pull costs there.
// Target: the device thread well under 0.5 % of a core (5 ms a second, so
// about 100 us a pull of 21.3 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/audio/audio_path.h"

namespace {

constexpr uint32_t kCardHz = 16129;
constexpr uint32_t kDeviceHz = 48000;
constexpr size_t kPullFrames = 1024;

// Keeps the queue near its target with a tone, as the card does.
void TopUp(audio::AudioPath* path, uint64_t* next_ns, uint64_t* n) {
    uint8_t block[64];
    while (path->FillMs() < path->target_ms()) {
        for (auto& s : block) s = static_cast<uint8_t>(128 + 100 * std::sin(0.17 * static_cast<double>((*n)++)));
        path->Push(block, sizeof block, kCardHz, *next_ns);
        *next_ns += static_cast<uint64_t>(sizeof block * 1e9 / kCardHz);
    }
}

void Pulls(benchmark::State& state, bool cold) {
    audio::AudioPath path(kDeviceHz, kCardHz);
    std::vector<float> out(kPullFrames);
    std::vector<uint8_t> other(4 << 20, 1); // more than the caches a core has
    uint64_t next_ns = 0, n = 0;
    unsigned sink = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TopUp(&path, &next_ns, &n);
        if (cold) {
            for (size_t i = 0; i < other.size(); i += 64) sink += other[i]++;
        }
        state.ResumeTiming();
        path.Pull(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * kPullFrames),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("target: a pull well under 100 us");
}

void BM_PullHot(benchmark::State& state) { Pulls(state, false); }
void BM_PullCold(benchmark::State& state) { Pulls(state, true); }
BENCHMARK(BM_PullHot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PullCold)->Unit(benchmark::kMicrosecond);

} // namespace
