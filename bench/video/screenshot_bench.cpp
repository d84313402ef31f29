// SPDX-License-Identifier: MIT
// A screenshot as the headless host takes it: the display rendered to
// palette indices and encoded as PNG, which is what the run waits for (the
// Time column); the file then goes to the host's writer thread. file_ms is
// that thread's part: the file written through the output writer
// (temporary file, fsync, rename, fsync of the folder), timed apart. The
// displays are those a reader sees in the demo issue, copied during one
// headless visit in this process: the title picture, an article page, the
// main menu, the gallery's menu, four of its pictures (the test card and
// the three that compress worst) and the closing text.
// Target: at most 3 ms a frame, wall time.
// BENCH_KEEP_SHOTS=FOLDER leaves the frames there as PNG files to look at.
//
// Two synthetic RGBA frames follow for information only, labelled so,
// through the writer for RGBA frames (the window's screenshots): a text
// pattern and a noise-like 256-colour moire that compresses far worse than
// any real picture (the worst case, not the target figure).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "flow/visit.h"
#include "image/png.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "screen/scan_codes.h"

namespace {

constexpr uint64_t kNsPerMs = 1'000'000ull;
constexpr int kTimeLimitStatus = 3;

struct Key {
    uint64_t at_ms;
    uint8_t make_code;
    bool extended;
};

// Tapped (pressed, released 50 ms later): Space, Space through the title
// pictures; Down held in the introductory article, Esc to the main menu;
// five times Down to the picture gallery, Enter; Enter on the test card, Esc;
// Down, Enter on the plasma, Esc; Down, Enter on the Mandelbrot set, Esc;
// Right, Down, Enter on the rings, Esc; Esc, Esc out to the closing text.
struct Held {
    uint64_t from_ms, to_ms;
    uint8_t make_code;
    bool extended;
};
constexpr Key kTaps[] = {
    {1500, kScanSpace, false},  {3500, kScanSpace, false},  {7000, kScanEsc, false},  {8500, kScanDown, true},
    {8900, kScanDown, true},    {9300, kScanDown, true},    {9700, kScanDown, true},  {10100, kScanDown, true},
    {10600, kScanEnter, false}, {12500, kScanEnter, false}, {16000, kScanEsc, false}, {18000, kScanDown, true},
    {18500, kScanEnter, false}, {22000, kScanEsc, false},   {24000, kScanDown, true}, {24500, kScanEnter, false},
    {28000, kScanEsc, false},   {30000, kScanRight, true},  {30400, kScanDown, true}, {30800, kScanEnter, false},
    {34000, kScanEsc, false},   {36000, kScanEsc, false},   {38000, kScanEsc, false},
};
constexpr Held kHeld[] = {{5500, 6500, kScanDown, true}};

struct Shot {
    const char* name;
    uint64_t at_ms;
};
constexpr Shot kShots[] = {
    {"title_picture", 1000},       {"article_page", 6800},       {"main_menu", 8000},
    {"gallery_menu", 12000},       {"gallery_test_card", 15000}, {"gallery_plasma", 21000},
    {"gallery_mandelbrot", 27000}, {"gallery_rings", 33500},     {"closing_text", 40500},
};
constexpr uint64_t kRunUntilMs = 41000;

// The display as it stood at a screenshot, its memory copied so that it
// can be rendered again after the visit.
struct CopiedDisplay {
    std::vector<uint8_t> text, video, dac, crtc, attribute_palette, font;
    platform::DisplayState state;

    static constexpr size_t kTextBytes = 32 * 1024;
    static constexpr size_t kVideoBytes = 640 * 512;

    explicit CopiedDisplay(const platform::DisplayState& shown)
        : text(shown.text_memory, shown.text_memory + kTextBytes),
          video(shown.video_memory, shown.video_memory + kVideoBytes),
          dac(shown.dac, shown.dac + platform::kDacComponents),
          crtc(shown.crtc, shown.crtc + platform::kCrtcRegisterCount),
          attribute_palette(shown.attribute_palette, shown.attribute_palette + 16),
          font(shown.font, shown.font + platform::kFontBlockBytes),
          state(shown) {
        state.text_memory = text.data();
        state.video_memory = video.data();
        state.dac = dac.data();
        state.crtc = crtc.data();
        state.attribute_palette = attribute_palette.data();
        state.font = font.data();
    }
};

struct Captured {
    std::string name;
    CopiedDisplay display;
};

class QuietHost : public platform::Host {
public:
    void OnSample(uint8_t, uint32_t) override {}
    void OnWarning(const std::string&) override {}
};

// One visit without the card (the frames are the same), kept for every benchmark.
const std::vector<Captured>& ReaderFrames(std::string* problem) {
    static std::vector<Captured> frames;
    static std::string failure;
    static bool done = false;
    if (done) {
        *problem = failure;
        return frames;
    }
    done = true;
    platform::Config config;
    config.directory = NUBRO_BINARY_DIR;
    config.command_tail = "nosb";
    if (!std::filesystem::exists(std::filesystem::path(config.directory) / "NUBRO.EXE")) {
        failure = "the demo issue is not built: NUBRO.EXE is missing from the build directory";
        *problem = failure;
        return frames;
    }
    QuietHost host;
    platform::Boot(config, &host);
    auto tap = [](uint64_t down_ms, uint64_t up_ms, uint8_t code, bool extended) {
        platform::At(down_ms * kNsPerMs, [code, extended] { platform::KeyDown(code, extended); });
        platform::At(up_ms * kNsPerMs, [code, extended] { platform::KeyUp(code, extended); });
    };
    for (const Key& key : kTaps) tap(key.at_ms, key.at_ms + 50, key.make_code, key.extended);
    for (const Held& key : kHeld) tap(key.from_ms, key.to_ms, key.make_code, key.extended);
    for (const Shot& shot : kShots) {
        platform::At(shot.at_ms * kNsPerMs, [&shot] {
            frames.push_back({shot.name, CopiedDisplay(platform::CurrentDisplay())});
        });
    }
    platform::At(kRunUntilMs * kNsPerMs, [] { throw platform::Stop{kTimeLimitStatus}; });
    const int status = platform::Run(NubroMain);
    if (status != kTimeLimitStatus) failure = "the visit ended before its last screenshot";
    if (frames.size() != std::size(kShots)) failure = "the visit did not reach every screenshot";
    *problem = failure;
    if (const char* keep = std::getenv("BENCH_KEEP_SHOTS")) {
        // For a look at what is measured: the frames as PNG files in that folder.
        for (const Captured& c : frames) {
            platform::IndexedFrame frame;
            platform::RenderIndexedFrame(c.display.state, &frame);
            std::string error;
            image::WritePngScreenshotIndexed((std::filesystem::path(keep) / (c.name + ".png")).string(), frame.width_px,
                                             frame.height_px, frame.indices.data(), frame.palette_rgb,
                                             frame.palette_entries, &error);
        }
    }
    return frames;
}

// A text screen's look: 720 x 400, a few colours in runs of 9-dot cells.
platform::Frame TextFrame() {
    platform::Frame frame{720, 400, std::vector<uint8_t>(720 * 400 * 4)};
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 720; ++x) {
            const bool ink = ((x / 9 * 7 + y / 16 * 3 + (x % 9) * (y % 16)) % 5) < 2 && (y % 16) < 14;
            const int c = ink ? 1 + (x / 9 + y / 16) % 15 : 0;
            uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * 720 + x) * 4];
            p[0] = static_cast<uint8_t>(c * 17), p[1] = static_cast<uint8_t>(c * 5),
            p[2] = static_cast<uint8_t>(255 - c * 13), p[3] = 255;
        }
    }
    return frame;
}

