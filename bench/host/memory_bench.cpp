// SPDX-License-Identifier: MIT
// The peak resident size of the reader run headless for 60 s, 600 s and
// 6,000 s of virtual time on the demo issue, with its WAV and trace written:
// the host streams both to their files and keeps nothing of a run, so the
// three must agree within 2 MB. Each run is a child process, measured by
// the kernel (getrusage of the child: ru_maxrss).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temporary_folder.h"

namespace {

constexpr long kAllowedSpreadKb = 2 * 1024;

// Peak resident kilobytes of one run, or -1 when it could not be run.
long PeakKb(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Quiet: the program's console text and the note at the time limit.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    // 3: stopped at --until, as these runs are.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) return -1;
    return usage.ru_maxrss;
}

void HeadlessPeakMemory(benchmark::State& state) {
    const std::string nubro = std::string(NUBRO_BINARY_DIR) + "/nubro";
    const std::string issue = NUBRO_BINARY_DIR;
    if (!std::filesystem::exists(issue + "/NUBRO.EXE")) {
        state.SkipWithError("the demo issue is not built: NUBRO.EXE is missing from the build directory");
        return;
    }
    const commontest::TemporaryFolder folder;
    const std::filesystem::path& scratch = folder.path();
    const long seconds[] = {60, 600, 6000};
    long peaks[3] = {};
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            peaks[i] = PeakKb({nubro, "--headless", "--dir", issue, "--until", std::to_string(seconds[i]), "--wav",
                               (scratch / "run.wav").string(), "--trace", (scratch / "run.jsonl").string()});
            if (peaks[i] < 0) {
                state.SkipWithError("a headless run did not end at its --until");
                return;
            }
        }
    }
    state.counters["peak_kb_60s"] = static_cast<double>(peaks[0]);
    state.counters["peak_kb_600s"] = static_cast<double>(peaks[1]);
    state.counters["peak_kb_6000s"] = static_cast<double>(peaks[2]);
    const long spread = *std::max_element(peaks, peaks + 3) - *std::min_element(peaks, peaks + 3);
    state.counters["spread_kb"] = static_cast<double>(spread);
    if (spread > kAllowedSpreadKb)
        state.SkipWithError("peak memory grows with the length of the run (spread over 2 MB)");
}
BENCHMARK(HeadlessPeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
