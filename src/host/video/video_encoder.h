// A run as a video file with its sound, through FFmpeg's libraries: the
// display's frames at their retrace times (each at its own time in
// Matroska, on a constant grid by nearest frame in MP4), the card's sound
// on the same virtual clock at 48 kHz. The file goes through the one output
// writer: a temporary file beside the target until Commit, never onto an
// input, whole or not at all.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/video/video_settings.h"
#include "pc/machine.h"

namespace video {

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Checks the settings, makes the encoders and opens the temporary file;
    // false with *error naming the reason.
    bool Open(const VideoSettings& settings, std::string* error);
    bool IsOpen() const;

    // A retrace at at_ns: a new picture on display, or (Repeat) the one
    // handed in before, unchanged. Before the first picture a repeat is
    // nothing.
    void AddFrame(const platform::IndexedFrame& frame, uint64_t at_ns);
    void RepeatFrame(uint64_t at_ns);
    // One card sample played at at_ns.
    void AddSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns);

    // Ends the video at end_ns: the last frame lasts to it, the sound is
    // filled to it, and the file is finished and flushed to the disk, not
    // yet renamed (outputs that must appear together complete first).
    bool Complete(uint64_t end_ns, std::string* error);
    // Complete (if not yet) and rename over the target.
    bool Commit(uint64_t end_ns, std::string* error);
    void Abandon();

    // Frames encoded so far (a repeated frame of the grid counts each time).
    uint64_t frames_encoded() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace video
