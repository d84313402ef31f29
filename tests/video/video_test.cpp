// SPDX-License-Identifier: MIT
// Video capture end to end: a scripted visit written as Matroska and MP4 and
// read back through FFmpeg's decoders; the encoder's timing of picture and
// sound; the settings it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/temporary_folder.h"
#include "decoded_video.h"
#include "flow/visit.h"
#include "host/headless/headless_host.h"
#include "host/video/sharp_scaler.h"
#include "host/video/video_encoder.h"
#include "image/png.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using commontest::TemporaryFolder;

// The encoder is linked in here; the reader loads it as a module.
const bool kEncoderLinked = [] {
    video::UseLinkedEncoder([]() -> video::Encoder* { return new video::VideoEncoder; });
    return true;
}();

constexpr double kFrameS = 1.0 / 60; // the longest frame a video here has

// A display frame from a screenshot file (indexed, as the headless host writes them).
platform::IndexedFrame FrameOfScreenshot(const std::string& path) {
    image::Image picture;
    std::string error;
    EXPECT_TRUE(image::ReadPng(path, &picture, &error)) << error;
    platform::IndexedFrame frame;
    frame.width_px = picture.width_px;
    frame.height_px = picture.height_px;
    EXPECT_TRUE(picture.indexed) << path;
    frame.indices = picture.pixels;
    frame.palette_entries = static_cast<int>(picture.palette_rgb.size() / 3);
    std::copy(picture.palette_rgb.begin(), picture.palette_rgb.end(), frame.palette_rgb);
    return frame;
}

// The screenshot as the video shows it: enlarged and smoothed by the same
// scaler, in format (RGB24, or an H.264 stream's own YUV 4:2:0).
std::vector<uint8_t> Scaled(const platform::IndexedFrame& frame, int width_px, int height_px, AVPixelFormat format) {
    video::SharpScaler scaler(width_px, height_px, format);
    AVFrame* out = av_frame_alloc();
    out->format = format;
    out->width = width_px;
    out->height = height_px;
    av_frame_get_buffer(out, 1);
    EXPECT_TRUE(scaler.Scale(frame, out));
    std::vector<uint8_t> packed = videotest::PackedPlanes(out);
    av_frame_free(&out);
    return packed;
}