// 640 x 480 in 256 colours, a moire that changes colour almost every pixel.
platform::Frame MoireFrame() {
    platform::Frame frame{640, 480, std::vector<uint8_t>(640 * 480 * 4)};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int c = (x / 3 + y / 2 + ((x * y) >> 7)) & 0xFF;
            uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * 640 + x) * 4];
            p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c * 3), p[2] = static_cast<uint8_t>(c ^ 0x5A),
            p[3] = 255;
        }
    }
    return frame;
}

// A folder of the benchmark's own for the files of one benchmark, each
// iteration's under a fresh name, as a run's screenshots are (a run never
// writes two onto one name). Removed with its files when done.
class ShotFolder {
public:
    std::string Next() { return folder_.File("shot-" + std::to_string(++count_) + ".png"); }
    std::string Last() const { return folder_.File("shot-" + std::to_string(count_) + ".png"); }

private:
    commontest::TemporaryFolder folder_;
    int count_ = 0;
};

// file_ms: the encoded file written again and again through the output
// writer, each time under a fresh name, as the writer thread writes it.
void CountFileWrites(benchmark::State& state, const std::vector<uint8_t>& encoded) {
    constexpr int kWrites = 50;
    ShotFolder shots;
    const std::string_view bytes(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWrites; ++i) {
        if (!files::WriteWholeFile(shots.Next(), bytes, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double write_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["file_ms"] = write_s * 1000 / kWrites;
    state.counters["bytes"] = static_cast<double>(encoded.size());
}

// The time is what a run spends on a screenshot: `encode` (into the
// buffer it is given) run again and again; file_ms after it.
template <typename Encode>
void TimeScreenshot(benchmark::State& state, const char* label, Encode encode) {
    std::vector<uint8_t> encoded;
    std::string error;
    for (auto _ : state) {
        if (!encode(&encoded, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(encoded.data());
    }
    CountFileWrites(state, encoded);
    state.SetLabel(label);
}

// A reader's display: rendered to indices and encoded.
void ReaderScreenshot(benchmark::State& state, size_t which) {
    std::string problem;
    const std::vector<Captured>& frames = ReaderFrames(&problem);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const Captured& shot = frames[which];
    platform::IndexedFrame frame;
    TimeScreenshot(state, "target: <= 3 ms a frame", [&](std::vector<uint8_t>* encoded, std::string* error) {
        platform::RenderIndexedFrame(shot.display.state, &frame);
        return image::WritePngScreenshotIndexedToMemory(shot.name, frame.width_px, frame.height_px,
                                                        frame.indices.data(), frame.palette_rgb, frame.palette_entries,
                                                        encoded, error);
    });
}

// An RGBA frame through the RGBA encoder.
void RgbaScreenshot(benchmark::State& state, const platform::Frame& frame) {
    TimeScreenshot(state, "synthetic RGBA, for information: not the target case",
                   [&](std::vector<uint8_t>* encoded, std::string* error) {
                       return image::WritePngScreenshotToMemory("synthetic", frame.width_px, frame.height_px,
                                                                frame.rgba.data(), encoded, error);
                   });
}

void RegisterAll() {
    for (size_t i = 0; i < std::size(kShots); ++i) {
        benchmark::RegisterBenchmark((std::string("Screenshot/") + kShots[i].name).c_str(),
                                     [i](benchmark::State& state) { ReaderScreenshot(state, i); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    static const platform::Frame text = TextFrame();
    static const platform::Frame moire = MoireFrame();
    benchmark::RegisterBenchmark("SyntheticScreenshot/text_pattern",
                                 [](benchmark::State& state) { RgbaScreenshot(state, text); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SyntheticScreenshot/moire_worst_case",
                                 [](benchmark::State& state) { RgbaScreenshot(state, moire); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
const int kRegistered = (RegisterAll(), 0);

} // namespace
