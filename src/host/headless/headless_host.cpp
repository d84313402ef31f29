// SPDX-License-Identifier: MIT
// The headless host: the scripted run with its outputs in files.
#include "host/headless/headless_host.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/quote.h"
#include "common/wav.h"
#include "host/console_echo.h"
#include "host/headless/screenshot_writer.h"
#include "host/paths/paths.h"
#include "host/script/scripted_run.h"
#include "host/video/encoder_thread.h"
#include "image/png.h"
#include "pc/cp437.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace host {

namespace {

// A key script is a few lines a person writes; 16 MiB is far beyond any.
constexpr uint64_t kLargestKeyScript = 16u << 20;

class HeadlessHost final : public ScriptedRun {
public:
    HeadlessHost(const HostOptions& options, Script script) : ScriptedRun(std::move(script)), options_(options) {}

    // Every output is opened (as a temporary file beside it) before the run,
    // so a path that cannot be written is reported before anything runs.
    bool OpenOutputs(std::string* error) {
        std::string problem;
        if (!options_.trace_file.empty() && !trace_.Open(options_.trace_file, true, &problem)) {
            *error = "--trace: " + problem;
            return false;
        }
        if (!options_.wav_file.empty() && !wav_.Open(options_.wav_file, true, &problem)) {
            *error = "--wav: " + problem;
            return false;
        }
        for (const Screenshot& shot : options_.screenshots) {
            std::string problem = files::CheckOutputTarget(shot.path);
            if (!problem.empty()) {
                *error = "--screenshot: " + problem;
                return false;
            }
            if (!HasPngName(shot.path)) {
                *error = "--screenshot: " + files::Quote(shot.path) +
                         " does not end in .png; screenshots are written as PNG";
                return false;
            }
        }
        if (!options_.video_file.empty() && !OpenVideo(error)) return false;
        // The program's own console text keeps out of a trace or WAV on standard output.
        console_.SetStream(trace_.ToStandardOutput() || options_.wav_file == files::kStandardOutput ? stderr : stdout);
        return true;
    }

    // The video's settings from the options; false with the reason.
    bool OpenVideo(std::string* error) {
        video::VideoSettings settings;
        settings.path = options_.video_file;
        if (!options_.video_codec.empty()) video::ParseVideoCodec(options_.video_codec, &settings.codec);
        if (!video::ParseVideoSize(options_.video_size, &settings.width_px, &settings.height_px)) {
            *error = "--video-size: " + files::Quote(options_.video_size) +
                     " is not WIDTHxHEIGHT with even sides from 16 x 16 to 7680 x 4320, e.g. 1440x1080";
            return false;
        }
        // A constant frame grid is MP4's; Matroska keeps each frame's own time.
        video::Container container = video::Container::kMatroska;
        video::ContainerOf(settings.path, &container);
        settings.grid_fps = container == video::Container::kMp4 ? static_cast<int>(options_.video_fps) : 0;
        settings.quality_crf = static_cast<int>(options_.video_quality);
        // Without a card the track is silence; --no-audio leaves it out.
        settings.audio = options_.video_audio ? video::AudioTrack::kCardSound : video::AudioTrack::kNone;
        // The encoder works on its own thread while the run goes on.
        std::string problem;
        if (std::unique_ptr<video::Encoder> encoder = video::MakeEncoder(&problem)) {
            video_ = std::make_unique<video::EncoderThread>(std::move(encoder));
        }
        if (!video_ || !video_->Open(settings, &problem)) {
            video_.reset();
            *error = "--video: " + problem;
            return false;
        }
        return true;
    }

    // Each retrace is a frame of the video: the picture anew when anything
    // on display changed, else the same one on.
    void OnRetrace() override {
        if (!video_) return;
        const uint64_t change_count = platform::CurrentDisplay().change_count;
        if (!video_started_ || change_count != video_change_count_) {
            video_->AddFrame(platform::CurrentIndexedFrame(), platform::NowNs());
            video_change_count_ = change_count;
            video_started_ = true;
        } else {
            video_->RepeatFrame(platform::NowNs());
        }
    }

