/*
 * Turns the text of a video request into typed settings and decides whether they fit together. The
 * parsers return false on bad text and leave their output untouched, so a caller's default
 * survives. CheckVideoSettings takes the container from the path, resolves the default codec
 * against it, and returns the first conflict as a message, or an empty string.
 */
#include "host/video/video_settings.h"

#include <cctype>

namespace video {

namespace {

// The tail must be given in lower case, since only the text is folded. "a/.mkv" fails on the slash
// and ".mkv" alone on its length.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() <= tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
    }
    // A name of its own before the extension, not a folder's ".mkv".
    const char before = text[text.size() - tail.size() - 1];
    return before != '/';
}

bool ParseSide(const std::string& text, int* side) {
    // Four digits at most keep the value under 10000, so the sum below cannot overflow; signs and
    // spaces fail the digit test.
    if (text.empty() || text.size() > 4) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    *side = value;
    return true;
}

} // namespace

bool ContainerOf(const std::string& path, Container* container) {
    if (EndsWithNoCase(path, ".mkv")) {
        *container = Container::kMatroska;
        return true;
    }
    if (EndsWithNoCase(path, ".mp4")) {
        *container = Container::kMp4;
        return true;
    }
    return false;
}

bool ParseVideoCodec(const std::string& text, VideoCodec* codec) {
    if (text == "ffv1") *codec = VideoCodec::kFfv1;
    else if (text == "h264") *codec = VideoCodec::kH264;
    else if (text == "h264-lossless") *codec = VideoCodec::kH264Lossless;
    else return false;
    return true;
}

VideoCodec EffectiveCodec(Container container, VideoCodec codec) {
    if (codec != VideoCodec::kDefault) return codec;
    return container == Container::kMatroska ? VideoCodec::kH264Lossless : VideoCodec::kH264;
}

bool ParseVideoSize(const std::string& text, int* width_px, int* height_px) {
    // Splits at the first lower-case x: "1440x1080" gives 1440 and 1080. A second x lands in the
    // height text and is refused there as a non-digit or by length.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseSide(text.substr(0, x), &w) || !ParseSide(text.substr(x + 1), &h)) return false;
    // Even sides: 4:2:0 halves both, and every player expects it.
    if (w < 16 || h < 16 || w > 7680 || h > 4320 || w % 2 || h % 2) return false;
    *width_px = w;
    *height_px = h;
    return true;
}

std::string CheckVideoSettings(const VideoSettings& settings) {
    Container container;
    if (!ContainerOf(settings.path, &container)) {
        return "the video's name must end in .mkv (Matroska: lossless, each frame at its own time) or .mp4 "
               "(H.264 and AAC at a constant frame rate)";
    }
    // Resolved first, so that the check below sees the codec really used, not kDefault.
    const VideoCodec codec = EffectiveCodec(container, settings.codec);
    if (container == Container::kMp4 && codec == VideoCodec::kFfv1) {
        return "an .mp4 file cannot hold FFV1; use .mkv for --video-codec ffv1";
    }
    if (container == Container::kMatroska && settings.grid_fps != 0) {
        return "--video-fps is for .mp4 files; a Matroska video keeps each frame at its own time";
    }
    // Only .mp4 gets here with a nonzero rate; 0 passes as no rate named.
    if (settings.grid_fps != 0 && settings.grid_fps != 60 && settings.grid_fps != 70) {
        return "--video-fps must be 60 or 70";
    }
    if (settings.quality_crf < 0 || settings.quality_crf > 51) return "--video-quality must be 0 to 51";
    return "";
}

} // namespace video
