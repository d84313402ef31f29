// SPDX-License-Identifier: MIT
// The virtual clock: nanoseconds that pass only inside platform calls, and
// the events that devices and hosts schedule on it.
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pc/device.h"
#include "pc/private/clock.h"
#include "pc/private/machine_state.h"

namespace platform {

uint64_t g_now_ns = 0;
uint64_t g_horizon_ns = 0;

namespace {

// The host hears of the time at most once per millisecond of virtual time,
// often enough for a real-time host to keep pace with the wall clock.
constexpr uint64_t kHostReportNs = 1'000'000;

// An event id holds the event's serial number (which orders events due
// together by the time they were scheduled) and the slot of its callback:
// 24 bits of slot, room for 16,777,214 pending events (the last slot is the
// stream's), and 40 bits of serial, 10^12 events in one run. A key script
// is held to far fewer events than the slots (its parser's bound), so the
// run's own stop and its screenshots always find a slot.
constexpr int kSlotBits = 24;
constexpr EventId kSlotMask = (EventId{1} << kSlotBits) - 1;

struct Entry {
    uint64_t due_ns;
    EventId id;
    // The heap's top is the earliest: due first, then the lower serial.
    bool operator>(const Entry& other) const { return due_ns != other.due_ns ? due_ns > other.due_ns : id > other.id; }
};

struct Slot {
    EventId id = 0; // 0: free
    std::function<void()> fn;
};

// A binary heap of (due, id) and a pool of callback slots: in steady state
// neither allocates (a slot's callback is moved, not copied, and the small
// callbacks the devices schedule fit inside std::function). A cancelled
// event leaves its heap entry behind, recognised by its slot having moved
// on, and dropped when it comes to the top.
struct Stream {
    Entry key{std::numeric_limits<uint64_t>::max(), 0}; // due UINT64_MAX: none pending
    StreamFn fn = nullptr;
    uint64_t quiet_until_ns = 0;
};

struct Clock {
    Stream stream;
    std::vector<Entry> heap;
    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;
    EventId next_serial = 1;
    uint64_t next_host_report_ns = 0;
};

Clock g_clock;

bool Live(const Entry& entry) { return g_clock.slots[entry.id & kSlotMask].id == entry.id; }

void PopTop() {
    std::pop_heap(g_clock.heap.begin(), g_clock.heap.end(), std::greater<>());
    g_clock.heap.pop_back();
}

// Drops the cancelled entries at the top, so that the top is a live event.
void DropCancelledTop() {
    while (!g_clock.heap.empty() && !Live(g_clock.heap.front())) PopTop();
}

void FreeSlot(uint32_t slot) {
    g_clock.slots[slot].id = 0;
    g_clock.slots[slot].fn = nullptr;
    g_clock.free_slots.push_back(slot);
}

// True when the stream's instant comes before the queue's first event.
bool StreamFirst() { return g_clock.stream.fn && (g_clock.heap.empty() || g_clock.heap.front() > g_clock.stream.key); }

EventId NextId(uint32_t slot) { return g_clock.next_serial++ << kSlotBits | slot; }

// How far the stream may run its instants in one go when time passes up to
// target_ns: not to the queue's first event (an instant due together with
// it was scheduled after it, so it comes second), nor past the quiet ones.
uint64_t StreamBound(uint64_t target_ns) {
    uint64_t bound = target_ns == std::numeric_limits<uint64_t>::max() ? target_ns : target_ns + 1;
    if (!g_clock.heap.empty()) bound = std::min(bound, g_clock.heap.front().due_ns);
    return std::min(bound, g_clock.stream.quiet_until_ns);
}

// Takes the stream's pending instant off and runs it (and the quiet ones
// after it that fn takes in its loop, up to target_ns).
void RunStream(uint64_t target_ns) {
    const uint64_t bound = StreamBound(target_ns);
    StreamFn fn = g_clock.stream.fn;
    if (g_clock.stream.key.due_ns > g_now_ns) g_now_ns = g_clock.stream.key.due_ns;
    g_clock.stream = Stream{};
    fn(bound);
}

} // namespace

void RecomputeHorizon() { g_horizon_ns = std::min(NextEventNs(), g_clock.next_host_report_ns); }

void ScheduleStreamAt(uint64_t at_ns, StreamFn fn, uint64_t quiet_until_ns) {
    // A serial like any event's (in the slot no event uses), so that the
    // order among events due together is the order of scheduling.
    g_clock.stream.key = Entry{std::max(at_ns, g_now_ns), NextId(static_cast<uint32_t>(kSlotMask))};
    g_clock.stream.fn = fn;
    g_clock.stream.quiet_until_ns = std::max(quiet_until_ns, g_clock.stream.key.due_ns);
    if (g_clock.stream.key.due_ns < g_horizon_ns) g_horizon_ns = g_clock.stream.key.due_ns;
}

void CancelStream() {
    if (!g_clock.stream.fn) return;
    g_clock.stream = Stream{};
    RecomputeHorizon();
}

void ResetClock() {
    g_clock.stream = Stream{};
    g_clock.heap.clear();
    g_clock.slots.clear();
    g_clock.free_slots.clear();
    g_clock.heap.reserve(64);
    g_clock.slots.reserve(64);
    g_clock.free_slots.reserve(64);
    g_clock.next_serial = 1;
    g_clock.next_host_report_ns = kHostReportNs;
    g_now_ns = 0;
    RecomputeHorizon();
}

uint64_t Now() { return g_now_ns; }

uint64_t NextEventNs() {
    const uint64_t queued = g_clock.heap.empty() ? std::numeric_limits<uint64_t>::max() : g_clock.heap.front().due_ns;
    return std::min(queued, g_clock.stream.fn ? g_clock.stream.key.due_ns : std::numeric_limits<uint64_t>::max());
}

EventId ScheduleAt(uint64_t at_ns, std::function<void()> fn) {
    uint32_t slot;
    if (!g_clock.free_slots.empty()) {
        slot = g_clock.free_slots.back();
        g_clock.free_slots.pop_back();
    } else {
        slot = static_cast<uint32_t>(g_clock.slots.size());
        // A slot past the mask would spill into the serial and lose the
        // event without a word; nothing the machine runs comes near it.
        if (slot >= kSlotMask) throw std::length_error("more than 16,777,214 events pending on the clock");
        g_clock.slots.emplace_back();
    }
    const EventId id = NextId(slot);
    g_clock.slots[slot].id = id;
    g_clock.slots[slot].fn = std::move(fn);
    // An event in the past runs at the next point where time passes.
    const uint64_t due = std::max(at_ns, g_now_ns);
    g_clock.heap.push_back(Entry{due, id});
    std::push_heap(g_clock.heap.begin(), g_clock.heap.end(), std::greater<>());
    if (due < g_horizon_ns) g_horizon_ns = due;
    return id;
}

EventId ScheduleIn(uint64_t delay_ns, std::function<void()> fn) {
    return ScheduleAt(g_now_ns + delay_ns, std::move(fn));
}

void CancelEvent(EventId id) {
    const EventId slot = id & kSlotMask;
    if (id == 0 || slot >= g_clock.slots.size() || g_clock.slots[slot].id != id) return;
    FreeSlot(static_cast<uint32_t>(slot));
    DropCancelledTop();
    RecomputeHorizon();
}

void AdvanceTo(uint64_t target_ns) {
    // Events run one at a time, each taken off the list before it runs, so an
    // event (or an interrupt handler it sets off) may let time pass itself.
    for (;;) {
        if (StreamFirst()) {
            // The stream's instants, one after another while none of the
            // queue comes between.
            if (g_clock.stream.key.due_ns > target_ns) break;
            // The horizon stays at or below the time now (this instant's),
            // which keeps every Spend of fn on the careful path; the next
            // instant fn schedules, or the end below, sets it again.
            RunStream(target_ns);
            if (g_interrupt_ready) DeliverInterrupts();
            continue;
        }
        if (g_clock.heap.empty() || g_clock.heap.front().due_ns > target_ns) break;
        const Entry first = g_clock.heap.front();
        PopTop();
        const auto slot = static_cast<uint32_t>(first.id & kSlotMask);
        std::function<void()> fn = std::move(g_clock.slots[slot].fn);
        FreeSlot(slot);
        DropCancelledTop();
        RecomputeHorizon();
        const uint64_t due = first.due_ns;
        if (due > g_now_ns) g_now_ns = due;
        fn();
        if (g_interrupt_ready) DeliverInterrupts();
    }
    // A handler that ran meanwhile may have taken the time past the target.
    if (target_ns > g_now_ns) g_now_ns = target_ns;
    if (g_now_ns >= g_clock.next_host_report_ns) {
        g_clock.next_host_report_ns = g_now_ns + kHostReportNs;
        RecomputeHorizon();
        if (g_host) g_host->OnTime(g_now_ns);
    }
    RecomputeHorizon();
}

uint64_t QuietUntilNs() {
    uint64_t until = std::min(g_clock.heap.empty() ? std::numeric_limits<uint64_t>::max() : g_clock.heap.front().due_ns,
                              g_clock.next_host_report_ns);
    if (g_clock.stream.fn) until = std::min(until, g_clock.stream.quiet_until_ns);
    return until;
}

void PassQuietTime(uint64_t target_ns) {
    // The stream's instants on the way, each at its own time, in one loop.
    while (g_clock.stream.fn && g_clock.stream.key.due_ns <= target_ns) RunStream(target_ns);
    g_now_ns = target_ns;
    RecomputeHorizon();
}

bool WaitForNextEvent(uint64_t limit_ns) {
    uint64_t next = NextEventNs();
    uint64_t until = std::min(next, limit_ns);
    Spend(until > g_now_ns ? until - g_now_ns : 0);
    return next <= limit_ns;
}

} // namespace platform
