// SPDX-License-Identifier: MIT
// A video recording beside a run in real time (the window's Ctrl+F7): the
// encoder runs on its own thread (EncoderThread), so that the reader never
// waits for it. When the encoder falls behind, changed frames are left out
// (at most a queue's worth waits), counted, and the next retrace brings the
// picture up to date; sound is never left out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/video/encoder_thread.h"

namespace video {

class VideoRecorder {
public:
    VideoRecorder() = default;
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Opens the file and starts the encoding thread; false with the reason.
    bool Start(const VideoSettings& settings, std::string* error);
    bool recording() const { return encoder_ != nullptr; }
    const std::string& path() const { return path_; }

    // ---- Emulation thread ----
    // Whether the retrace at hand needs its frame (OnFrame): it changed, or
    // a changed frame was left out before. Otherwise OnRepeat.
    bool WantsFrame(bool changed) const { return changed || owe_frame_; }
    void OnFrame(const platform::IndexedFrame& frame, uint64_t at_ns);
    void OnRepeat(uint64_t at_ns);
    void OnSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns);

    struct Outcome {
        bool written = false;
        std::string error;     // why not
        uint64_t frames = 0;   // encoded
        uint64_t left_out = 0; // changed frames the encoder had no time for
        double seconds = 0;    // of virtual time
    };
    // Ends the video at end_ns, waits for the encoder and commits the file.
    Outcome Stop(uint64_t end_ns);

private:
    std::unique_ptr<EncoderThread> encoder_;
    std::string path_;
    bool owe_frame_ = false;
    uint64_t start_ns_ = 0;
    uint64_t left_out_ = 0;
};

} // namespace video
