// SPDX-License-Identifier: MIT
// The live preview's replay: a 10-minute visit of the demo issue run again
// from its keys on a fresh PC, as the window does after an edit (the clock
// at full speed, the display kept at each retrace but nothing drawn, the
// card's sound not heard). Reports the wall time of one replay beside its
// target of 0.2 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/visit.h"
#include "host/paths/paths.h"
#include "pc/machine.h"

namespace {

constexpr uint64_t kVisitNs = 600'000'000'000ull; // ten minutes
constexpr uint64_t kMs = 1'000'000;
constexpr uint8_t kEnter = 0x1C, kEsc = 0x01, kDown = 0x50, kUp = 0x48;

struct Key {
    uint64_t at_ns;
    bool press;
    uint8_t make_code;
    bool extended;
};

// A reader's ten minutes: straight to the first article of A1, then each
// article in turn read for about a minute (Down held two seconds, eight
// seconds of reading, five times; Up held once), Esc, Down, Enter.
std::vector<Key> TenMinutes() {
    std::vector<Key> keys;
    const host::paths::KeyPath path = host::paths::PathTo(*host::paths::FindPlace("a1-1"));
    for (const host::paths::PathKey& key : path.keys) {
        keys.push_back({key.at_ns, true, key.make_code, key.extended});
        keys.push_back({key.at_ns + 50 * kMs, false, key.make_code, key.extended});
    }
    uint64_t t = path.open_ns;
    auto hold = [&keys, &t](uint8_t code, bool extended, uint64_t ms) {
        keys.push_back({t, true, code, extended});
        keys.push_back({t + ms * kMs, false, code, extended});
        t += ms * kMs + 100 * kMs;
    };
    while (t < kVisitNs - 70'000 * kMs) {
        for (int i = 0; i < 5; ++i) {
            hold(kDown, true, 2000);
            t += 8000 * kMs;
        }
        hold(kUp, true, 1000);
        hold(kEsc, false, 50);
        t += 1000 * kMs; // the menu fades in
        hold(kDown, true, 50);
        hold(kEnter, false, 50);
        t += 2000 * kMs; // the article fades in
    }
    return keys;
}

class ReplayHost : public platform::Host {
public:
    void OnWarning(const std::string&) override {}
    bool WantsDisplay() const override { return true; }
};

void Replay(benchmark::State& state) {
    platform::Config config;
    config.directory = NUBRO_BINARY_DIR;
    if (!std::filesystem::exists(std::filesystem::path(config.directory) / "NUBRO.EXE")) {
        state.SkipWithError("the demo issue is not built: NUBRO.EXE is missing from the build directory");
        return;
    }
    const std::vector<Key> keys = TenMinutes();
    double wall_s = 0;
    for (auto _ : state) {
        ReplayHost host;
        const auto start = std::chrono::steady_clock::now();
        platform::Boot(config, &host);
        for (const Key& key : keys) {
            platform::At(key.at_ns, [key] {
                if (key.press) {
                    platform::KeyDown(key.make_code, key.extended);
                } else {
                    platform::KeyUp(key.make_code, key.extended);
                }
            });
        }
        platform::At(kVisitNs, [] { throw platform::Stop{3}; });
        const int status = platform::Run(NubroMain);
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 3) {
            state.SkipWithError("the visit ended before its ten minutes");
            return;
        }
    }
    state.counters["replay_ms"] = wall_s * 1000 / static_cast<double>(state.iterations());
    state.counters["keys"] = static_cast<double>(keys.size());
    state.SetLabel("10 minutes of a visit; target: replay_ms <= 200");
}
BENCHMARK(Replay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
