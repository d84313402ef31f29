// SPDX-License-Identifier: MIT
// The first 8237 DMA controller as the other devices of the platform see it.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace platform {

void ResetDma(const Config& config);

// A device on channel 0-3 asks for one byte of a memory-to-device transfer.
// Gives false while the channel is masked or not programmed to read memory;
// otherwise the byte at the channel's current address, after which the
// address and count move on (and reload at the end of an auto-initialising
// pass, or mask the channel at the end of a single pass).
bool DmaReadForDevice(int channel, uint8_t* byte);
// The same for up to count bytes in a row, as a device fetching one byte
// after another without anything else happening between; gives how many
// it got (fewer when the channel is or becomes masked).
uint32_t DmaReadForDevice(int channel, uint8_t* bytes, uint32_t count);

} // namespace platform
