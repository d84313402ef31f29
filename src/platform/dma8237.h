// The first 8237 DMA controller as the other devices of the platform see it.
#pragma once
#include <cstdint>

#include "platform/machine.h"

namespace platform {

void ResetDma(const Config& config);

// A device on channel 0-3 asks for one byte of a memory-to-device transfer.
// Gives false while the channel is masked or not programmed to read memory;
// otherwise the byte at the channel's current address, after which the
// address and count move on (and reload at the end of an auto-initialising
// pass, or mask the channel at the end of a single pass).
bool DmaReadForDevice(int channel, uint8_t* byte);

} // namespace platform
