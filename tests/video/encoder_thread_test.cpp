// SPDX-License-Identifier: MIT
// The encoder's thread: what the run hands it reaches the encoder whole and
// in order however slow the encoder is, an abandoned video stops at once,
// and the window's recorder leaves frames out (and counts them) rather than
// wait for an encoder that has fallen behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/video/encoder_thread.h"
#include "host/video/video_recorder.h"

namespace {

// An encoder that writes down what it is given, and takes its time.
class SlowEncoder final : public video::Encoder {
public:
    struct Log {
        std::mutex mutex;
        std::vector<std::string> events;
        std::atomic<bool> hold{false}; // frames wait while set
        bool completed = false, committed = false, abandoned = false;
    };
    explicit SlowEncoder(Log* log) : log_(log) {}

    bool Open(const video::VideoSettings&, std::string*) override { return open_ = true; }
    bool IsOpen() const override { return open_; }
    void AddFrame(const platform::IndexedFrame& frame, uint64_t at_ns) override {
        while (log_->hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++frames_;
        Note("frame " + std::to_string(frame.indices.at(0)) + " at " + std::to_string(at_ns));
    }
    void RepeatFrame(uint64_t at_ns) override { Note("repeat at " + std::to_string(at_ns)); }
    void AddSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) override {
        Note("sample " + std::to_string(sample) + " " + std::to_string(rate_hz) + " at " + std::to_string(at_ns));
    }
    bool Complete(uint64_t end_ns, std::string*) override {
        Note("complete at " + std::to_string(end_ns));
        std::lock_guard<std::mutex> lock(log_->mutex);
        return log_->completed = true;
    }
    bool Commit(uint64_t end_ns, std::string* error) override {
        if (!log_->completed) Complete(end_ns, error);
        std::lock_guard<std::mutex> lock(log_->mutex);
        return log_->committed = true;
    }
    void Abandon() override {
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->abandoned = true;
    }
    uint64_t frames_encoded() const override { return frames_; }

private:
    void Note(const std::string& text) {
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->events.push_back(text);
    }
    Log* log_;
    bool open_ = false;
    uint64_t frames_ = 0;
};

platform::IndexedFrame FrameShowing(uint8_t index) {
    platform::IndexedFrame frame;
    frame.width_px = 4;
    frame.height_px = 2;
    frame.indices.assign(8, index);
    frame.palette_entries = 256;
    return frame;
}

TEST(EncoderThread, HandsOnEverythingInOrderWhenTheEncoderIsSlow) {
    SlowEncoder::Log log;
    video::EncoderThread thread(std::make_unique<SlowEncoder>(&log));
    std::string error;
    ASSERT_TRUE(thread.Open({}, &error)) << error;
    std::vector<std::string> expected;
    // Four times the queue's length: the run waits for room, and loses nothing.
    const int frames = 4 * static_cast<int>(video::EncoderThread::kMostFramesWaiting);
    for (int i = 0; i < frames; ++i) {
        const uint64_t at = 1000u * static_cast<uint64_t>(i);
        thread.AddSample(static_cast<uint8_t>(i), 22050, at + 1);
        thread.AddSample(static_cast<uint8_t>(i + 1), 22050, at + 2);
        thread.AddFrame(FrameShowing(static_cast<uint8_t>(i)), at + 3);
        thread.RepeatFrame(at + 4);
        EXPECT_LE(thread.frames_waiting(), video::EncoderThread::kMostFramesWaiting);
        for (const std::string& line :
             {"sample " + std::to_string(i % 256) + " 22050 at " + std::to_string(at + 1),
              "sample " + std::to_string((i + 1) % 256) + " 22050 at " + std::to_string(at + 2),
              "frame " + std::to_string(i % 256) + " at " + std::to_string(at + 3),
              "repeat at " + std::to_string(at + 4)}) {
            expected.push_back(line);
        }
    }
    thread.AddSample(7, 22050, 999'999); // after the last frame: before the end
    expected.push_back("sample 7 22050 at 999999");
    expected.push_back("complete at 1000000");
    ASSERT_TRUE(thread.Commit(1'000'000, &error)) << error;
    EXPECT_EQ(log.events, expected);
    EXPECT_TRUE(log.committed);
    EXPECT_EQ(thread.frames_encoded(), static_cast<uint64_t>(frames));
}

TEST(EncoderThread, AbandonStopsWithoutEncodingWhatWaits) {
    SlowEncoder::Log log;
    {
        video::EncoderThread thread(std::make_unique<SlowEncoder>(&log));
        std::string error;
        ASSERT_TRUE(thread.Open({}, &error)) << error;
        log.hold = true;
        for (int i = 0; i < 10; ++i) thread.AddFrame(FrameShowing(1), static_cast<uint64_t>(i));
        // The encoder holds the first frame; the rest wait in the queue.
        std::thread release([&log] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            log.hold = false;
        });
        thread.Abandon();
        release.join();
        EXPECT_FALSE(thread.IsOpen());
    }
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_TRUE(log.abandoned);
    EXPECT_FALSE(log.completed);
    EXPECT_LE(log.events.size(), 1u); // at most the frame it held
}

// The recorder's encoder comes from the linked maker below.
SlowEncoder::Log* recorder_log = nullptr;

TEST(VideoRecorder, LeavesFramesOutWhenTheEncoderFallsBehindAndCatchesUp) {
    SlowEncoder::Log log;
    recorder_log = &log;
    video::UseLinkedEncoder([]() -> video::Encoder* { return new SlowEncoder(recorder_log); });
    video::VideoRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Start({}, &error)) << error;
    log.hold = true; // the encoder falls behind
    const size_t most = video::EncoderThread::kMostFramesWaiting;
    uint64_t at = 1'000;
    for (size_t i = 0; i < most + 6; ++i, at += 1'000) {
        ASSERT_TRUE(recorder.WantsFrame(true));
        recorder.OnFrame(FrameShowing(static_cast<uint8_t>(i)), at);
    }
    // A queue's worth went in (the first of them held by the encoder), and
    // the rest were left out: the recorder owes the picture.
    EXPECT_TRUE(recorder.WantsFrame(false));
    log.hold = false;
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> lock(log.mutex);
        if (log.events.size() >= most + 6) break; // the frames and the left-out ones' repeats
    }
    recorder.OnFrame(FrameShowing(99), at); // the next retrace brings the picture up to date
    EXPECT_FALSE(recorder.WantsFrame(false));
    const video::VideoRecorder::Outcome outcome = recorder.Stop(at + 1'000);
    EXPECT_TRUE(outcome.written) << outcome.error;
    EXPECT_EQ(outcome.left_out, 6u);
    EXPECT_EQ(outcome.frames, most + 1);
    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), "frame 0 at 0"); // times count from the recording's start
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), "frame 99 at " + std::to_string(at - 1'000)),
              log.events.end());
}

} // namespace
