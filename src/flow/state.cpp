// SPDX-License-Identifier: MIT
// The program's global state that survives the restart of start-up.
#include "flow/visit.h"

uint8_t PassNumber;
uint8_t SongNumber;
uint8_t SoundDisabled;
