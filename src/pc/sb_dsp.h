// SPDX-License-Identifier: MIT
// The sound card's DSP as Boot sees it.
#pragma once
#include "pc/machine.h"

namespace platform {

// The card answers its base port and the 15 above it.
inline constexpr uint16_t kSoundCardPortSpan = 0x10;

void ResetSbDsp(const Config& config);

} // namespace platform
