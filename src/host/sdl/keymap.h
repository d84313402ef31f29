// Keys of the host keyboard as the PC's keyboard sends them: set 1 make
// codes, with the E0 prefix for the grey keys of the extended keyboard.
#pragma once
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace sdlhost {

struct PcKey {
    uint8_t make_code;
    bool extended;  // sent with the E0 prefix
    bool operator==(const PcKey&) const = default;
};

// The PC key at the place of an SDL scancode, or nothing for keys a PC
// keyboard lacks.
std::optional<PcKey> PcKeyFor(SDL_Scancode scancode);

} // namespace sdlhost
