// SPDX-License-Identifier: MIT
// The command line of `nubro`, shared by the headless and the window host.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/memory_files.h"

namespace host {

struct Screenshot {
    uint64_t at_ns = 0; // virtual time
    std::string path;   // PNG file
};

// What a run is told. Each field that a setting fills gets its default
// from the settings table (settings/settings_table.cpp), which also says
// where the setting comes from: option, settings-file key, page parameter.
struct HostOptions {
    HostOptions(); // every setting at its default

    bool headless{};
    std::string directory;               // --dir: the program's current directory
    bool directory_given = false;        // --dir was on the command line
    std::string issue_file;              // --issue: the file the program opens as NUBRO.EXE
    std::string keys_file;               // --keys: key script
    uint64_t until_ns{};                 // --until: end of the run in virtual time
    std::vector<Screenshot> screenshots; // --screenshot T=FILE.png, in the order given
    std::string wav_file;                // --wav
    std::string trace_file;              // --trace
    std::string video_file;              // --video: the run as a video (.mkv or .mp4)
    std::string video_codec;             // --video-codec ffv1|h264|h264-lossless ("": the container's own)
    std::string video_size;              // --video-size WIDTHxHEIGHT
    uint32_t video_fps{};                // --video-fps: an .mp4's constant grid, 60 or 70 (0: 60)
    uint32_t video_quality{};            // --video-quality: H.264's rate factor, 0 (best) to 51
    bool video_audio{};                  // --no-audio clears it: a video without a sound track
    bool sb_present{};                   // --no-sb clears it
    uint16_t sb_port{};                  // --sb PORT,IRQ
    uint8_t sb_irq{};
    uint16_t vesa_granularity_kb{}; // --vesa-granularity
    uint32_t memory_kb{};           // --memory
    uint32_t start_ticks{};         // --start-ticks
    bool verbose{};                 // --verbose
    uint8_t main_song{};            // --song: the main pass's tune
    int scale{};                    // --scale: window scale factor; 0: the largest that fits the screen
    bool aspect{};                  // --no-aspect clears it: square pixels instead of a 4:3 picture
    bool fullscreen{};              // --fullscreen: the window starts in full screen
    std::string screenshot_folder;  // --screenshot-dir: where Ctrl+F5 saves PNGs
    std::string recording_folder;   // --recording-dir: where Ctrl+F6 records WAVs
    std::string config_file;        // --config: the settings file (see config.h)
    bool write_config{};            // --write-config: write the settings and end
    std::string renderer;           // --renderer auto|gpu|software
    uint32_t audio_latency_ms{};    // --audio-latency: the queue of card sound before the audio device
    std::string command_tail;       // ARG: the magazine's own command line
    std::string open_place;         // --open: the place the visit goes straight to (host/paths)
    std::string source_manifest;    // --source: the manifest of an issue packed in memory
    // With --source: the container packed from it, which the program opens
    // as NUBRO.EXE, and every file it was packed from (inputs no output may replace).
    const platform::MemoryFiles* memory_files = nullptr;
    std::vector<std::string> source_files;

    platform::Config MachineConfig() const;
};

struct ParseResult {
    bool run = false;    // false: end at once with `status`, after printing `message`
    int status = 0;      // 0 after --help, 2 for a bad command line
    std::string message; // help text (stdout) or the fault (stderr)
};

constexpr int kExitBadOptions = 2;
constexpr int kExitTimeLimit = 3;
constexpr int kExitEndlessWait = 4; // platform::kStopEndlessWait
constexpr int kExitStrictBreach = 5;

ParseResult ParseOptions(int argc, const char* const* argv, HostOptions* options);

// Empty when no output (--trace, --wav, --screenshot) is another output or
// an input (--keys, the container in the run's folder), compared as files;
// else the message that names both options. The headless host checks it
// first, once the folder of the run is settled.
std::string CheckFileOptions(const HostOptions& options);

// Digits of base 10 or 16 (no prefix, no sign) up to max; false for
// anything else, an empty text included.
bool ParseUnsigned(const std::string& text, int base, uint64_t max, uint64_t* value);

// Seconds as written on the command line and in key scripts: digits with
// an optional fraction of up to nine digits ("12", "0.5", "1.25").
bool ParseSeconds(const std::string& text, uint64_t* ns);

// SECONDS=FILE.png, as --screenshot and NUBRO_WINDOW_SHOT take it.
bool ParseScreenshot(const std::string& text, Screenshot* shot);

// A file name that ends in .png (any case) after a name of its own.
bool HasPngName(const std::string& path);

} // namespace host
