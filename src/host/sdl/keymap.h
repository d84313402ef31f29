// SPDX-License-Identifier: MIT
// Keys of the host keyboard as the PC's keyboard sends them: set 1 make
// codes, with the E0 prefix for the grey keys of the extended keyboard.
#pragma once
#include <SDL_scancode.h>

#include <optional>

#include "host/keys/pc_keys.h"

namespace sdlhost {

using PcKey = keys::PcKey;

// The PC key at the place of an SDL scancode, or nothing for keys a PC
// keyboard lacks. SDL numbers its scancodes by USB HID usage, so the shared
// table answers directly.
inline std::optional<PcKey> PcKeyFor(SDL_Scancode scancode) {
    return keys::PcKeyForUsage(static_cast<uint16_t>(scancode));
}

} // namespace sdlhost
