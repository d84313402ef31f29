// SPDX-License-Identifier: MIT
// The BIOS timer interrupt (INT 08h on line 0) and the tick count at
// 0040:006C; INT 1Ch, the hook it calls on every tick.
#include "pc/private/address_space.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/idle_poll.h"
#include "pc/private/interrupts.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform {

namespace {

constexpr uint32_t kTimerInterruptAddress = 0xF000FEA5;
constexpr uint16_t kMidnightFlagOffset = 0x0070;
constexpr uint16_t kMotorCountOffset = 0x0040;

void TimerInterrupt() {
    uint32_t count_address = PhysicalAddress(kBiosDataSegment, kTickCountOffset);
    uint32_t count = ReadDword(count_address) + 1;
    // At 24 hours the count starts again from 0 and the BIOS notes that a
    // midnight passed; DOS reads and clears the note.
    if (count >= kTicksPerDay) {
        count = 0;
        BiosByte(kMidnightFlagOffset) = 1;
    }
    WriteDword(count_address, count);
    uint8_t& motor = BiosByte(kMotorCountOffset);
    if (motor) --motor;
    CheckTickVector();
    CallInterrupt(0x1C);
    PortOut(0x20, 0x20);
}

} // namespace

void ResetBiosTimer(const Config& config) {
    WriteDword(PhysicalAddress(kBiosDataSegment, kTickCountOffset), config.start_ticks);
    RegisterBiosRoutine(kTimerInterruptAddress, TimerInterrupt);
    WriteDword(0x08 * 4, kTimerInterruptAddress);
}

} // namespace platform

uint32_t BiosTickCount() {
    // One 32-bit read at 0040:006C; the timer interrupt comes before or after it.
    platform::CheckService("the BIOS tick count");
    platform::Spend(platform::kMemoryLookNs);
    const uint32_t count = platform::ReadDword(PhysicalAddress(kBiosDataSegment, kTickCountOffset));
    platform::WatchPoll(platform::Poll::kTickCount, count);
    platform::SkipIdlePolls(platform::IdlePoll::kTickCount, 0, count, platform::kMemoryLookNs);
    return count;
}
