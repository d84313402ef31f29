// The headless host.
#include "host/headless/headless_host.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/quote.h"
#include "common/wav.h"
#include "host/console_echo.h"
#include "host/headless/key_script.h"
#include "host/headless/screenshot_writer.h"
#include "host/paths/paths.h"
#include "image/png.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/machine.h"

namespace host {

namespace {

using files::kSilentWavRateHz;

// A key script is a few lines a person writes; 16 MiB is far beyond any.
constexpr uint64_t kLargestKeyScript = 16u << 20;

std::string SecondsText(uint64_t ns) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ns) / 1e9);
    return text;
}

class HeadlessHost : public platform::Host {
public:
    explicit HeadlessHost(const HostOptions& options) : options_(options) {}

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
        // The program's own console text keeps out of a trace or WAV on standard output.
        console_.SetStream(trace_.ToStandardOutput() || options_.wav_file == files::kStandardOutput ? stderr : stdout);
        return true;
    }

    void OnConsole(const std::string& cp437) override {
        std::string text = platform::Cp437ToUtf8(cp437, true);
        console_.Write(text);
    }
    // Samples go straight to the WAV file; without --wav none is kept.
    void OnSample(uint8_t sample, uint32_t rate_hz) override {
        if (!wav_.IsOpen()) return;
        if (wav_.DataBytes() == 0 && !wav_.Full()) rate_hz_ = rate_hz;
        if (rate_hz != rate_hz_ && !rate_warned_) {
            rate_warned_ = true;
            OnWarning("the sound card changed its rate from " + std::to_string(rate_hz_) + " to " +
                      std::to_string(rate_hz) + " Hz; the WAV file keeps the first");
        }
        wav_.Append(&sample, 1, rate_hz_);
        if (wav_.Full() && !full_warned_) {
            full_warned_ = true;
            OnWarning("the WAV file reached the 4 GiB that a WAV can hold at " + SecondsText(platform::NowNs()) +
                      " s; the sound after that is not in it");
        }
    }
    void OnTrace(const std::string& line) override {
        trace_.Write(line);
        trace_.Write("\n", 1);
    }
    bool WantsTrace() const override { return trace_.IsOpen(); }
    // The display is looked at only for screenshots.
    bool WantsDisplay() const override { return !options_.screenshots.empty(); }
    void OnVerbose(const std::string& text) override {
        if (options_.verbose) std::fprintf(stderr, "nubro: %s\n", text.c_str());
    }

    // Closes the program's last console line on a terminal.
    void EndConsole() { console_.Finish(); }

    bool Finish(std::string* error) {
        bool ok = true;
        std::string problem;
        if (trace_.IsOpen() && !trace_.Commit(&problem)) {
            *error = problem;
            ok = false;
        }
        if (wav_.IsOpen() && !wav_.Finish(kSilentWavRateHz, &problem)) {
            *error = ok ? problem : *error + "; " + problem;
            ok = false;
        }
        return ok;
    }

private:
    const HostOptions& options_;
    files::OutputFile trace_;
    files::WavWriter wav_;
    ConsoleEcho console_;
    uint32_t rate_hz_ = kSilentWavRateHz;
    bool rate_warned_ = false;
    bool full_warned_ = false;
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

