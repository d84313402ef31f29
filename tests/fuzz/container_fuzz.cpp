// SPDX-License-Identifier: MIT
// libFuzzer target: the demo issue's container, damaged by the input, read
// by the reader on the headless machine through a scripted walk (titles,
// the introduction, the menus, an item). Every run must end within its 14 s
// of virtual time, without a crash or a sanitizer report. (Short: a run
// under the sanitizers takes about a second.)
// The input is the container itself, at the full layout's size (the seeds
// are the demo issue and damaged copies of it; run with -len_control=0 and
// a max_len of the container's size, as `make test-fuzz` does): a shorter
// input keeps the demo issue's bytes after its end, a longer one is cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/files.h"
#include "flow/visit.h"
#include "harness/machine.h"
#include "pc/machine.h"

namespace {

constexpr double kRun_s = 14;

struct Key {
    uint32_t at_ms;
    uint8_t make_code;
    bool extended;
};

// Space through the title pictures, into the introduction and down, out to
// the main menu, down and into an item, and out again; Enter in between.
constexpr Key kWalk[] = {
    {500, 0x39, false},  {1500, 0x39, false}, {2500, 0x50, true},  {3500, 0x01, false},  {5000, 0x50, true},
    {5500, 0x1C, false}, {8000, 0x01, false}, {9000, 0x1C, false}, {11000, 0x01, false}, {12500, 0x01, false},
};

const std::vector<uint8_t>& DemoIssue() {
    static const std::vector<uint8_t> bytes = [] {
        const std::string contents = files::Contents(std::string(NUBRO_BINARY_DIR) + "/NUBRO.EXE");
        std::vector<uint8_t> read(contents.begin(), contents.end());
        if (read.empty()) __builtin_trap(); // the demo issue must be built first
        return read;
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> container = DemoIssue();
    std::copy(data, data + std::min(size, container.size()), container.begin());
    harness::Config config;
    config.container = &container;
    config.limit_s = kRun_s;
    for (const Key& key : kWalk) config.keys.push_back({key.at_ms / 1000.0, {key.make_code, key.extended}, 0.05});
    harness::Machine machine(std::move(config));
    machine.Run(NubroMain);
    return 0;
}
