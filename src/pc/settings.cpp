// SPDX-License-Identifier: MIT
// Host choices handed to the program.
#include "platform/settings.h"

#include "pc/private/machine_state.h"

uint8_t HostMainSong() { return platform::g_config.main_song; }
