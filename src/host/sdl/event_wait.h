// SPDX-License-Identifier: MIT
// Waiting for the wall clock while staying awake to the window: returns at
// once when an event comes (a key, the window closed), else at the deadline.
//
// On X11 the wait is one poll on the display connection with a deadline to
// the nanosecond; the display is read only when it has something to say.
// SDL's own wait (the fallback on other video drivers) pumps the whole event
// machinery and reads the connection about a dozen times per wait, which in
// an idle menu cost more than the emulation itself.
#pragma once
#include <SDL.h>

#include <chrono>
#include <functional>

namespace sdlhost {

class EventWait {
public:
    using Clock = std::chrono::steady_clock;

    // Finds the window's display connection (none off X11: SDL's wait then).
    void Open(SDL_Window* window);
    // A descriptor whose input also ends a wait (a file watcher); -1 for none.
    void WatchAlso(int fd) { extra_fd_ = fd; }

    // Waits until deadline or until events arrive; the events SDL has then
    // (from the display or from other threads) go to handle, in order.
    // Returns before the deadline only when events came.
    void WaitUntil(Clock::time_point deadline, const std::function<void(const SDL_Event&)>& handle);

private:
    // Returns at the deadline, or once SDL has been pumped (events came).
    void WaitOnDisplay(Clock::time_point deadline);
    void WaitWithSdl(Clock::time_point deadline, const std::function<void(const SDL_Event&)>& handle);

    void Pump();

    void* display_ = nullptr; // the X11 Display, when the window is on X11
    int fd_ = -1;
    int extra_fd_ = -1;
    Clock::time_point last_pump_{};
};

} // namespace sdlhost
