// SPDX-License-Identifier: MIT
// The window host: runs the emulated PC in step with the wall clock, shows
// its display in a window, plays its sound card through the audio device
// and turns key events into the PC keyboard's codes.
#pragma once
#include <string>
#include <vector>

#include "host/sdl/renderer_choice.h"
#include "pc/machine.h"
#include "pc/memory_files.h"

namespace sdlhost {

// One key event of a visit, at its virtual time.
struct WindowKey {
    uint64_t at_ns = 0;
    bool press = true;
    uint8_t make_code = 0; // set 1
    bool extended = false; // sent with the E0h prefix
};

// An issue the window reads from its sources and shows again, at the same
// place, whenever one of its files changes.
class LiveIssue {
public:
    virtual ~LiveIssue() = default;
    // Readable when a file may have changed (polled beside the window's events).
    virtual int WatchFd() const = 0;
    // True when one of the issue's files changed since the last call.
    virtual bool TakeChanges() = 0;
    // Packs the issue again: true with the new NUBRO.EXE in *files; else
    // false and the packer's messages, a line each, in *error.
    virtual bool Repack(platform::MemoryFiles* files, std::string* error) = 0;
};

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
    // Keys the visit starts with (the path of --open) and the virtual time
    // until which the clock runs at full speed, nothing shown or played.
    std::vector<WindowKey> start_keys;
    uint64_t fast_until_ns = 0;
    // With --source: the issue to pack again on a change, and the memory
    // files (config.memory_files) that hold its NUBRO.EXE.
    LiveIssue* live = nullptr;
    platform::MemoryFiles* live_files = nullptr;
    // When set, the keys of the visit so far are written here as a key
    // script at each new issue and at the end (for checking the window).
    std::string key_log_path;
};

// Boots the machine with `config`, runs `entry` on it and returns its exit
// code; 1 when no window can be opened (after one line on stderr).
int RunWindow(const WindowSettings& settings, const platform::Config& config, void (*entry)(),
              platform::Host* trace_sink = nullptr);

} // namespace sdlhost
