/*
 * Writes screenshots, sound recordings and videos to disk and words a note about how each went.
 * All three follow one path: make sure of the folder, pick a name not yet taken, hand it to the
 * writer, and return through Note, which also keeps the text for Title. Once a recording runs,
 * sound reaches it through OnSample and pictures reach the video through OnVideoRetrace, until a
 * toggle or a stop ends it. Sound and video recordings have separate state and may overlap.
 */
#include "host/sdl/captures.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "common/quote.h"
#include "image/png.h"

namespace sdlhost {

namespace fs = std::filesystem;

namespace {

// How long a note stays in the window's title.
constexpr auto kNoteTime = std::chrono::seconds(6);
// The rate in the header of a recording during which the card played nothing.
constexpr uint32_t kSilentRateHz = 11'025;

// Makes the folder when it is missing; "" when it is there, else why not.
std::string MakeFolder(const std::string& folder) {
    if (folder.empty()) return "no folder is set";
    std::error_code error;
    // The error_code overload does not throw on a file system failure, so the reason can go into
    // the returned text.
    fs::create_directories(folder, error);
    if (error) return files::ShowPath(folder) + ": cannot make the folder (" + error.message() + ")";
    if (!fs::is_directory(folder, error)) return files::ShowPath(folder) + " is not a folder";
    return "";
}

// A rate of 0 gives 0.0 instead of a division by zero; 22050 samples at 11025 Hz give 2.0.
std::string Seconds(uint64_t samples, uint32_t rate_hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", rate_hz ? static_cast<double>(samples) / rate_hz : 0.0);
    return text;
}

} // namespace

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The stamp counts whole seconds, so a second capture of the same kind within one second is told
// apart by its number.
std::string FreshName(const std::string& folder, const std::string& stamp, const char* extension) {
    std::error_code error;
    for (int n = 1;; ++n) {
        const std::string name = "nubro-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + "." + extension;
        const fs::path path = fs::path(folder) / name;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // taken. A lookup that fails counts as free, which ends the loop and leaves the writer to
        // meet the error.
        if (!fs::exists(fs::symlink_status(path, error))) return path.string();
    }
}

std::string Captures::SaveScreenshot(const platform::IndexedFrame& frame) {
    // Checked before MakeFolder, so that asking too early does not create a folder.
    if (frame.width_px <= 0 || frame.height_px <= 0 || frame.indices.empty()) return Note("no frame on display yet");
    if (std::string problem = MakeFolder(screenshot_folder_); !problem.empty()) {
        return Note("no screenshot: " + problem);
    }
    const std::string path = FreshName(screenshot_folder_, TimeStamp(), "png");
    std::string error;
    if (!image::WritePngScreenshotIndexed(path, frame.width_px, frame.height_px, frame.indices.data(),
                                          frame.palette_rgb, frame.palette_entries, &error)) {
        return Note("no screenshot: " + error);
    }
    return Note("screenshot " + std::to_string(frame.width_px) + " x " + std::to_string(frame.height_px) +
                " saved to " + path);
}

std::string Captures::ToggleRecording() {
    if (recording()) return StopRecording();
    if (std::string problem = MakeFolder(recording_folder_); !problem.empty()) {
        return Note("no recording: " + problem);
    }
    const std::string path = FreshName(recording_folder_, TimeStamp(), "wav");
    std::string error;
    if (!wav_.Open(path, false, &error)) return Note("no recording: " + error);
    recording_path_ = path;
    // Back to 0 so that this recording takes the rate of its own first sample, not that of the
    // recording before.
    rate_hz_ = 0;
    return Note("recording the sound card to " + path + " (Ctrl+F6 stops)");
}

std::string Captures::StopRecording() {
    if (!recording()) return "";
    // OnSample appends one byte per sample, so the byte count is the sample count.
    const uint64_t samples = wav_.DataBytes();
    // The header needs a rate even when no sample came: first the recording's own, then the last
    // one heard from the card, then the fixed one.
    const uint32_t rate_hz = rate_hz_ ? rate_hz_ : (last_rate_hz_ ? last_rate_hz_ : kSilentRateHz);
    std::string error;
    // Copied because the member is cleared next, whether Finish succeeds or not, and the note
    // still needs the path.
    const std::string path = recording_path_;
    recording_path_.clear();
    if (!wav_.Finish(rate_hz, &error)) return Note("the recording was lost: " + error);
    return Note("recorded " + Seconds(samples, rate_hz) + " s of sound to " + path);
}

std::string Captures::ToggleVideo(uint64_t now_ns) {
    if (video_.recording()) return StopVideo(now_ns);
    if (std::string problem = MakeFolder(recording_folder_); !problem.empty()) {
        return Note("no video: " + problem);
    }
    video::VideoSettings settings;
    settings.path = FreshName(recording_folder_, TimeStamp(), "mkv");
    std::string error;
    if (!video_.Start(settings, &error)) return Note("no video: " + error);
    return Note("recording a video to " + settings.path + " (Ctrl+F7 stops)");
}

std::string Captures::StopVideo(uint64_t now_ns) {
    if (!video_.recording()) return "";
    const std::string path = video_.path();
    const video::VideoRecorder::Outcome outcome = video_.Stop(now_ns);
    if (!outcome.written) return Note("the video was lost: " + outcome.error);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", outcome.seconds);
    std::string note = "recorded " + std::string(seconds) + " s of video to " + path;
    if (outcome.left_out > 0) {
        note += " (" + std::to_string(outcome.left_out) +
                " changed frames left out: the encoder could not keep up with the picture)";
    }
    return Note(note);
}

void Captures::OnVideoRetrace(bool changed, uint64_t now_ns) {
    if (!video_.recording()) return;
    // While a video runs, each retrace reaches the recorder as a frame or as a repeat; the current
    // frame is fetched only when the recorder wants it.
    if (video_.WantsFrame(changed)) {
        video_.OnFrame(platform::CurrentIndexedFrame(), now_ns);
    } else {
        video_.OnRepeat(now_ns);
    }
}

void Captures::OnSample(uint8_t sample, uint32_t rate_hz, uint64_t now_ns) {
    video_.OnSample(sample, rate_hz, now_ns);
    // Remembered even while nothing is recorded, so that StopRecording can fall back on it.
    last_rate_hz_ = rate_hz;
    if (!recording()) return;
    // A WAV has one rate: the recording keeps that of its first sample.
    if (rate_hz_ == 0) rate_hz_ = rate_hz;
    wav_.Append(&sample, 1, rate_hz_);
}

std::string Captures::Title(Clock::time_point now) const {
    // A fresh note hides the recording status until its time is up. With both recordings running,
    // only the video is named after that.
    if (!note_.empty() && now < note_until_) return "NUBRO - " + note_;
    if (video_.recording()) return "NUBRO - recording a video to " + video_.path() + " (Ctrl+F7 stops)";
    if (recording()) return "NUBRO - recording to " + recording_path_ + " (Ctrl+F6 stops)";
    return "NUBRO";
}

// Replaces the previous note even if it is still showing, and restarts the time. The text is
// handed back so that callers can note and return in one statement.
std::string Captures::Note(std::string text) {
    note_ = text;
    note_until_ = Clock::now() + kNoteTime;
    return text;
}

} // namespace sdlhost
