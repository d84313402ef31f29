// SPDX-License-Identifier: MIT
// What the menu and picture tests look at on the harness's machine: the
// highlight bar on the text screen, and the screen just before each key of
// a script pressed once the screen has settled and at every palette write.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/machine.h"
#include "pc/machine.h"

namespace menutest {

using harness::Key;
using harness::TimedKey;

struct Bar {
    int cells = 0; // cells with a blue background
    int row = -1;  // of the first such cell
    int column = -1;
    bool contiguous = true;
};
Bar FindBar(const uint8_t* text_memory);

struct Snapshot {
    uint64_t t_ns;
    bool graphics;
    uint8_t marker; // character of text cell 0
    Bar bar;
};

struct Run {
    harness::Config config;  // config.keys are pressed at their times
    std::vector<Key> script; // pressed one by one once the screen has settled
    double settle_s = 1.0;   // quiet time without palette writes before the next key
};

struct Result {
    int exit_code = -1;
    std::vector<std::string> trace;          // the platform's trace
    std::vector<Snapshot> before_key;        // the screen just before each script key
    std::vector<Snapshot> at_palette;        // the screen at every complete palette write
    std::vector<platform::Frame> frames;     // the frame on display just before each script key
    std::vector<std::vector<uint8_t>> video; // the first 327,680 bytes of video memory just before
                                             // each script key (empty in text mode)
    std::vector<std::string> warnings;       // lines the program gave the host (HostWarning)
    size_t keys_sent = 0;
};

// Runs entry on a harness machine (trace on).
Result RunScript(Run run, const std::function<void()>& entry);

} // namespace menutest
