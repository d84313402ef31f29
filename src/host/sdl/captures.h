// SPDX-License-Identifier: MIT
// What the window's Ctrl+F5 and Ctrl+F6 keep: the frame on display as a PNG
// at its native size, and what the sound card plays as a WAV, each in a
// folder of the person's choosing under a name that no file has yet. Every
// step gives a one-line note, which the window shows in its title and on
// stderr.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "common/wav.h"
#include "pc/machine.h"

namespace sdlhost {

class Captures {
public:
    using Clock = std::chrono::steady_clock;

    Captures(std::string screenshot_folder, std::string recording_folder)
        : screenshot_folder_(std::move(screenshot_folder)), recording_folder_(std::move(recording_folder)) {}
    ~Captures() { StopRecording(); }
    Captures(const Captures&) = delete;
    Captures& operator=(const Captures&) = delete;

    // Each returns its note: where the file went, or why there is none.
    // The frame as palette indices, so that it is the file the headless
    // host's --screenshot writes of the same display.
    std::string SaveScreenshot(const platform::IndexedFrame& frame);
    std::string ToggleRecording();
    // Ends a recording that is running (the window closes); "" when none is.
    std::string StopRecording();

    void OnSample(uint8_t sample, uint32_t rate_hz);
    bool recording() const { return wav_.IsOpen(); }
    const std::string& recording_path() const { return recording_path_; }

    // The window's title at `now`: the last note for a few seconds, else
    // what is being recorded, else the plain name.
    std::string Title(Clock::time_point now) const;

private:
    std::string Note(std::string text);

    std::string screenshot_folder_, recording_folder_;
    files::WavWriter wav_;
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