    void OnConsole(const std::string& cp437) override {
        std::string text = platform::Cp437ToUtf8(cp437, true);
        console_.Write(text);
    }
    void OnVerbose(const std::string& text) override {
        if (options_.verbose) std::fprintf(stderr, "nubro: %s\n", text.c_str());
    }

private:
    bool WatchesEveryFrame() const override { return video_ != nullptr; }
    void OnCardSample(uint8_t sample, uint32_t rate_hz) override {
        if (video_) video_->AddSample(sample, rate_hz, platform::NowNs());
    }
    // Samples go straight to the WAV file; without --wav none is kept.
    bool KeepsSound() const override { return wav_.IsOpen(); }
    bool KeepSample(uint8_t sample, uint32_t rate_hz) override {
        wav_.Append(&sample, 1, rate_hz);
        return !wav_.Full();
    }
    bool KeepsTrace() const override { return trace_.IsOpen(); }
    void KeepTraceLine(const std::string& line) override {
        trace_.Write(line);
        trace_.Write("\n", 1);
    }
    // A screenshot is encoded at its instant and its file handed to the
    // writer's thread, so the run does not wait for the disk.
    bool KeepScreenshot(size_t index, std::string* error) override {
        const Screenshot& shot = script().screenshots[index];
        const platform::IndexedFrame& frame = platform::CurrentIndexedFrame();
        std::vector<uint8_t> encoded;
        if (!image::WritePngScreenshotIndexedToMemory(shot.path, frame.width_px, frame.height_px, frame.indices.data(),
                                                      frame.palette_rgb, frame.palette_entries, &encoded, error)) {
            return false;
        }
        shot_files_.Write(shot.path, std::move(encoded));
        return true;
    }
    // Closes the program's last console line on a terminal.
    void OnRunEnded() override {
        console_.Finish();
        OnVerbose("the run ended at " + SecondsText(platform::NowNs()) + " s of virtual time");
    }
    // The outputs appear together, and only when all of them are whole: a
    // failed run, a screenshot not written or a trace or WAV that could not
    // be written out leaves every target as it was. The screenshot writer
    // names a file it could not write as it happens, so its failure leaves
    // *error empty.
    bool FinishOutputs(uint32_t sound_rate_hz, bool failed, std::string* error) override {
        bool ok = shot_files_.Finish();
        std::string problem;
        if (trace_.IsOpen() && !trace_.Complete(&problem)) {
            *error = problem;
            ok = false;
        }
        if (wav_.IsOpen() && !wav_.Complete(sound_rate_hz, &problem)) {
            *error = error->empty() ? problem : *error + "; " + problem;
            ok = false;
        }
        if (video_ && !video_->Complete(platform::NowNs(), &problem)) {
            *error = error->empty() ? problem : *error + "; " + problem;
            ok = false;
        }
        // A failed run has said why; its outputs go without a word more.
        if (failed || !ok) {
            trace_.Abandon();
            wav_.Abandon();
            if (video_) video_->Abandon();
            shot_files_.Abandon();
            return ok; // false: Run reports *error
        }
        if (!options_.trace_file.empty() && !trace_.Commit(&problem)) {
            *error = problem;
            ok = false;
        }
        if (!options_.wav_file.empty() && !wav_.Commit(&problem)) {
            *error = error->empty() ? problem : *error + "; " + problem;
            ok = false;
        }
        if (video_ && !video_->Commit(platform::NowNs(), &problem)) {
            *error = error->empty() ? problem : *error + "; " + problem;
            ok = false;
        }
        return shot_files_.Commit() && ok;
    }
    void ReportFault(const std::string& text) override { std::fprintf(stderr, "nubro: %s\n", text.c_str()); }

    const HostOptions& options_;
    files::OutputFile trace_;
    files::WavWriter wav_;
    ScreenshotWriter shot_files_;
    ConsoleEcho console_;
    std::unique_ptr<video::Encoder> video_;
    uint64_t video_change_count_ = 0;
    bool video_started_ = false;
};

std::string HexText(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Reads and parses the key script of the options, if any; false after a
// message on stderr.
bool LoadKeys(const HostOptions& options, std::vector<KeyEvent>* keys) {
    if (options.keys_file.empty()) return true;
    std::string text, error;
    if (!files::ReadWholeFile(options.keys_file, kLargestKeyScript, &text, &error)) {
        std::fprintf(stderr, "nubro: --keys: %s: %s\n", files::ShowPath(options.keys_file).c_str(), error.c_str());
        return false;
    }
    if (!ParseKeyScript(text, keys, &error)) {
        std::fprintf(stderr, "nubro: %s: %s\n", files::ShowPath(options.keys_file).c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string RunSummary(const HostOptions& options, const platform::Config& config, size_t key_count) {
    return "headless run in " + config.directory + ", " + std::to_string(config.memory_kb) + " KB, " +
           (config.sb_present
                ? "sound card at " + HexText(config.sb_port) + "h on line " + std::to_string(config.sb_irq)
                : std::string("no sound card")) +
           ", " + std::to_string(key_count) + " key events, until " + SecondsText(options.until_ns) + " s";
}

// With --open, the path's taps come first, and every time of the script
// (keys, screenshots, --until) counts from the moment the place stands on
// screen, as an author who names a place means them. The run's messages
// and the trace keep the PC's own clock.
void OpenAt(const std::string& place_name, Script* script) {
    const paths::Place* place = paths::FindPlace(place_name);
    if (!place) return;
    const paths::KeyPath path = paths::PathTo(*place);
    for (KeyEvent& key : script->keys) key.at_ns += path.open_ns;
    for (Screenshot& shot : script->screenshots) shot.at_ns += path.open_ns;
    script->until_ns += path.open_ns;
    std::vector<KeyEvent> taps;
    for (const paths::PathKey& key : path.keys) {
        taps.push_back({key.at_ns, true, key.make_code, key.extended});
        taps.push_back({key.at_ns + kTapHoldNs, false, key.make_code, key.extended});
    }
    script->keys.insert(script->keys.begin(), taps.begin(), taps.end());
}

} // namespace

int RunHeadless(const HostOptions& options, void (*entry)()) {
    // No output may land on an input or on another output: checked first,
    // before anything is read or written.
    if (std::string clash = CheckFileOptions(options); !clash.empty()) {
        std::fprintf(stderr, "nubro: %s\n", clash.c_str());
        return kExitBadOptions;
    }
    Script script;
    if (!LoadKeys(options, &script.keys)) return kExitBadOptions;
    script.screenshots = options.screenshots;
    script.until_ns = options.until_ns;
    OpenAt(options.open_place, &script);
    const platform::Config config = options.MachineConfig();
    HeadlessHost host(options, std::move(script));
    std::string error;
    if (!host.OpenOutputs(&error)) {
        std::fprintf(stderr, "nubro: %s\n", error.c_str());
        return kExitBadOptions;
    }
    host.OnVerbose(RunSummary(options, config, host.script().keys.size()));
    return host.Run(config, entry);
}

} // namespace host