double PsnrDb(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    if (sum == 0) return 1000;
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

double Rms(const std::vector<float>& sound, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, sound.size());
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(sound[i]) * sound[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// A headless run of the demo issue with a key script, written as a video.
host::HostOptions VisitOptions(const TemporaryFolder& folder, const std::string& keys_name, const std::string& keys,
                               const std::string& video_name, uint64_t until_ns) {
    folder.Write(keys_name, keys);
    host::HostOptions options;
    options.headless = true;
    options.directory = NUBRO_BINARY_DIR;
    options.keys_file = folder.File(keys_name);
    options.video_file = folder.File(video_name);
    options.until_ns = until_ns;
    return options;
}

struct FormatCase {
    const char* name;
    const char* file;
    const char* codec; // --video-codec, "" for the container's own
    bool lossless;
    const char* video_codec; // as the file says
    const char* audio_codec;
};

class VideoOfAVisit : public ::testing::TestWithParam<FormatCase> {};

// Title pictures, the introduction and a menu: stills in mode 101h and in
// text mode at the screenshots' times, fades and scrolling between.
TEST_P(VideoOfAVisit, HoldsThePicturesAndTheSoundOfTheRunAt4To3) {
    const FormatCase& format = GetParam();
    ASSERT_TRUE(std::filesystem::exists(std::string(NUBRO_BINARY_DIR) + "/NUBRO.EXE"))
        << "the demo issue is built with the tests";
    TemporaryFolder folder;
    host::HostOptions options = VisitOptions(
        folder, "keys.txt", "3 tap Enter\n7 tap Enter\n11 tap Enter\n14 tap Down\n15 tap Down\n16 tap Enter\n",
        format.file, 20'000'000'000);
    options.video_codec = format.codec;
    const std::vector<double> times_s = {6, 10, 13, 19};
    for (double at_s : times_s) {
        options.screenshots.push_back(
            {static_cast<uint64_t>(at_s * 1e9), folder.File("shot" + std::to_string(static_cast<int>(at_s)) + ".png")});
    }
    ASSERT_EQ(host::RunHeadless(options, NubroMain), host::kExitTimeLimit);

    videotest::DecodedVideo decoded;
    std::string error;
    // Lossless files are compared as the pictures' colours; H.264 in its own
    // YUV 4:2:0, which is the capture's conversion as much as the encoder's.
    const AVPixelFormat compared = format.lossless ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
    ASSERT_TRUE(videotest::DecodeVideo(options.video_file, times_s, compared, &decoded, &error)) << error;
    EXPECT_EQ(decoded.video_codec, format.video_codec);
    EXPECT_EQ(decoded.width_px, 1440);
    EXPECT_EQ(decoded.height_px, 1080);
    EXPECT_NEAR(decoded.display_aspect, 4.0 / 3.0, 1e-6);
    ASSERT_TRUE(decoded.has_audio);
    EXPECT_EQ(decoded.audio_codec, format.audio_codec);
    EXPECT_EQ(decoded.audio_rate_hz, 48'000);
    EXPECT_NEAR(static_cast<double>(decoded.sound.size()) / 48'000, 20.0, kFrameS);
    EXPECT_NEAR(decoded.duration_s, 20.0, kFrameS);
    ASSERT_FALSE(decoded.frame_s.empty());
    EXPECT_NEAR(decoded.frame_s.back(), 20.0, kFrameS);
    // The music plays through the visit.
    EXPECT_GT(Rms(decoded.sound, 5 * 48'000, 20 * 48'000), 0.01);

    for (size_t i = 0; i < times_s.size(); ++i) {
        SCOPED_TRACE("the screenshot at " + std::to_string(times_s[i]) + " s");
        const std::vector<uint8_t> expected =
            Scaled(FrameOfScreenshot(options.screenshots[i].path), 1440, 1080, compared);
        ASSERT_EQ(decoded.frames_at[i].size(), expected.size());
        if (format.lossless) {
            EXPECT_TRUE(decoded.frames_at[i] == expected) << "PSNR " << PsnrDb(decoded.frames_at[i], expected);
        } else {
            EXPECT_GE(PsnrDb(decoded.frames_at[i], expected), 40.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoOfAVisit,
                         ::testing::Values(FormatCase{"MatroskaLosslessH264", "visit.mkv", "", true, "h264", "flac"},
                                           FormatCase{"MatroskaFfv1", "visit.mkv", "ffv1", true, "ffv1", "flac"},
                                           FormatCase{"Mp4", "visit.mp4", "", false, "h264", "aac"}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// A frame of the tests' own: one colour index all over, black or white.
platform::IndexedFrame Flat(bool white) {
    platform::IndexedFrame frame;
    frame.width_px = 64;
    frame.height_px = 48;
    frame.indices.assign(64 * 48, white ? 1 : 0);
    frame.palette_entries = 2;
    frame.palette_rgb[3] = frame.palette_rgb[4] = frame.palette_rgb[5] = 255;
    return frame;
}

// Flashes of the picture with a burst of sound at the same instants,
// separated by a card that plays nothing and by a card that plays silence:
// in the file each burst starts within a frame of its flash.
TEST(VideoTiming, PictureAndSoundThatChangeTogetherStayTogether) {
    for (const char* name : {"sync.mkv", "sync.mp4"}) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        video::VideoSettings settings;
        settings.path = folder.File(name);
        settings.width_px = 320;
        settings.height_px = 240;
        video::VideoEncoder encoder;
        std::string error;
        ASSERT_TRUE(encoder.Open(settings, &error)) << error;

        const std::vector<double> flashes_s = {0.5, 3.25, 7.0, 11.5};
        const double end_s = 13.0;
        const uint32_t card_hz = 16'129;
        const uint64_t retrace_ns = 14'268'000; // 70 Hz
        const uint64_t card_ns = 1'000'000'000ull / card_hz;
        uint64_t next_sample_ns = 0;
        const platform::IndexedFrame black = Flat(false), white = Flat(true);
        bool shown_white = false, first = true;
        for (uint64_t t = 0; t < static_cast<uint64_t>(end_s * 1e9); t += retrace_ns) {
            // The card between this retrace and the next.
            for (; next_sample_ns < t + retrace_ns; next_sample_ns += card_ns) {
                const double at_s = static_cast<double>(next_sample_ns) / 1e9;
                bool burst = false;
                for (double f : flashes_s) burst |= at_s >= f && at_s < f + 0.2;
                // From 5 s to 6.5 s the card plays silence; otherwise it is quiet.
                if (burst) {
                    encoder.AddSample((next_sample_ns / card_ns) % 16 < 8 ? 255 : 1, card_hz, next_sample_ns);
                } else if (at_s >= 5.0 && at_s < 6.5) {
                    encoder.AddSample(128, card_hz, next_sample_ns);
                }
            }
            const double at_s = static_cast<double>(t) / 1e9;
            bool lit = false;
            for (double f : flashes_s) lit |= at_s >= f && at_s < f + 0.2;
            if (first || lit != shown_white) {
                encoder.AddFrame(lit ? white : black, t);
                shown_white = lit;
                first = false;
            } else {
                encoder.RepeatFrame(t);
            }
        }
        ASSERT_TRUE(encoder.Commit(static_cast<uint64_t>(end_s * 1e9), &error)) << error;

        std::vector<double> probe_s;
        for (double f : flashes_s) {
            probe_s.push_back(f - 0.05);
            probe_s.push_back(f + 0.05);
        }
        videotest::DecodedVideo decoded;
        ASSERT_TRUE(videotest::DecodeVideo(settings.path, probe_s, AV_PIX_FMT_RGB24, &decoded, &error)) << error;
        EXPECT_NEAR(static_cast<double>(decoded.sound.size()) / 48'000 + decoded.sound_start_s, end_s, kFrameS);
        for (size_t i = 0; i < flashes_s.size(); ++i) {
            SCOPED_TRACE("the flash at " + std::to_string(flashes_s[i]) + " s");
            ASSERT_FALSE(decoded.frames_at[2 * i].empty());
            EXPECT_LT(decoded.frames_at[2 * i][0], 64) << "black before the flash";
            EXPECT_GT(decoded.frames_at[2 * i + 1][0], 192) << "white in it";
            // The first loud sample near the flash.
            const size_t from = static_cast<size_t>((flashes_s[i] - decoded.sound_start_s - 0.1) * 48'000);
            size_t loud = from;
            while (loud < decoded.sound.size() && std::fabs(decoded.sound[loud]) < 0.25f) ++loud;
            const double sound_s = decoded.sound_start_s + static_cast<double>(loud) / 48'000;
            EXPECT_NEAR(sound_s, flashes_s[i], kFrameS);
        }
    }
}

struct RefusedCase {
    const char* name;
    const char* file;
    const char* codec;
    int fps;
    const char* says;
};

class RefusedVideo : public ::testing::TestWithParam<RefusedCase> {};

// What cannot be written is refused before anything is, with its reason.
TEST_P(RefusedVideo, IsNamedAndLeavesNoFile) {
    const RefusedCase& c = GetParam();
    TemporaryFolder folder;
    video::VideoSettings settings;
    settings.path = folder.File(c.file);
    ASSERT_TRUE(std::string(c.codec).empty() || video::ParseVideoCodec(c.codec, &settings.codec));
    settings.grid_fps = c.fps;
    video::VideoEncoder encoder;
    std::string error;
    EXPECT_FALSE(encoder.Open(settings, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(folder.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, RefusedVideo,
                         ::testing::Values(RefusedCase{"OtherName", "visit.avi", "", 0, "must end in .mkv"},
                                           RefusedCase{"Ffv1InMp4", "visit.mp4", "ffv1", 0, "cannot hold FFV1"},
                                           RefusedCase{"GridInMatroska", "visit.mkv", "", 60, "for .mp4 files"},
                                           RefusedCase{"OddGrid", "visit.mp4", "", 50, "60 or 70"},
                                           RefusedCase{"FolderNotThere", "missing/visit.mkv", "", 0, "missing"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(VideoSize, TakesEvenSidesOnly) {
    int w = 0, h = 0;
    EXPECT_TRUE(video::ParseVideoSize("1920x1440", &w, &h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1440);
    for (const char* bad : {"1441x1080", "1440", "x1080", "1440x", "8x8", "99999x2", "1440x1080x2", "-2x4"})
        EXPECT_FALSE(video::ParseVideoSize(bad, &w, &h)) << bad;
}

// The video is an output like the others: never onto an input.
TEST(VideoRun, NeverReplacesTheKeyScript) {
    TemporaryFolder folder;
    const host::HostOptions options = VisitOptions(folder, "keys.mkv", "1 tap Enter\n", "keys.mkv", 1'000'000'000);
    EXPECT_EQ(host::RunHeadless(options, NubroMain), host::kExitBadOptions);
    EXPECT_EQ(folder.Read("keys.mkv"), "1 tap Enter\n");
    EXPECT_EQ(folder.Count(), 1u);
}

} // namespace
