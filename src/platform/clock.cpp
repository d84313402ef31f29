// The virtual clock: nanoseconds that pass only inside platform calls, and
// the events that devices and hosts schedule on it.
#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/machine_internal.h"

namespace platform {

uint64_t g_now_ns = 0;
uint64_t g_horizon_ns = 0;

namespace {

// The host hears of the time at most once per millisecond of virtual time,
// often enough for a real-time host to keep pace with the wall clock.
constexpr uint64_t kHostReportNs = 1'000'000;

struct Clock {
    // Events by (due time, id): ids grow, so events due together run in the
    // order they were scheduled.
    std::map<std::pair<uint64_t, EventId>, std::function<void()>> events;
    std::unordered_map<EventId, uint64_t> due_by_id;
    EventId next_id = 1;
    uint64_t next_host_report_ns = 0;
};

Clock g_clock;

} // namespace

void RecomputeHorizon() { g_horizon_ns = std::min(NextEventNs(), g_clock.next_host_report_ns); }

void ResetClock() {
    g_clock.events.clear();
    g_clock.due_by_id.clear();
    g_clock.next_id = 1;
    g_clock.next_host_report_ns = kHostReportNs;
    g_now_ns = 0;
    RecomputeHorizon();
}

uint64_t Now() { return g_now_ns; }

uint64_t NextEventNs() {
    return g_clock.events.empty() ? std::numeric_limits<uint64_t>::max()
                                  : g_clock.events.begin()->first.first;
}

EventId ScheduleAt(uint64_t at_ns, std::function<void()> fn) {
    EventId id = g_clock.next_id++;
    // An event in the past runs at the next point where time passes.
    uint64_t due = std::max(at_ns, g_now_ns);
    g_clock.events.emplace(std::make_pair(due, id), std::move(fn));
    g_clock.due_by_id.emplace(id, due);
    if (due < g_horizon_ns) g_horizon_ns = due;
    return id;
}

EventId ScheduleIn(uint64_t delay_ns, std::function<void()> fn) {
    return ScheduleAt(g_now_ns + delay_ns, std::move(fn));
}

void CancelEvent(EventId id) {
    auto found = g_clock.due_by_id.find(id);
    if (found == g_clock.due_by_id.end()) return;
    g_clock.events.erase(std::make_pair(found->second, id));
    g_clock.due_by_id.erase(found);
    RecomputeHorizon();
}

void AdvanceTo(uint64_t target_ns) {
    // Events run one at a time, each taken off the list before it runs, so an
    // event (or an interrupt handler it sets off) may let time pass itself.
    while (!g_clock.events.empty() && g_clock.events.begin()->first.first <= target_ns) {
        auto first = g_clock.events.begin();
        uint64_t due = first->first.first;
        std::function<void()> fn = std::move(first->second);
        g_clock.due_by_id.erase(first->first.second);
        g_clock.events.erase(first);
        RecomputeHorizon();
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

bool WaitForNextEvent(uint64_t limit_ns) {
    uint64_t next = NextEventNs();
    uint64_t until = std::min(next, limit_ns);
    Spend(until > g_now_ns ? until - g_now_ns : 0);
    return next <= limit_ns;
}

} // namespace platform
