/*
 * Runs the built program once through the shell and collects what it leaves behind. Each run gets
 * a fresh kept directory for its key script, trace, console output and screenshots, so runs do not
 * mix and a test can open the files afterwards. The outcome is filled in only after the program
 * has ended.
 */
#include "harness/headless_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/quote.h"
#include "harness/machine.h"

namespace harness {

namespace {} // namespace

HeadlessOutcome RunHeadless(const HeadlessRun& run) {
    HeadlessOutcome outcome;
    const std::string work = KeptDirectory();
    outcome.shots_directory = work;
    const std::string keys = work + "/keys.txt";
    // The temporary stream is closed before the command starts, so the program finds the whole
    // script.
    std::ofstream(keys) << run.keys;
    std::string command = files::ShellWord(std::string(NUBRO_BINARY_DIR) + "/nubro") + " --headless --dir " +
                          files::ShellWord(run.directory) + " --keys " + files::ShellWord(keys) + " --trace " +
                          files::ShellWord(work + "/trace.jsonl") + " --until " + std::to_string(run.until_s);
    if (run.wav) {
        outcome.wav_path = work + "/out.wav";
        command += " --wav " + files::ShellWord(outcome.wav_path);
    }
    // Not quoted, so one entry such as "--start-ticks 5" reaches the program as two words.
    for (const auto& option : run.host_options) command += " " + option;
    for (const auto& shot : run.screenshots) {
        command += " --screenshot " + files::ShellWord(std::to_string(shot.at_s) + "=" + work + "/" + shot.name);
    }
    command += " --";
    for (const auto& word : run.words) command += " " + files::ShellWord(word);
    command += " >" + files::ShellWord(work + "/out.txt") + " 2>" + files::ShellWord(work + "/err.txt");
    const int raw = std::system(command.c_str());
    // Stays -1 when the shell did not exit normally.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadFileBytes(work + "/out.txt");
    outcome.err = ReadFileBytes(work + "/err.txt");
    std::istringstream trace(ReadFileBytes(work + "/trace.jsonl"));
    for (std::string line; std::getline(trace, line);) outcome.trace.push_back(line);
    return outcome;
}

} // namespace harness
