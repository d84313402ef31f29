// SPDX-License-Identifier: MIT
// The display's timing and input status register 1 (3DAh): 80 x 25 text
// runs 720 x 400 at 70 Hz (28.322 MHz, 900 dots by 449 lines), mode 101h
// 640 x 480 at 60 Hz (25.175 MHz, 800 dots by 525 lines). At the start of
// each vertical retrace the display takes its registers for the next frame.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "pc/device.h"
#include "pc/private/clock.h"
#include "pc/private/devices.h"
#include "pc/private/idle_poll.h"
#include "pc/private/machine_state.h"
#include "pc/private/video.h"

namespace platform {

namespace {

constexpr uint16_t kInputStatus1Port = 0x3DA;

struct Timing {
    uint64_t dot_clock_hz;
    uint32_t total_dots;    // per line, blanking included
    uint32_t display_dots;  // visible dots per line
    uint32_t total_lines;   // per frame
    uint32_t display_lines; // visible lines
    uint32_t retrace_start; // first line of the vertical retrace
    uint32_t retrace_lines; // its length
};

// From the standard CRTC values: vertical retrace start 19Ch and end (0Eh)
// for text, 1EAh and end (0Ch) for 640 x 480.
constexpr Timing kText70Hz{28'322'000, 900, 720, 449, 400, 412, 2};
constexpr Timing kVesa60Hz{25'175'000, 800, 640, 525, 480, 490, 2};

// A stretch of time over which input status 1 gives one answer: a poll
// inside it needs no arithmetic, and an idle poll may skip to its end.
struct StatusSpan {
    uint64_t from_ns = 1; // from > until: none known
    uint64_t until_ns = 0;
    uint8_t status = 0;
};

struct VideoClock {
    const Timing* timing = &kText70Hz;
    uint64_t origin_ns = 0;   // top of frame 0
    uint64_t frame_index = 0; // the frame time now lies in
    uint64_t frame_start_ns = 0;
    uint64_t next_frame_start_ns = 0;
    uint64_t frames_shown = 0; // retraces so far
    EventId retrace_event = 0;
    StatusSpan span;
    size_t segment = 0; // the half-line of the last span found: the next one starts the search
};

VideoClock g_video;

uint64_t FrameStartNs(uint64_t index) {
    unsigned __int128 dots =
        static_cast<unsigned __int128>(index) * g_video.timing->total_dots * g_video.timing->total_lines;
    return g_video.origin_ns + static_cast<uint64_t>(dots * 1'000'000'000u / g_video.timing->dot_clock_hz);
}

uint64_t DotsToNs(uint64_t dots) { return dots * 1'000'000'000u / g_video.timing->dot_clock_hz; }

void CatchUpFrame() {
    while (g_now_ns >= g_video.next_frame_start_ns) {
        ++g_video.frame_index;
        g_video.frame_start_ns = g_video.next_frame_start_ns;
        g_video.next_frame_start_ns = FrameStartNs(g_video.frame_index + 1);
    }
}

// Input status 1 at a dot of the frame.
uint8_t StatusAtDot(const Timing& timing, uint64_t dots) {
    const uint64_t line = dots / timing.total_dots;
    const uint64_t dot = dots % timing.total_dots;
    uint8_t status = 0;
    if (line >= timing.retrace_start && line < timing.retrace_start + timing.retrace_lines) status |= 0x08;
    // Bit 0: the display is not drawing (horizontal or vertical blanking).
    if (line >= timing.display_lines || dot >= timing.display_dots) status |= 0x01;
    return status;
}

// A frame's lines in halves, the drawn part and then the blanking of each,
// worked out once per timing, so that a poll needs no division. start_ns:
// the first nanosecond after the top of the frame at which the dot count
// reaches the half; until_ns: the start of the first later half with
// another answer (UINT64_MAX: the next frame).
struct Segment {
    uint64_t start_ns;
    uint64_t until_ns;
    uint8_t status;
};

std::vector<Segment> FrameSegments(const Timing& timing) {
    std::vector<Segment> segments;
    for (uint64_t line = 0; line < timing.total_lines; ++line) {
        for (const uint64_t first_dot : {line * timing.total_dots, line * timing.total_dots + timing.display_dots}) {
            const uint64_t start_ns = (first_dot * 1'000'000'000u + timing.dot_clock_hz - 1) / timing.dot_clock_hz;
            segments.push_back(Segment{start_ns, UINT64_MAX, StatusAtDot(timing, first_dot)});
        }
    }
    for (size_t i = segments.size() - 1; i-- > 0;) {
        const Segment& next = segments[i + 1];
        segments[i].until_ns = next.status != segments[i].status ? next.start_ns : next.until_ns;
    }
    return segments;
}

const std::vector<Segment>& Segments() {
    static const std::vector<Segment> text = FrameSegments(kText70Hz);
    static const std::vector<Segment> vesa = FrameSegments(kVesa60Hz);
    return g_video.timing == &kText70Hz ? text : vesa;
}

// The span of the answer at the time now: up to the next half-line with
// another answer, or the next frame. The half now is the last one that
// starts at or before it (its dot count has reached that half's first dot).
// Time runs forward: usually it is the next half after the last one found;
// after a longer pause a binary search finds it.
void FindStatusSpan() {
    CatchUpFrame();
    const std::vector<Segment>& segments = Segments();
    const uint64_t since_top_ns = g_now_ns - g_video.frame_start_ns;
    size_t index =
        g_video.segment < segments.size() && segments[g_video.segment].start_ns <= since_top_ns ? g_video.segment : 0;
    if (index + 2 < segments.size() && segments[index + 2].start_ns <= since_top_ns) {
        const auto after =
            std::upper_bound(segments.begin() + static_cast<std::ptrdiff_t>(index) + 2, segments.end(), since_top_ns,
                             [](uint64_t ns, const Segment& segment) { return ns < segment.start_ns; });
        index = static_cast<size_t>(after - segments.begin()) - 1;
    } else if (index + 1 < segments.size() && segments[index + 1].start_ns <= since_top_ns) {
        ++index;
    }
    g_video.segment = index;
    const Segment& segment = segments[index];
    uint64_t until = g_video.next_frame_start_ns;
    if (segment.until_ns != UINT64_MAX && g_video.frame_start_ns + segment.until_ns < until) {
        until = g_video.frame_start_ns + segment.until_ns;
    }
    g_video.span = StatusSpan{g_now_ns, until, segment.status};
}

// The first time after now at which input status 1 gives another answer.
uint64_t NextStatusChangeNs() {
    if (g_now_ns < g_video.span.from_ns || g_now_ns >= g_video.span.until_ns) FindStatusSpan();
    return g_video.span.until_ns;
}

void Retrace();

void ScheduleRetrace(uint64_t frame) {
    uint64_t at = FrameStartNs(frame) +
                  DotsToNs(static_cast<uint64_t>(g_video.timing->retrace_start) * g_video.timing->total_dots);
    g_video.retrace_event = ScheduleAt(at, [frame] {
        g_video.retrace_event = 0;
        Retrace();
        ScheduleRetrace(frame + 1);
    });
}

void Retrace() {
    LatchCrtc();
    // The window's contents belong to the frame as well (for the display
    // only: a bank switch stores the window all the same).
    if (GraphicsMode() && DisplayWanted()) StoreWindow();
    ++g_video.frames_shown;
    TakeDisplaySnapshot();
    if (g_host) g_host->OnRetrace();
}

} // namespace

void StartVideoTiming(VideoTiming timing) {
    if (g_video.retrace_event) CancelEvent(g_video.retrace_event);
    g_video.timing = timing == VideoTiming::kText70Hz ? &kText70Hz : &kVesa60Hz;
    g_video.origin_ns = g_now_ns;
    g_video.frame_index = 0;
    g_video.frame_start_ns = g_now_ns;
    g_video.next_frame_start_ns = FrameStartNs(1);
    g_video.span = StatusSpan{};
    g_video.segment = 0;
    ScheduleRetrace(0);
}

uint8_t InputStatus1() {
    if (g_now_ns < g_video.span.from_ns || g_now_ns >= g_video.span.until_ns) FindStatusSpan();
    return g_video.span.status;
}

uint64_t FrameCount() { return g_video.frames_shown; }

void ResetVgaTiming(const Config&) {
    g_video = VideoClock{};
    StartVideoTiming(VideoTiming::kText70Hz);
    RegisterPorts(
        kInputStatus1Port, 1,
        [](uint16_t) -> uint8_t {
            ResetAttributeFlipFlop();
            const uint8_t status = InputStatus1();
            SkipIdlePolls(IdlePoll::kInputStatus, kInputStatus1Port, status, kPortAccessNs, NextStatusChangeNs());
            return status;
        },
        [](uint16_t, uint8_t) {}); // feature control: nothing on this card
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList VgaTimingFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kInputStatus1Port, 1, "VGA input status"},
    };
    return kPorts;
}

} // namespace platform
