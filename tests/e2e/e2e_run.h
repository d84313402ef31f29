// Runs the reader through its headless host as a separate program and reads
// back what it left: exit status, console text, trace, screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Screenshot {
    double at_s;
    std::string name; // file name inside the run's directory
};

struct Run {
    std::string directory;                 // the program's current directory
    std::vector<std::string> words;        // the magazine's command line
    std::vector<std::string> host_options; // e.g. --no-sb, --start-ticks N
    std::string keys;                      // the key script's text
    std::vector<Screenshot> screenshots;
    double until_s = 60;
};

struct Outcome {
    int status = -1;
    std::string out; // stdout: the program's console, as UTF-8
    std::string err; // stderr: host lines
    std::vector<std::string> trace;
    std::string shots_directory;
};

Outcome Start(const Run& run);

// The events of a trace that a person can read: modes, files, keys, prints,
// exit, with times in milliseconds; palette writes and CRT controller writes
// are counted in runs between them.
std::string Summary(const std::vector<std::string>& trace);

// The palettes written between the first event containing `from` and the next
// containing `to` (both substrings of trace lines), in order.
std::vector<std::vector<uint8_t>> PalettesBetween(const std::vector<std::string>& trace, size_t from_line,
                                                  size_t to_line);
// Index of the n-th (0-based) trace line that contains text, or trace.size().
size_t FindLine(const std::vector<std::string>& trace, const std::string& text, int n = 0);

// Golden files in tests/golden/: compared, or written when NUBRO_REBASELINE=1.
void ExpectGoldenText(const std::string& name, const std::string& actual);
void ExpectGoldenPng(const std::string& name, const std::string& png_path);

} // namespace e2e
