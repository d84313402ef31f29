#include "host/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <thread>

namespace sdlhost {

void EventWait::Open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        display_ = info.info.x11.display;
        fd_ = ConnectionNumber(static_cast<Display*>(display_));
    }
}

void EventWait::Pump() {
    SDL_PumpEvents();
    last_pump_ = Clock::now();
}

void EventWait::WaitUntil(Clock::time_point deadline, const std::function<void(const SDL_Event&)>& handle) {
    if (!display_) return WaitWithSdl(deadline, handle);
    WaitOnDisplay(deadline);
    // What SDL holds: from the display, or pushed by another thread.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

// Not on X11: SDL's wait for whole milliseconds, a sleep for the rest.
void EventWait::WaitWithSdl(Clock::time_point deadline, const std::function<void(const SDL_Event&)>& handle) {
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline) break;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (wait.count() < 1) {
            std::this_thread::sleep_until(deadline);
            break;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count()))) {
            handle(event);
            break;
        }
    }
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

void EventWait::WaitOnDisplay(Clock::time_point deadline) {
    auto* display = static_cast<Display*>(display_);
    // SDL turns SIGINT and SIGTERM into a quit event when pumped; the signal
    // may have gone to another thread and left this wait alone, so SDL is
    // pumped this often whatever the display says.
    constexpr auto kPumpInterval = std::chrono::milliseconds(100);
    if (Clock::now() - last_pump_ >= kPumpInterval) {
        Pump();
        return;
    }
    // Sends what SDL left in the output buffer and takes in what the server
    // already sent (which another call may have read for us).
    if (XEventsQueued(display, QueuedAfterFlush) > 0) {
        Pump();
        return;
    }
    const auto now = Clock::now();
    if (now >= deadline) return;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
    const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    pollfd fds[2] = {{fd_, POLLIN, 0}, {extra_fd_, POLLIN, 0}};
    if (ppoll(fds, extra_fd_ >= 0 ? 2 : 1, &timeout, nullptr) == 0) return;
    // Only the other descriptor: its owner reads it, SDL has nothing new.
    if (fds[0].revents == 0) return;
    // A signal, new events, or the connection gone (SDL says so with its
    // own events).
    Pump();
}

} // namespace sdlhost
