// SPDX-License-Identifier: MIT
// A video recording beside a run in real time (the window's Ctrl+F7):
// the emulation hands frames and samples to a queue and goes on, and a
// thread of the recorder's own encodes them, so that the reader never waits
// for the encoder. When the encoder falls behind, changed frames are left
// out (at most a queue's worth waits), counted, and the next retrace brings
// the picture up to date; sound is never left out.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <memory>

#include "host/video/encoder.h"

namespace video {

class VideoRecorder {
public:
    VideoRecorder() = default;
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Opens the file and starts the encoding thread; false with the reason.
    bool Start(const VideoSettings& settings, std::string* error);
    bool recording() const { return running_; }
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
    struct Sample {
        uint64_t at_ns;
        uint32_t rate_hz;
        uint8_t value;
    };
    struct Item {
        enum Kind { kFrame, kRepeat, kEnd } kind;
        uint64_t at_ns = 0;
        platform::IndexedFrame frame;
        std::vector<Sample> sound; // played before at_ns
    };
    static constexpr size_t kMostFramesWaiting = 24;

    void Push(Item item);
    void Encode();

    std::unique_ptr<Encoder> encoder_;
    std::string path_;
    bool running_ = false;
    bool owe_frame_ = false;
    uint64_t start_ns_ = 0;
    uint64_t left_out_ = 0;
    std::vector<Sample> sound_; // since the last item

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    size_t frames_waiting_ = 0;
    std::thread thread_;
};

} // namespace video
