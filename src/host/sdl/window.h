// SPDX-License-Identifier: MIT
// The window host: runs the emulated PC in step with the wall clock, shows
// its display in a window, plays its sound card through the audio device
// and turns key events into the PC keyboard's codes.
#pragma once
#include <string>

#include "host/sdl/renderer_choice.h"
#include "pc/machine.h"

namespace sdlhost {

struct WindowSettings {
    int scale = 0;      // integer scale of the window; 0: the largest that fits the screen
    bool aspect = true; // 4:3 picture; false: square pixels
    RendererChoice renderer = RendererChoice::kAuto;
    bool fullscreen = false;       // start in full screen
    double audio_latency_ms = 40;  // the audio path's queue target
    std::string screenshot_folder; // where Ctrl+F5 saves the frame on display (PNG)
    std::string recording_folder;  // where Ctrl+F6 records the sound card (WAV)
    bool verbose = false;          // detail lines on stderr
    bool sound = true;             // false: no audio device is opened (no card, or "nosb")
    // When set, the window's contents at the first retrace after
    // shot_after_s seconds of wall time go to this PNG file (for checking the
    // window without looking at a screen).
    std::string shot_path;
    double shot_after_s = 0;
};

// Boots the machine with `config`, runs `entry` on it and returns its exit
// code; 1 when no window can be opened (after one line on stderr).
int RunWindow(const WindowSettings& settings, const platform::Config& config, void (*entry)(),
              platform::Host* trace_sink = nullptr);

} // namespace sdlhost
