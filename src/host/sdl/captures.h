// SPDX-License-Identifier: MIT
// What the window's Ctrl+F5, Ctrl+F6 and Ctrl+F7 keep: the frame on
// display as a PNG at its native size, what the sound card plays as a WAV,
// and both together as a video (Matroska, lossless), each in a folder of the
// person's choosing under a name that no file has yet. Every step gives a
// one-line note, which the window shows in its title and on stderr.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "common/wav.h"
#include "host/video/video_recorder.h"
#include "pc/machine.h"

namespace sdlhost {

class Captures {
public:
    using Clock = std::chrono::steady_clock;

    Captures(std::string screenshot_folder, std::string recording_folder)
        : screenshot_folder_(std::move(screenshot_folder)), recording_folder_(std::move(recording_folder)) {}
    ~Captures() {
        StopRecording();
        StopVideo(0);
    }
    Captures(const Captures&) = delete;
    Captures& operator=(const Captures&) = delete;

    // Each returns its note: where the file went, or why there is none.
    // The frame as palette indices, so that it is the file the headless
    // host's --screenshot writes of the same display.
    std::string SaveScreenshot(const platform::IndexedFrame& frame);
    std::string ToggleRecording();
    // Ends a recording that is running (the window closes); "" when none is.
    std::string StopRecording();

    // A video of the picture and the sound, in the recordings folder; its
    // times are the machine's (at_ns: now).
    std::string ToggleVideo(uint64_t now_ns);
    std::string StopVideo(uint64_t now_ns);
    bool recording_video() const { return video_.recording(); }
    // A retrace while a video is recorded; changed: the display differs from
    // the last retrace's.
    void OnVideoRetrace(bool changed, uint64_t now_ns);

    void OnSample(uint8_t sample, uint32_t rate_hz, uint64_t now_ns);
    bool recording() const { return wav_.IsOpen(); }
    const std::string& recording_path() const { return recording_path_; }

    // The window's title at `now`: the last note for a few seconds, else
    // what is being recorded, else the plain name.
    std::string Title(Clock::time_point now) const;

private:
    std::string Note(std::string text);

    std::string screenshot_folder_, recording_folder_;
    files::WavWriter wav_;
    video::VideoRecorder video_;
    std::string recording_path_;
    uint32_t rate_hz_ = 0;      // of the samples being recorded; 0 before the first
    uint32_t last_rate_hz_ = 0; // the card's rate when last heard
    std::string note_;
    Clock::time_point note_until_{};
};

// folder/nubro-STAMP.EXT, or with -2, -3, ... before the extension, the
// first such name that is not taken.
std::string FreshName(const std::string& folder, const std::string& stamp, const char* extension);

// The local time as 20261231-094512.
std::string TimeStamp();

} // namespace sdlhost
