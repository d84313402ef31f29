// The headless host.
#include "host/headless/headless_host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "host/headless/key_script.h"
#include "host/headless/wav_file.h"
#include "image/png.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/machine.h"

namespace host {

namespace {

// Deliberate: a WAV of a run in which the card played nothing still needs a
// rate in its header; it gets 11,025 Hz.
constexpr uint32_t kSilentWavRateHz = 11'025;

class HeadlessHost : public platform::Host {
public:
    explicit HeadlessHost(const HostOptions& options) : options_(options) {}

    bool OpenTrace(std::string* error) {
        if (options_.trace_file.empty()) return true;
        trace_.open(options_.trace_file, std::ios::binary | std::ios::trunc);
        if (!trace_) {
            *error = options_.trace_file + ": cannot write the trace (" + std::strerror(errno) + ")";
            return false;
        }
        return true;
    }

    void OnConsole(const std::string& cp437) override {
        std::string text = platform::Cp437ToUtf8(cp437, true);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    void OnSample(uint8_t sample, uint32_t rate_hz) override {
        if (samples_.empty()) rate_hz_ = rate_hz;
        if (rate_hz != rate_hz_ && !rate_warned_) {
            rate_warned_ = true;
            OnWarning("the sound card changed its rate from " + std::to_string(rate_hz_) + " to " +
                      std::to_string(rate_hz) + " Hz; the WAV file keeps the first");
        }
        samples_.push_back(sample);
    }
    void OnTrace(const std::string& line) override {
        trace_ << line << '\n';
    }
    bool WantsTrace() const override { return trace_.is_open(); }
    void OnVerbose(const std::string& text) override {
        if (options_.verbose) std::fprintf(stderr, "nubro: %s\n", text.c_str());
    }

    bool Finish(std::string* error) {
        bool ok = true;
        if (trace_.is_open()) {
            trace_.close();
            if (!trace_) {
                *error = options_.trace_file + ": the trace could not be written completely";
                ok = false;
            }
        }
        if (!options_.wav_file.empty() &&
            !WriteWav8Mono(options_.wav_file, samples_, samples_.empty() ? kSilentWavRateHz : rate_hz_, error)) {
            ok = false;
        }
        return ok;
    }

private:
    const HostOptions& options_;
    std::ofstream trace_;
    std::vector<uint8_t> samples_;
    uint32_t rate_hz_ = kSilentWavRateHz;
    bool rate_warned_ = false;
};

std::string SecondsText(uint64_t ns) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ns) / 1e9);
    return text;
}

std::string HexText(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// Reads and parses the key script of the options, if any; false after a
// message on stderr.
bool LoadKeys(const HostOptions& options, std::vector<KeyEvent>* keys) {
    if (options.keys_file.empty()) return true;
    std::string text, error;
    if (!ReadWholeFile(options.keys_file, &text)) {
        std::fprintf(stderr, "nubro: %s: cannot read the key script\n", options.keys_file.c_str());
        return false;
    }
    if (!ParseKeyScript(text, keys, &error)) {
        std::fprintf(stderr, "nubro: %s: %s\n", options.keys_file.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string RunSummary(const HostOptions& options, const platform::Config& config, size_t key_count) {
    return "headless run in " + config.directory + ", " + std::to_string(config.memory_kb) + " KB, " +
           (config.sb_present ? "sound card at " + HexText(config.sb_port) + "h on line " + std::to_string(config.sb_irq)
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
    bool written = true; // false once one could not be written
};

void ScheduleScreenshots(const std::vector<Screenshot>& screenshots, ShotResults* results) {
    results->taken.assign(screenshots.size(), false);
    for (size_t i = 0; i < screenshots.size(); ++i) {
        platform::At(screenshots[i].at_ns, [&screenshots, results, i] {
            const Screenshot& shot = screenshots[i];
            const platform::Frame& frame = platform::CurrentFrame();
            std::string write_error;
            if (!image::WritePngRgba(shot.path, frame.width_px, frame.height_px, frame.rgba.data(), &write_error)) {
                std::fprintf(stderr, "nubro: %s\n", write_error.c_str());
                results->written = false;
            }
            results->taken[i] = true;
        });
    }
}

void ReportMissedScreenshots(const std::vector<Screenshot>& screenshots, const ShotResults& results) {
    for (size_t i = 0; i < screenshots.size(); ++i) {
        if (!results.taken[i]) {
            std::fprintf(stderr, "nubro: the program ended before the screenshot at %s s (%s)\n",
                         SecondsText(screenshots[i].at_ns).c_str(), screenshots[i].path.c_str());
        }
    }
}

// Writes what is left of the outputs and gives the exit status of the run.
int FinishRun(const HostOptions& options, const ShotResults& shots, bool stopped, int status, HeadlessHost* host) {
    ReportMissedScreenshots(options.screenshots, shots);
    std::string error;
    if (!host->Finish(&error)) {
        std::fprintf(stderr, "nubro: %s\n", error.c_str());
        return kExitBadOptions;
    }
    if (!shots.written) return kExitBadOptions;
    if (stopped) {
        std::fprintf(stderr, "nubro: stopped at the time limit of %s s of virtual time (--until)\n",
                     SecondsText(options.until_ns).c_str());
        return kExitTimeLimit;
    }
    return status;
}

} // namespace

int RunHeadless(const HostOptions& options, void (*entry)()) {
    std::vector<KeyEvent> keys;
    if (!LoadKeys(options, &keys)) return kExitBadOptions;
    HeadlessHost host(options);
    std::string error;
    if (!host.OpenTrace(&error)) {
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
    host.OnVerbose("the run ended at " + SecondsText(platform::NowNs()) + " s of virtual time");

    return FinishRun(options, shots, stopped, status, &host);
}

} // namespace host
