// The sound card's DSP as Boot sees it.
#pragma once
#include "platform/machine.h"

namespace platform {

void ResetSbDsp(const Config& config);

} // namespace platform
