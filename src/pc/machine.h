// SPDX-License-Identifier: MIT
// The emulated PC as the hosts see it: configuration, running the program,
// feeding keys, pacing the clock and taking its output. The logic never
// includes this header.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class MemoryFiles;

// A name of the current directory that stands for a host file elsewhere:
// opening dos_name (in any case) opens host_path, read-only like the rest.
struct FileAlias {
    std::string dos_name;
    std::string host_path;
};

// The name in `folder` that DOS opens for `name`, whose names know no case:
// the exact spelling where it exists, else the first name, in sorted byte
// order, that matches without regard to ASCII case; "" for none. The hosts'
// checks of their inputs find a file by the same rule.
std::string FindIgnoringCase(const std::string& folder, const std::string& name);

struct Config {
    std::string directory = ".";               // current directory for DOS file access
    std::vector<FileAlias> file_aliases;       // names of it that open host files elsewhere (checked first)
    const MemoryFiles* memory_files = nullptr; // when set, DOS file access reads these instead of directory
    std::string command_tail;                  // text after the program name, without the leading blank
    uint32_t memory_kb = 640;                  // conventional memory; the DOS arena is what the program leaves
    uint16_t vesa_granularity_kb = 64;         // window granularity that VESA 4F01h reports
    bool sb_present = true;                    // a sound card is plugged in
    uint16_t sb_port = 0x220;
    uint8_t sb_irq = 7;
    uint16_t psp_segment = 0x0800; // where DOS loads the program (its program segment prefix)
    uint32_t start_ticks = 0;      // BIOS tick count at start, below 1800B0h (one day)
    uint8_t main_song = 1;         // tune of the main pass, 1 to 4
    // A breach of the execution-context rules throws ContractBreach instead
    // of a warning; also set by the environment variable NUBRO_STRICT=1.
    bool strict = false;
    // A poll the program repeats while its answer cannot change before the
    // next event goes straight to the poll that first sees the change, with
    // the time of all the polls between (what the program sees is the same,
    // to the nanosecond); false polls each time, for comparing the two.
    bool skip_idle_polls = true;
};

// Empty when the machine can be built from config, else what is wrong.
std::string CheckConfig(const Config& config);

// What the machine tells its host. Every callback runs on the one thread,
// inside some platform call of the program.
class Host {
public:
    virtual ~Host() = default;
    // A vertical retrace began: a new frame is on display.
    virtual void OnRetrace() {}
    // Virtual time advanced to now_ns; a real-time host sleeps here until the
    // wall clock catches up and pumps its events. May throw platform::Stop.
    virtual void OnTime(uint64_t now_ns) { (void)now_ns; }
    // Text the program printed with DOS 09h, as CP437 bytes.
    virtual void OnConsole(const std::string& cp437) { (void)cp437; }
    // One sample byte the sound card played, at the card's rate.
    virtual void OnSample(uint8_t sample, uint32_t rate_hz) {
        (void)sample;
        (void)rate_hz;
    }
    // One trace event as a JSON object without the closing brace's context:
    // the line to write, e.g. {"t":123,"ev":"out","port":968,"value":0}.
    virtual void OnTrace(const std::string& json_line) { (void)json_line; }
    virtual bool WantsTrace() const { return false; }
    // Whether the host looks at the display (CurrentDisplay, CurrentFrame).
    // A host that never does (the headless host without screenshots) spares
    // the machine the copy of the display at each retrace; CurrentDisplay
    // then keeps showing the display as it was at Boot. Asked once, at Boot.
    virtual bool WantsDisplay() const { return true; }
    // A line for the person running the reader (HostWarning), and a detail
    // line (HostVerbose). The default writes warnings to stderr.
    virtual void OnWarning(const std::string& text);
    virtual void OnVerbose(const std::string& text) { (void)text; }
};

// Thrown from a host callback to end the run at once (window closed, time limit).
struct Stop {
    int status;
};
// The status of the Stop that ends a run whose program waits for something
// that can never come (after a warning naming the wait).
constexpr int kStopEndlessWait = 4;

// Thrown in strict mode when the program breaks the rules for interrupt
// handlers, vectors and the interrupt masks, or waits for ever; Run lets it through.
struct ContractBreach : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds a fresh machine: memory, devices, BIOS and DOS state, the program
// loaded with its command tail. Throws std::invalid_argument when
// CheckConfig finds fault with config.
void Boot(const Config& config, Host* host);

// A host that goes away: the machine calls it no more (nothing happens when
// another host is attached). The machine's state stays as it is.
void DetachHost(const Host* host);

// Runs the program entry until it exits; returns its exit code, or the
// status of a Stop thrown by the host. The entry may be any callable, so a
// host or a test hands its data in and takes results out through captures.
int Run(const std::function<void()>& entry);

uint64_t NowNs();

// Keys from the host: a set 1 make code, extended = the E0-prefixed grey keys.
// The keyboard sends make / break bytes and repeats while held.
void KeyDown(uint8_t make_code, bool extended);
void KeyUp(uint8_t make_code, bool extended);

// Calls fn when virtual time reaches at_ns (used by hosts for key scripts).
void At(uint64_t at_ns, std::function<void()> fn);

// The frame on display, RGBA8, as made at the last vertical retrace.
struct Frame {
    int width_px = 0;
    int height_px = 0;
    std::vector<uint8_t> rgba;
};
const Frame& CurrentFrame();

// The same frame as palette indices, one byte a pixel, and the colours they
// name (every frame of the display has at most 256): what a screenshot
// stores, made without looking the colours up again.
struct IndexedFrame {
    int width_px = 0;
    int height_px = 0;
    std::vector<uint8_t> indices;
    int palette_entries = 0;           // 1-256; every index is below it
    uint8_t palette_rgb[256 * 3] = {}; // red, green, blue of each entry
};
const IndexedFrame& CurrentIndexedFrame();

} // namespace platform
