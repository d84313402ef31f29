// SPDX-License-Identifier: MIT
// DOSBox as a test machine: a virtual X screen of its own, one DOSBox with a
// configuration file the test writes, keys through xdotool, frames through
// ImageMagick's import, and the end of the run.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "image/png.h"

namespace dosbox {

// The first tool this machine lacks to run DOSBox under a virtual screen
// (Xvfb, dosbox, xdotool, import, timeout), or empty.
std::string MissingTool();

// A started program, ended (SIGTERM, then SIGKILL) when this goes away
// unless it has ended by itself.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();
    // argv[0] is looked up on PATH; stdout and stderr go to log_path.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_environment,
               const std::string& log_path, std::string* error);
    pid_t pid() const { return pid_; }
    // True once the program has ended; its exit status in *status.
    bool Ended(int* status = nullptr);
    // Waits up to timeout_s for the end.
    bool WaitForEnd(double timeout_s, int* status = nullptr);
    void Stop();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

// Xvfb on a free display (it picks the number itself), one per test.
class VirtualScreen {
public:
    // Started and answering a client, or false with the reason.
    bool Start(const std::string& log_path, std::string* error);
    const std::string& display() const { return display_; }

private:
    bool StartOnce(const std::string& log_path, double timeout_s, std::string* error);
    Process server_;
    std::string display_;
};

class Session {
public:
    // Starts DOSBox with the configuration file on the screen; HOME is the
    // work folder, so nothing of the user's own DOSBox settings is read.
    bool Start(const VirtualScreen& screen, const std::string& config_path, const std::string& work_folder,
               std::string* error);
    // Sends a key (xdotool's names: "space", "Escape", "Down", "Return", "ctrl+F6").
    bool Key(const std::string& key, std::string* error);
    // The window's current content.
    bool Frame(image::Image* out, std::string* error);
    bool WaitForEnd(double timeout_s) { return dosbox_.WaitForEnd(timeout_s); }
    bool Running() { return !dosbox_.Ended(); }

private:
    bool Tool(const std::string& command, std::string* output, std::string* error);
    std::string display_;
    std::string work_;
    std::string window_;
    Process dosbox_;
};

// Runs a command line through the shell with a time limit; its stdout in
// *output. False when it fails or runs out of time.
bool RunWithTimeout(const std::string& command, double timeout_s, std::string* output, const std::string& display = "");

void SleepSeconds(double seconds);

} // namespace dosbox