// A screenshot after --until could never be taken; false after a message.
bool ScreenshotsBeforeTheEnd(const HostOptions& options) {
    for (const Screenshot& shot : options.screenshots) {
        if (shot.at_ns > options.until_ns) {
            std::fprintf(stderr, "nubro: the screenshot at %s s (%s) is after the end of the run at %s s (--until)\n",
                         SecondsText(shot.at_ns).c_str(), files::ShowPath(shot.path).c_str(),
                         SecondsText(options.until_ns).c_str());
            return false;
        }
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

void ScheduleKeys(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& key : keys) {
        platform::At(key.at_ns, [key] {
            if (key.press) {
                platform::KeyDown(key.make_code, key.extended);
            } else {
                platform::KeyUp(key.make_code, key.extended);
            }
        });
    }
}

// What became of the screenshots of the options, one entry each.
struct ShotResults {
    std::vector<bool> taken;
    bool encoded = true; // false once one could not be encoded
    ScreenshotWriter files;
};

// A screenshot is encoded at its instant and its file handed to the
// writer's thread, so the run does not wait for the disk.
void ScheduleScreenshots(const std::vector<Screenshot>& screenshots, ShotResults* results) {
    results->taken.assign(screenshots.size(), false);
    for (size_t i = 0; i < screenshots.size(); ++i) {
        platform::At(screenshots[i].at_ns, [&screenshots, results, i] {
            const Screenshot& shot = screenshots[i];
            const platform::IndexedFrame& frame = platform::CurrentIndexedFrame();
            std::vector<uint8_t> encoded;
            std::string error;
            if (image::WritePngScreenshotIndexedToMemory(shot.path, frame.width_px, frame.height_px,
                                                         frame.indices.data(), frame.palette_rgb, frame.palette_entries,
                                                         &encoded, &error)) {
                results->files.Write(shot.path, std::move(encoded));
            } else {
                std::fprintf(stderr, "nubro: %s\n", error.c_str());
                results->encoded = false;
            }
            results->taken[i] = true;
        });
    }
}

// A screenshot the run did not reach is a missing output; false after a
// line for each, naming its time and the time the run ended.
bool ReportMissedScreenshots(const std::vector<Screenshot>& screenshots, const ShotResults& results, bool stopped,
                             uint64_t end_ns) {
    bool all_taken = true;
    for (size_t i = 0; i < screenshots.size(); ++i) {
        if (results.taken[i]) continue;
        all_taken = false;
        std::fprintf(stderr, "nubro: no screenshot at %s s (%s): %s at %s s of virtual time\n",
                     SecondsText(screenshots[i].at_ns).c_str(), files::ShowPath(screenshots[i].path).c_str(),
                     stopped ? "--until stopped the run" : "the program ended", SecondsText(end_ns).c_str());
    }
    return all_taken;
}

// Writes what is left of the outputs and gives the exit status of the run.
int FinishRun(const HostOptions& options, ShotResults* shots, bool stopped, int status, HeadlessHost* host) {
    const bool shots_written = shots->files.Finish() && shots->encoded;
    bool all_taken = ReportMissedScreenshots(options.screenshots, *shots, stopped, platform::NowNs());
    std::string error;
    if (!host->Finish(&error)) {
        std::fprintf(stderr, "nubro: %s\n", error.c_str());
        return kExitBadOptions;
    }
    if (!shots_written || !all_taken) return kExitBadOptions;
    if (stopped) {
        if (const paths::Place* place = paths::FindPlace(options.open_place)) {
            const uint64_t open_ns = paths::PathTo(*place).open_ns;
            std::fprintf(stderr,
                         "nubro: stopped at the time limit of %s s after %s opened, %s s of virtual time (--until)\n",
                         SecondsText(options.until_ns - open_ns).c_str(), place->name.c_str(),
                         SecondsText(options.until_ns).c_str());
        } else {
            std::fprintf(stderr, "nubro: stopped at the time limit of %s s of virtual time (--until)\n",
                         SecondsText(options.until_ns).c_str());
        }
        return kExitTimeLimit;
    }
    return status;
}

} // namespace

// With --open, the path's taps come first, and every time of the options
// (keys, screenshots, --until) counts from the moment the place stands on
// screen, as an author who names a place means them.
HostOptions OpenedAt(const HostOptions& given, std::vector<KeyEvent>* keys) {
    HostOptions options = given;
    const paths::Place* place = paths::FindPlace(given.open_place);
    if (!place) return options;
    const paths::KeyPath path = paths::PathTo(*place);
    for (KeyEvent& key : *keys) key.at_ns += path.open_ns;
    for (Screenshot& shot : options.screenshots) shot.at_ns += path.open_ns;
    options.until_ns += path.open_ns;
    std::vector<KeyEvent> taps;
    for (const paths::PathKey& key : path.keys) {
        taps.push_back({key.at_ns, true, key.make_code, key.extended});
        taps.push_back({key.at_ns + kTapHoldNs, false, key.make_code, key.extended});
    }
    keys->insert(keys->begin(), taps.begin(), taps.end());
    return options;
}

int RunHeadless(const HostOptions& given, void (*entry)()) {
    // No output may land on an input or on another output: checked first,
    // before anything is read or written.
    if (std::string clash = CheckFileOptions(given); !clash.empty()) {
        std::fprintf(stderr, "nubro: %s\n", clash.c_str());
        return kExitBadOptions;
    }
    std::vector<KeyEvent> keys;
    if (!LoadKeys(given, &keys) || !ScreenshotsBeforeTheEnd(given)) return kExitBadOptions;
    const HostOptions options = OpenedAt(given, &keys);
    HeadlessHost host(options);
    std::string error;
    if (!host.OpenOutputs(&error)) {
        std::fprintf(stderr, "nubro: %s\n", error.c_str());
        return kExitBadOptions;
    }
    platform::Config config = options.MachineConfig();
    std::string problem = platform::CheckConfig(config);
    if (!problem.empty()) {
        std::fprintf(stderr, "nubro: %s\n", problem.c_str());
        return kExitBadOptions;
    }
    platform::Boot(config, &host);
    host.OnVerbose(RunSummary(options, config, keys.size()));

    ScheduleKeys(keys);
    ShotResults shots;
    ScheduleScreenshots(options.screenshots, &shots);
    bool stopped = false;
    platform::At(options.until_ns, [&stopped] {
        stopped = true;
        throw platform::Stop{kExitTimeLimit};
    });
    int status;
    try {
        status = platform::Run(entry);
    } catch (const platform::ContractBreach& breach) {
        std::fprintf(stderr, "nubro: strict check: %s\n", breach.what());
        status = kExitStrictBreach;
    }
    host.EndConsole();
    host.OnVerbose("the run ended at " + SecondsText(platform::NowNs()) + " s of virtual time");

    return FinishRun(options, &shots, stopped, status, &host);
}

} // namespace host
