// The display's timing and input status register 1 (3DAh): 80 x 25 text
// runs 720 x 400 at 70 Hz (28.322 MHz, 900 dots by 449 lines), mode 101h
// 640 x 480 at 60 Hz (25.175 MHz, 800 dots by 525 lines). At the start of
// each vertical retrace the display takes its registers for the next frame.
#include "platform/machine_internal.h"
#include "platform/video_internal.h"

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

struct VideoClock {
    const Timing* timing = &kText70Hz;
    uint64_t origin_ns = 0;   // top of frame 0
    uint64_t frame_index = 0; // the frame time now lies in
    uint64_t frame_start_ns = 0;
    uint64_t next_frame_start_ns = 0;
    uint64_t frames_shown = 0; // retraces so far
    EventId retrace_event = 0;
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
    // The window's contents belong to the frame as well.
    if (GraphicsMode()) StoreWindow();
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
    ScheduleRetrace(0);
}

uint8_t InputStatus1() {
    CatchUpFrame();
    const Timing& timing = *g_video.timing;
    uint64_t dots = (g_now_ns - g_video.frame_start_ns) * timing.dot_clock_hz / 1'000'000'000u;
    uint64_t line = dots / timing.total_dots;
    uint64_t dot = dots % timing.total_dots;
    uint8_t status = 0;
    if (line >= timing.retrace_start && line < timing.retrace_start + timing.retrace_lines) status |= 0x08;
    // Bit 0: the display is not drawing (horizontal or vertical blanking).
    if (line >= timing.display_lines || dot >= timing.display_dots) status |= 0x01;
    return status;
}

// The first time after now at which InputStatus1 can give another value:
// the next edge of the drawn part of a line, or the next frame.
uint64_t NextInputStatusChangeNs() {
    const Timing& timing = *g_video.timing;
    const uint64_t dots = (g_now_ns - g_video.frame_start_ns) * timing.dot_clock_hz / 1'000'000'000u;
    const uint64_t line_start = dots / timing.total_dots * timing.total_dots;
    const uint64_t edge =
        dots - line_start < timing.display_dots ? line_start + timing.display_dots : line_start + timing.total_dots;
    // The first nanosecond at which the dot count reaches the edge.
    const uint64_t at =
        g_video.frame_start_ns + (edge * 1'000'000'000u + timing.dot_clock_hz - 1) / timing.dot_clock_hz;
    return at < g_video.next_frame_start_ns ? at : g_video.next_frame_start_ns;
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
            SkipIdlePolls(IdlePoll::kInputStatus, kInputStatus1Port, status, kPortAccessNs, NextInputStatusChangeNs());
            return status;
        },
        [](uint16_t, uint8_t) {}); // feature control: nothing on this card
}

} // namespace platform
