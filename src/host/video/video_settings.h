// SPDX-License-Identifier: MIT
// What a video capture is asked to be: its file, container, codecs, size,
// frame grid and quality, as the command line and the window give them.
#pragma once
#include <cstdint>
#include <string>

namespace video {

enum class Container { kMatroska, kMp4 };
enum class VideoCodec { kDefault, kFfv1, kH264, kH264Lossless };
enum class AudioTrack { kCardSound, kNone };

struct VideoSettings {
    std::string path;
    VideoCodec codec = VideoCodec::kDefault; // the container's own choice
    int width_px = 1440;
    int height_px = 1080;
    // Frames per second of a constant grid (.mp4); 0: each frame at its own
    // retrace time (Matroska's variable rate).
    int grid_fps = 0;
    // H.264's constant rate factor: 0 best, 51 worst.
    int quality_crf = 18;
    AudioTrack audio = AudioTrack::kCardSound;
};

inline constexpr int kDefaultMp4Fps = 60;

// The container a file name asks for (.mkv or .mp4, any case); false for
// any other name.
bool ContainerOf(const std::string& path, Container* container);

// "ffv1", "h264", "h264-lossless"; false for anything else.
bool ParseVideoCodec(const std::string& text, VideoCodec* codec);
// The codec a container gets when none is named: lossless H.264 in
// Matroska, H.264 at the quality setting in MP4.
VideoCodec EffectiveCodec(Container container, VideoCodec codec);

// "WIDTHxHEIGHT" with even sides from 16 to 7680 x 4320.
bool ParseVideoSize(const std::string& text, int* width_px, int* height_px);

// Empty when settings can be written, else the reason: an unknown file
// name, a codec the container cannot hold, a frame grid where there is none.
std::string CheckVideoSettings(const VideoSettings& settings);

} // namespace video
