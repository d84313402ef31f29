// SPDX-License-Identifier: MIT
// Skipping the time of idle polls (idle_poll.cpp).
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace platform {

enum class IdlePoll : uint8_t { kInputStatus, kKeyQueue, kTickCount, kVariable };
void ResetIdlePolls(const Config& config);
// Called by a poll right after it looked, with what it saw, what one poll
// costs and until when the answer cannot change other than by an event.
// When the program repeats the same poll with the same answer (it spins),
// lets the time of the polls that would still see that answer pass at once,
// so that its next poll is the one that first can see a change.
void SkipIdlePolls(IdlePoll poll, uintptr_t key, uint32_t answer, uint64_t cost_ns,
                   uint64_t stable_until_ns = UINT64_MAX);

} // namespace platform
