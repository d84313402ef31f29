// SPDX-License-Identifier: MIT
// The one key table of the hosts: a key of the host keyboard, named by its
// place (as a browser's KeyboardEvent.code names it) or by its USB HID usage
// (as SDL's scancodes number it), to the set 1 make code the PC keyboard
// sends for the key at that place, with the E0 prefix for the grey keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace keys {

struct PcKey {
    uint8_t make_code;
    bool extended; // sent with the E0 prefix
    bool operator==(const PcKey&) const = default;
};

struct KeyPlace {
    uint16_t usage;   // USB HID usage on the keyboard page (SDL_Scancode has the same numbers)
    const char* code; // KeyboardEvent.code
    PcKey pc;
};

// Every key of a 102-key PC keyboard that the table knows, in usage order.
const KeyPlace* KeyPlaces(size_t* count);

// The PC key at a place, or nothing for keys a PC keyboard lacks.
std::optional<PcKey> PcKeyForCode(std::string_view code);
std::optional<PcKey> PcKeyForUsage(uint16_t usage);

} // namespace keys
