// SPDX-License-Identifier: MIT
// Host choices. A program started from DOS has no host command line beside
// its own, so the main pass plays its own tune.
#include "platform/settings.h"

uint8_t HostMainSong() { return 1; }
