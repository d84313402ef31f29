// SPDX-License-Identifier: MIT
// A video file read back through FFmpeg's decoders, for checking what the
// capture wrote: the streams' shape, chosen frames as RGB and the sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

struct DecodedVideo {
    int width_px = 0, height_px = 0;
    double display_aspect = 0; // width / height as a player shows it
    std::string video_codec;
    std::string pixel_format;
    bool has_audio = false;
    int audio_rate_hz = 0;
    std::string audio_codec;
    double duration_s = 0;       // the container's
    std::vector<double> frame_s; // every video frame's time
    std::vector<float> sound;    // the decoded track, mono
    double sound_start_s = 0;    // time of its first sample
    // The frame on display at each time asked for (the last frame at or
    // before it), in the format asked for, its planes one after another.
    std::vector<std::vector<uint8_t>> frames_at;
};

// False with *error when the file cannot be read. frames_format: RGB24 for
// comparing lossless files, YUV420P for comparing in an H.264 stream's own
// colours (AVPixelFormat values).
bool DecodeVideo(const std::string& path, const std::vector<double>& times_s, int frames_format, DecodedVideo* out,
                 std::string* error);

// The planes of a frame one after another, without padding.
std::vector<uint8_t> PackedPlanes(const void* av_frame);

} // namespace videotest
