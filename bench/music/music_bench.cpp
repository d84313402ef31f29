// SPDX-License-Identifier: MIT
// Speed of the mixer (channel-samples per second) and of whole renders of
// the demo issue's modules.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "flow/visit.h"
#include "hand_module.h"
#include "music/mixer.h"
#include "render.h"

namespace {

// One channel over one tick of 320 samples of a looped sample, at a step.
void BM_MixChannel(benchmark::State& state) {
    musictest::HandModule m;
    std::vector<uint8_t> bytes(4000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13);
    Channel c{};
    c.sampleData = reinterpret_cast<const int8_t*>(bytes.data());
    c.sampleLength = c.loadedLength = uint16_t(bytes.size());
    c.repeatStart = 1000;
    c.repeatLength = 3000;
    c.volume = 48;
    c.step = uint16_t(state.range(0));
    uint8_t tick[320];
    for (auto _ : state) {
        for (uint8_t& b : tick) b = 128;
        MixChannel(&c, tick, 320);
        benchmark::DoNotOptimize(tick);
    }
    state.SetItemsProcessed(state.iterations() * 320);
    state.SetLabel("items = channel-samples");
}
BENCHMARK(BM_MixChannel)->Arg(67)->Arg(134)->Arg(509);

// FillSamples in pieces of 1024 on four playing channels with effects.
void BM_FillSamples(benchmark::State& state) {
    musictest::HandModule m;
    std::vector<uint8_t> ramp(2048);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i);
    m.SetSample(1, ramp, 50, 0, 2048);
    SongLength = 1;
    RestartPosition = 0;
    for (int row = 0; row < 64; row += 4)
        for (int ch = 1; ch <= 4; ++ch)
            m.SetCell(0, row, ch,
                      {uint16_t(214 + 40 * ch), 1,
                       uint8_t(ch == 1   ? 0x4
                               : ch == 2 ? 0x0
                                         : 0xA),
                       uint8_t(ch == 2 ? 0x37 : 0x21)});
    uint8_t piece[1024];
    for (auto _ : state) {
        FillSamples(piece, 1024);
        benchmark::DoNotOptimize(piece);
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 4);
    state.SetLabel("items = channel-samples");
}
BENCHMARK(BM_FillSamples);

// A whole render of one demo module: load, play to the end and one second more.
void RenderDemo(benchmark::State& state, std::filesystem::path path) {
    size_t samples = 0;
    for (auto _ : state) {
        const nubro_render::Outcome out = nubro_render::Render({path, 0, {}});
        if (!out.loaded) {
            state.SkipWithError(("cannot load " + path.string() + ": " + out.failure).c_str());
            return;
        }
        samples = out.samples.size();
        benchmark::DoNotOptimize(out.samples.data());
    }
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["song_seconds"] = double(samples) / nubro_render::kRateHz;
}

// Registered only for the modules the build has made; the others are named and left out.
const bool registered = [] {
    for (int song = 1; song <= 4; ++song) {
        const std::string name = "song" + std::to_string(song) + ".mod";
        const std::filesystem::path path = std::filesystem::path(NUBRO_BINARY_DIR) / "magazine/modules" / name;
        if (std::filesystem::exists(path))
            benchmark::RegisterBenchmark(("BM_RenderDemo/" + name).c_str(), RenderDemo, path)
                ->Unit(benchmark::kMillisecond);
        else std::cerr << "music_bench: " << path.string() << " not built yet; its render is left out\n";
    }
    return true;
}();

} // namespace
