// SPDX-License-Identifier: MIT
// Runs the reader through its headless host as a separate program (the
// built `nubro`) and reads back what it left: exit status, console text,
// trace, screenshots.
#pragma once
#include <string>
#include <vector>

namespace harness {

struct HeadlessShot {
    double at_s;
    std::string name; // file name inside the run's directory
};

struct HeadlessRun {
    std::string directory;                 // the program's current directory
    std::vector<std::string> words;        // the magazine's command line
    std::vector<std::string> host_options; // e.g. --no-sb, --start-ticks N
    std::string keys;                      // the key script's text
    std::vector<HeadlessShot> screenshots;
    bool wav = false; // keep what the card played, in out.wav
    double until_s = 60;
};

struct HeadlessOutcome {
    int status = -1;
    std::string out; // stdout: the program's console, as UTF-8
    std::string err; // stderr: host lines
    std::vector<std::string> trace;
    std::string shots_directory; // the run's directory: screenshots, out.wav
    std::string wav_path;        // when asked for
};

HeadlessOutcome RunHeadless(const HeadlessRun& run);

} // namespace harness
