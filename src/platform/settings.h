// SPDX-License-Identifier: MIT
// Choices the person running the reader made on the host's command line
// that the program may honour where its own behaviour leaves room.
#pragma once
#include <cstdint>

// The tune of the main pass, 1 to 4 (1 unless the host was told otherwise).
uint8_t HostMainSong();
