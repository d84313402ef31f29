// SPDX-License-Identifier: MIT
// What the hosts ask of a video encoder. The encoder itself, with FFmpeg's
// libraries behind it, is a module of its own (libnubro-video.so) that the
// reader loads the first time a video is asked for: a hundred shared
// libraries that a reader who never records would load at every start,
// doubling its memory and its time to the first frame, stay out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/video/video_settings.h"
#include "pc/machine.h"

namespace video {

class Encoder {
public:
    virtual ~Encoder() = default;

    // Checks the settings, makes the encoders and opens the temporary file;
    // false with *error naming the reason.
    virtual bool Open(const VideoSettings& settings, std::string* error) = 0;
    virtual bool IsOpen() const = 0;

    // A retrace at at_ns: a new picture on display, or (Repeat) the one
    // handed in before, unchanged. Before the first picture a repeat is
    // nothing.
    virtual void AddFrame(const platform::IndexedFrame& frame, uint64_t at_ns) = 0;
    virtual void RepeatFrame(uint64_t at_ns) = 0;
    // One card sample played at at_ns.
    virtual void AddSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) = 0;

    // Ends the video at end_ns: the last frame lasts to it, the sound is
    // filled to it, and the file is finished and flushed to the disk, not
    // yet renamed (outputs that must appear together complete first).
    virtual bool Complete(uint64_t end_ns, std::string* error) = 0;
    // Complete (if not yet) and rename over the target.
    virtual bool Commit(uint64_t end_ns, std::string* error) = 0;
    virtual void Abandon() = 0;

    // Frames encoded so far (a repeated frame of the grid counts each time).
    virtual uint64_t frames_encoded() const = 0;
};

// A new encoder from the module (beside the executable, or in
// ../lib/nubro/modules/ from it, as installed); nullptr with *error saying why not.
std::unique_ptr<Encoder> MakeEncoder(std::string* error);

// Programs that link the encoder in (the tests) hand its maker here, and
// no module is loaded.
using EncoderMaker = Encoder* (*)();
void UseLinkedEncoder(EncoderMaker maker);

// The module's one entry, and the version of this interface it was built
// for: a module of another build is refused.
inline constexpr int kEncoderInterfaceVersion = 1;
extern "C" {
using ModuleVersion = int (*)();
using ModuleMaker = Encoder* (*)();
}

} // namespace video
