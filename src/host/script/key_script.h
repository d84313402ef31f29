// SPDX-License-Identifier: MIT
// Key scripts of the scripted run: one event per line, "TIME ACTION KEY".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct KeyEvent {
    uint64_t at_ns = 0;
    bool press = true;     // false: release
    uint8_t make_code = 0; // set 1
    bool extended = false; // sent with the E0h prefix
};

// The time between the press and the release of a tap.
constexpr uint64_t kTapHoldNs = 50'000'000;

// The most events a script may have (a tap is two): far beyond any script
// a person or a generator needs, and half of what the clock can hold, so
// that the run's own end and its screenshots always find room.
constexpr size_t kMostKeyEvents = size_t{1} << 23; // 8,388,608

// Parses a whole script. On a fault: false, and *error names the line
// ("line 3: unknown key \"Foo\"").
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>* events, std::string* error);

// A key name of the scripts (or a make code such as 0x48) as a set 1 key.
bool LookUpKey(const std::string& name, uint8_t* make_code, bool* extended);

} // namespace host
