// SPDX-License-Identifier: MIT
// The virtual clock under the polling loops of the program: virtual seconds
// per real second for the retrace poll, the keyboard poll and the tick wait.
#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "platform/bios.h"
#include "platform/ports.h"

namespace {

void BootQuietMachine() {
    static platform::Host host;
    platform::Config config;
    config.sb_present = false;
    platform::Boot(config, &host);
}

void ReportVirtualTime(benchmark::State& state, uint64_t start_ns) {
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(static_cast<double>(platform::NowNs() - start_ns) / 1e9, benchmark::Counter::kIsRate);
}

// Waiting for the start of a vertical retrace, as the screens do before a mode set.
void RetracePoll(benchmark::State& state) {
    BootQuietMachine();
    uint64_t start = platform::NowNs();
    for (auto _ : state) {
        while (PortIn(0x3DA) & 0x08) {}
        while (!(PortIn(0x3DA) & 0x08)) {}
    }
    ReportVirtualTime(state, start);
}
BENCHMARK(RetracePoll);

// A menu waiting for a key: one queue poll after the other.
void KeyQueuePoll(benchmark::State& state) {
    BootQuietMachine();
    uint64_t start = platform::NowNs();
    for (auto _ : state) benchmark::DoNotOptimize(BiosKeyAvailable());
    ReportVirtualTime(state, start);
}
BENCHMARK(KeyQueuePoll);

// Waiting for 16 ticks of the BIOS count, read again and again.
void TickWait(benchmark::State& state) {
    BootQuietMachine();
    uint64_t start = platform::NowNs();
    for (auto _ : state) {
        uint32_t first = BiosTickCount();
        while (static_cast<int32_t>(BiosTickCount() - first) < 16) {}
    }
    ReportVirtualTime(state, start);
}
BENCHMARK(TickWait)->Unit(benchmark::kMillisecond);

// A key wait of the BIOS, which goes from event to event.
void ReadKeyWait(benchmark::State& state) {
    BootQuietMachine();
    uint64_t start = platform::NowNs();
    for (auto _ : state) {
        platform::At(platform::NowNs() + 10'000'000'000ull, [] {
            platform::KeyDown(0x1C, false);
            platform::KeyUp(0x1C, false);
        });
        BiosReadKey();
    }
    ReportVirtualTime(state, start);
}
BENCHMARK(ReadKeyWait)->Unit(benchmark::kMillisecond);

} // namespace
