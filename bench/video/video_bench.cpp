// SPDX-License-Identifier: MIT
// The demo visit of 300 s (title pictures, the introduction and an article
// held scrolling, the gallery, the ending pass) written by the headless host
// as a video: Matroska with lossless H.264 and FLAC, and MP4 with H.264 and
// AAC, each with the encoder on one thread. Reports virtual seconds per wall
// second and per processor second beside the targets: 5x for Matroska, 2x
// for MP4.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "flow/visit.h"
#include "host/headless/headless_host.h"
#include "host/video/video_encoder.h"
#include "pc/machine.h"

namespace {

constexpr uint64_t kVisitNs = 300'000'000'000ull;

// The visit's keys as a person would press them.
constexpr const char* kVisitScript =
    "1.5 tap Space\n3.5 tap Space\n5.5 press Down\n6.5 release Down\n7 tap Esc\n9 tap Enter\n10 tap Enter\n"
    "12 press Down\n13 release Down\n13.5 tap Esc\n14.5 tap Esc\n15 tap Down\n15.4 tap Down\n15.8 tap Down\n"
    "16.2 tap Down\n16.6 tap Down\n17 tap Down\n17.5 tap Enter\n18.5 tap Enter\n21 tap Space\n23 tap Esc\n"
    "24 tap Esc\n25 tap Esc\n";

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void BM_VisitAsVideo(benchmark::State& state, const char* name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nubro-video-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "keys.txt") << kVisitScript;
    host::HostOptions options;
    options.headless = true;
    options.directory = NUBRO_BINARY_DIR;
    options.keys_file = (folder / "keys.txt").string();
    options.until_ns = kVisitNs;
    options.video_file = (folder / name).string();
    video::UseLinkedEncoder([]() -> video::Encoder* { return new video::VideoEncoder; });
    // One core's worth of encoding: the figure does not depend on how many
    // the machine has.
    setenv("NUBRO_VIDEO_THREADS", "1", 1);
    double wall_s = 0, cpu_s = 0, virtual_s = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = ProcessSeconds();
        const int status = host::RunHeadless(options, NubroMain);
        if (status != 0 && status != 3) state.SkipWithError("the visit did not run to its end");
        virtual_s += static_cast<double>(platform::NowNs()) / 1e9;
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu_s += ProcessSeconds() - cpu_start;
    }
    state.counters["visit_s"] = virtual_s / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = virtual_s / wall_s;
    state.counters["x_per_cpu_s"] = virtual_s / cpu_s;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(options.video_file)) / 1e6;
    std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(BM_VisitAsVideo, matroska_lossless, "visit.mkv")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VisitAsVideo, mp4, "visit.mp4")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
