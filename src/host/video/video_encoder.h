// SPDX-License-Identifier: MIT
// The encoder of the video module: a run as a video file with its sound,
// through FFmpeg's libraries: the
// display's frames at their retrace times (each at its own time in
// Matroska, on a constant grid by nearest frame in MP4), the card's sound
// on the same virtual clock at 48 kHz. The file goes through the one output
// writer: a temporary file beside the target until Commit, never onto an
// input, whole or not at all.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/video/encoder.h"

namespace video {

class VideoEncoder final : public Encoder {
public:
    VideoEncoder();
    ~VideoEncoder() override;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool Open(const VideoSettings& settings, std::string* error) override;
    bool IsOpen() const override;
    void AddFrame(const platform::IndexedFrame& frame, uint64_t at_ns) override;
    void RepeatFrame(uint64_t at_ns) override;
    void AddSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) override;
    bool Complete(uint64_t end_ns, std::string* error) override;
    bool Commit(uint64_t end_ns, std::string* error) override;
    void Abandon() override;
    uint64_t frames_encoded() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace video
