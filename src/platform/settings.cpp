// Host choices handed to the program.
#include "platform/settings.h"

#include "platform/machine_internal.h"

uint8_t HostMainSong() { return platform::g_config.main_song; }
