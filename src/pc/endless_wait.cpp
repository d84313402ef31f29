// SPDX-License-Identifier: MIT
// Waits that can never end. A program that polls the tick count, a
// variable only an interrupt handler changes, or the BIOS keystroke queue
// while the interrupt that would change it cannot come (interrupts
// disabled, its line masked or held off by a line in service) spins for
// ever on a real PC. Nothing but the program itself can lift that state,
// so once such a poll has gone on unchanged for a second of virtual time and
// a hundred thousand polls, the run stops with a message that names the
// wait, the flag and the masks. The count keeps a loop bounded by a count of
// polls (the card detection's 65,536 looks) from being taken for endless
// when the idle-poll skip lets its time pass faster than one by one.
#include <cstdio>

#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/interrupts.h"
#include "platform/diagnostics.h"

namespace platform {

namespace {

constexpr uint64_t kEndlessAfterNs = 1'000'000'000;
constexpr uint32_t kEndlessAfterPolls = 100'000;

struct Watch {
    bool active = false;
    Poll poll = Poll::kTickCount;
    uint32_t value = 0;
    uint64_t since_ns = 0;
    uint32_t polls = 0;
};

Watch g_watch;

bool AnyLineCanBeServed() {
    for (int line = 0; line < 16; ++line) {
        if (line != 2 && PicLineCanBeServed(line)) return true;
    }
    return false;
}

bool Blocked(Poll poll) {
    switch (poll) {
    case Poll::kTickCount: return !g_interrupt_flag || !PicLineCanBeServed(0);
    case Poll::kInterruptVariable: return !g_interrupt_flag || !AnyLineCanBeServed();
    case Poll::kKeystroke: return !PicLineCanBeServed(1); // the BIOS waits with interrupts enabled
    }
    return false;
}

const char* WaitName(Poll poll) {
    switch (poll) {
    case Poll::kTickCount:
        return "polls the BIOS tick count at 0040:006C, which only the timer interrupt (line 0) changes";
    case Poll::kInterruptVariable: return "polls a variable that only one of its interrupt handlers changes";
    case Poll::kKeystroke:
        return "waits in INT 16h function 00h for a keystroke, which only the keyboard interrupt (line 1) brings";
    }
    return "";
}

[[noreturn]] void StopEndlessWait(Poll poll) {
    const PicState pic = CurrentPicState();
    char text[400];
    std::snprintf(text, sizeof text,
                  "the program waits for ever: it %s, with interrupts %s (IF=%d), the interrupt masks at "
                  "%02Xh (port 21h) and %02Xh (port A1h) and lines %02Xh/%02Xh in service; "
                  "nothing pending can end the wait, so the run stops",
                  WaitName(poll), g_interrupt_flag ? "enabled" : "disabled", g_interrupt_flag ? 1 : 0, pic.first_mask,
                  pic.second_mask, pic.first_in_service, pic.second_in_service);
    g_watch = Watch{};
    if (g_strict) throw ContractBreach(text);
    HostWarning(text);
    throw Stop{kStopEndlessWait};
}

} // namespace

void ResetEndlessWait() { g_watch = Watch{}; }

uint64_t EndlessWaitDeadlineNs() { return g_watch.active ? g_watch.since_ns + kEndlessAfterNs : UINT64_MAX; }

void WatchPoll(Poll poll, uint32_t value) {
    if (!Blocked(poll)) {
        g_watch.active = false;
        return;
    }
    if (!g_watch.active || g_watch.poll != poll || g_watch.value != value) {
        g_watch = Watch{true, poll, value, g_now_ns, 1};
        return;
    }
    // The BIOS's own wait for a keystroke has no bound of the program's: time alone.
    const bool enough_polls = ++g_watch.polls >= kEndlessAfterPolls || poll == Poll::kKeystroke;
    if (enough_polls && g_now_ns - g_watch.since_ns >= kEndlessAfterNs) StopEndlessWait(poll);
}

} // namespace platform
