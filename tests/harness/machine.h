// SPDX-License-Identifier: MIT
// The emulated PC as the tests drive it: boot with a configuration, run an
// entry (any callable), feed keys at times or once the screen has settled,
// and keep what the machine told its host: console text, trace lines,
// warnings, frames at chosen times and the samples the card played.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/temporary_folder.h"
#include "pc/machine.h"
#include "pc/memory_files.h"

namespace harness {

constexpr uint64_t kNsPerSecond = 1'000'000'000ull;
constexpr uint64_t Ns(double seconds) { return static_cast<uint64_t>(seconds * 1e9); }

// A set 1 make code; extended = the E0-prefixed grey keys.
struct Key {
    uint8_t code;
    bool extended = false;
};

// A key pressed at a fixed time from boot and held for hold_s.
struct TimedKey {
    double at_s;
    Key key;
    double hold_s = 0.05;
};

struct Config {
    // Memory, card, granularity, start ticks, command tail, and the current
    // directory (used when no files are held in memory). A machine given no
    // container, no files and no directory sees no files at all.
    platform::Config machine;
    // When set, DOS sees this as NUBRO.EXE, held in memory (and no directory).
    // It must outlive the run.
    const std::vector<uint8_t>* container = nullptr;
    std::vector<TimedKey> keys;
    bool trace = false;  // keep the platform's trace lines
    bool display = true; // the host looks at the display (Host::WantsDisplay)
    // A run still going after this much virtual time is stopped with
    // kStoppedByLimit, so a hang fails in moments instead of spinning.
    double limit_s = 20 * 60;
};

constexpr int kStoppedByLimit = 99;

class Machine : public platform::Host {
public:
    explicit Machine(Config config = {});
    ~Machine() override;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Editable until Boot.
    Config config;

    // A file the program can open, held in memory (then the directory is not used).
    void AddFile(const std::string& name, std::vector<uint8_t> bytes);
    // A file in a fresh directory of this machine's own, which becomes the
    // current directory; removed with the machine.
    void WriteFile(const std::string& name, const std::string& bytes);
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // Makes that directory now (before Boot), for files the run itself writes.
    const std::string& OwnDirectory();
    const std::string& directory() const { return config.machine.directory; }

    // Builds the machine afresh; what was scheduled before is scheduled now.
    // Run boots when this has not been done.
    void Boot();
    bool booted() const { return booted_; }

    // Everything below may be called before or after Boot; times count from boot.
    void Press(const TimedKey& key);
    void Press(double at_s, Key key, double hold_s = 0.05) { Press(TimedKey{at_s, key, hold_s}); }
    void At(double at_s, std::function<void()> fn);
    // Keeps the frame on display at that time (in `frames`, in time order).
    void ShotAt(double at_s);
    // Called whenever virtual time advances (inside some platform call).
    void EachTime(std::function<void(uint64_t now_ns)> fn);
    // Called with every piece of console text (CP437), as it is printed.
    void EachConsole(std::function<void(const std::string& cp437)> fn);
    // Called with every sample the card plays, with its rate.
    void EachSample(std::function<void(uint8_t sample, uint32_t rate_hz)> fn);
    // Called with every trace line (turns the trace on; before Boot).
    void EachTraceLine(std::function<void(const std::string& line)> fn);
    // Keys pressed one by one, each once settle_s has passed without a
    // palette write; before_each runs just before each key goes down (before Boot).
    void PressWhenSettled(std::vector<Key> keys, double settle_s = 1.0, std::function<void()> before_each = {});

    // Runs entry on the machine (booting it first if needed); the exit code
    // is also kept in exit_code.
    int Run(const std::function<void()>& entry);

    // What the run left.
    int exit_code = -1;
    std::string console;               // DOS 09h output, CP437
    std::vector<std::string> trace;    // JSON lines, when config.trace
    std::vector<std::string> warnings; // HostWarning lines
    std::vector<std::string> details;  // HostVerbose lines
    std::vector<uint8_t> samples;      // what the card played
    uint32_t sample_rate_hz = 0;
    std::vector<platform::Frame> frames; // one per ShotAt that came due
    uint64_t retraces = 0;
    size_t settled_keys_sent = 0;

    // platform::Host
    void OnRetrace() override { ++retraces; }
    void OnTime(uint64_t now_ns) override;
    void OnConsole(const std::string& cp437) override;
    void OnSample(uint8_t sample, uint32_t rate_hz) override;
    void OnTrace(const std::string& json_line) override;
    bool WantsTrace() const override { return config.trace || !line_hooks_.empty(); }
    bool WantsDisplay() const override { return config.display; }
    void OnWarning(const std::string& text) override { warnings.push_back(text); }
    void OnVerbose(const std::string& text) override { details.push_back(text); }

private:
    void Schedule(std::function<void()> action);
    void CheckSettled();

    bool booted_ = false;
    std::vector<std::function<void()>> pending_; // scheduled before Boot
    std::vector<std::function<void(uint64_t)>> time_hooks_;
    std::vector<std::function<void(const std::string&)>> console_hooks_;
    std::vector<std::function<void(uint8_t, uint32_t)>> sample_hooks_;
    std::vector<std::function<void(const std::string&)>> line_hooks_;
    std::unique_ptr<platform::MemoryFiles> memory_files_;
    std::unique_ptr<commontest::TemporaryFolder> own_directory_;

    std::vector<Key> settled_keys_;
    uint64_t settle_ns_ = 0;
    std::function<void()> before_settled_key_;
    uint64_t last_palette_ns_ = 0;
};

// A whole file's bytes; "" when it cannot be read (a run that left no output).
std::string ReadFileBytes(const std::string& path);

// A fresh, empty directory kept until the test program ends.
std::string KeptDirectory();
// A kept directory holding NUBRO.EXE with these bytes (for runs through a
// separate program, which cannot see this one's memory).
std::string DirectoryWithContainer(const std::vector<uint8_t>& bytes);

} // namespace harness
