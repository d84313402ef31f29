// SPDX-License-Identifier: MIT
// Walks through a whole visit as a reader would, from the machine's time
// callback: a key for each picture once it has faded in, Esc for the
// introductory article once it has faded in, Esc for the main menu once it
// has faded in; the closing text is left to end by itself. Records what the
// visit showed, in order.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "harness/machine.h"

namespace flowtest {

class Visitor {
public:
    // The machine must keep its trace (the palettes come from it).
    explicit Visitor(const harness::Machine* machine) : machine_(machine) {}
    void operator()(uint64_t now_ns);

    std::vector<uint32_t> pictures;                      // pixel offsets, in the order shown
    std::vector<std::pair<uint32_t, uint16_t>> articles; // (file offset, AutoScroll), in the order shown
    std::vector<std::vector<uint8_t>> faded_in_palettes; // the DAC when each text screen had faded in
    bool menu_left = false;

private:
    void Tap(uint64_t now_ns, uint8_t code);
    std::vector<uint8_t> LastPalette();
    const harness::Machine* machine_;
    size_t palettes_from_ = 0;
    std::vector<uint8_t> last_palette_;
    bool was_graphics_ = false;
    bool picture_key_sent_ = false;
    int phase_ = 0; // 0 intro, 1 intro fading out, 2 menu, 3 closing text
    uint32_t last_article_ = 0xFFFFFFFF;
    uint16_t last_auto_ = 0xFFFF;
};

} // namespace flowtest
