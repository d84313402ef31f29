// SPDX-License-Identifier: MIT
// The port space under the program's busiest writes: one step of a palette
// fade (768 DAC components), reported as nanoseconds per port access.
#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "platform/ports.h"

namespace {

constexpr int kComponents = 768;

void PaletteFadeStep(benchmark::State& state) {
    static platform::Host host;
    platform::Config config;
    config.sb_present = state.range(0) != 0;
    platform::Boot(config, &host);
    uint8_t level = 0;
    for (auto _ : state) {
        PortOut(0x3C8, 0);
        for (int i = 0; i < kComponents; ++i) PortOut(0x3C9, static_cast<uint8_t>((i * level) >> 6));
        PortOut(0x3C8, 0);
        level = static_cast<uint8_t>((level + 1) & 63);
    }
    state.counters["ns_per_access"] = benchmark::Counter(static_cast<double>(state.iterations()) * (kComponents + 2),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PaletteFadeStep)->ArgName("card")->Arg(0)->Arg(1);

} // namespace
