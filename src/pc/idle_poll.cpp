// SPDX-License-Identifier: MIT
// Idle polls. A program that waits for a key, a tick, the retrace or a
// variable an interrupt handler sets asks the same question again and again,
// each time one port or memory access later. Until the next event (or the
// next report to the host, or the next change of a timed status bit, or the
// sound card's next interrupt) the answer cannot change, so the polls in
// between would all see what the last one saw: their time passes at once
// (the card's byte fetches on the way each at its own instant) and the next
// poll is the first that can see something new. Every timestamp stays what
// polling one by one gives.
#include "pc/private/idle_poll.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"

namespace platform {

namespace {

// Polls in a row with the same answer before the time of the rest is skipped.
constexpr int kRepeatsBeforeSkip = 2;

struct Streak {
    IdlePoll poll = IdlePoll::kInputStatus;
    uintptr_t key = 0;
    uint32_t answer = 0;
    uint64_t next_look_ns = UINT64_MAX; // when the same poll, repeated at once, looks again
    int repeats = 0;
};

bool g_enabled = true;
Streak g_streak;

} // namespace

void ResetIdlePolls(const Config& config) {
    g_enabled = config.skip_idle_polls;
    g_streak = Streak{};
}

void SkipIdlePolls(IdlePoll poll, uintptr_t key, uint32_t answer, uint64_t cost_ns, uint64_t stable_until_ns) {
    // Only the program's own waits: an interrupt handler's polls are left as they are.
    if (!g_enabled || g_context != Context::kForeground) return;
    // A look at a variable may be bounded by a count of looks (the card
    // detection's 65,536) rather than by time; skipping the time of looks
    // the program still makes would end such a loop far later than polling
    // one by one (58 s instead of 66 ms), so those looks are not skipped.
    if (poll == IdlePoll::kVariable) return;
    const bool repeat =
        g_now_ns == g_streak.next_look_ns && poll == g_streak.poll && key == g_streak.key && answer == g_streak.answer;
    if (!repeat) {
        g_streak = Streak{poll, key, answer, g_now_ns + cost_ns, 0};
        return;
    }
    ++g_streak.repeats;
    uint64_t skipped_ns = 0;
    // An interrupt about to be taken can change the answer at the next poll.
    if (g_streak.repeats >= kRepeatsBeforeSkip && !g_interrupt_ready) {
        uint64_t limit = QuietUntilNs();
        if (stable_until_ns < limit) limit = stable_until_ns;
        const uint64_t endless = EndlessWaitDeadlineNs();
        if (endless < limit) limit = endless;
        if (limit > g_now_ns) {
            // The next look that can see a change: the first at or after limit.
            // (A port access or a look at memory costs 1 µs: a division by a constant then.)
            const uint64_t until_limit_ns = limit - g_now_ns + cost_ns - 1;
            const uint64_t polls = cost_ns == 1000 ? until_limit_ns / 1000 : until_limit_ns / cost_ns;
            // All but the last poll's time; that one passes as usual, through the clock.
            skipped_ns = (polls - 1) * cost_ns;
            if (skipped_ns > 0) PassQuietTime(g_now_ns + skipped_ns);
        }
    }
    g_streak.next_look_ns = g_now_ns + cost_ns;
}

} // namespace platform
