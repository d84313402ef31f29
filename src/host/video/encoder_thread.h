// SPDX-License-Identifier: MIT
// An encoder on a thread of its own: the run hands it frames and samples
// and goes on emulating while the frames before are scaled and encoded.
// At most kMostFramesWaiting frames wait; one more waits for room (the
// headless host never loses a frame), and the window's recorder asks
// frames_waiting() first and leaves a frame out instead. Everything the
// encoder does happens on the thread until Complete, Commit or Abandon,
// which wait for it.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/video/encoder.h"

namespace video {

class EncoderThread final : public Encoder {
public:
    static constexpr size_t kMostFramesWaiting = 24;

    explicit EncoderThread(std::unique_ptr<Encoder> encoder);
    ~EncoderThread() override;
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // Opens the encoder here, then starts the thread.
    bool Open(const VideoSettings& settings, std::string* error) override;
    bool IsOpen() const override { return running_; }

    void AddFrame(const platform::IndexedFrame& frame, uint64_t at_ns) override;
    void RepeatFrame(uint64_t at_ns) override;
    void AddSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) override;

    bool Complete(uint64_t end_ns, std::string* error) override;
    bool Commit(uint64_t end_ns, std::string* error) override;
    void Abandon() override;

    uint64_t frames_encoded() const override;
    size_t frames_waiting() const;

private:
    struct Sample {
        uint64_t at_ns;
        uint32_t rate_hz;
        uint8_t value;
    };
    struct Item {
        enum Kind { kFrame, kRepeat, kEnd } kind = kEnd;
        uint64_t at_ns = 0;
        platform::IndexedFrame frame;
        std::vector<Sample> sound; // played before at_ns
    };

    void Push(Item::Kind kind, uint64_t at_ns, const platform::IndexedFrame* frame);
    void Work();
    void Join();

    std::unique_ptr<Encoder> encoder_;
    bool running_ = false;
    std::vector<Sample> sound_; // since the last item

    mutable std::mutex mutex_;
    std::condition_variable wake_; // the thread: an item came
    std::condition_variable room_; // the run: a frame was taken
    std::deque<Item> queue_;
    std::vector<Item> spare_; // items done with, their frames' memory kept
    size_t frames_waiting_ = 0;
    uint64_t frames_encoded_ = 0;
    bool abandon_ = false;
    std::thread thread_;
};

} // namespace video
