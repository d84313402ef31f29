// A screenshot as the headless host writes it: the frame on display encoded
// and written to a PNG file, for a text frame and a mode 101h picture.
// Target: at most 3 ms a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/png.h"

namespace {

// A text screen's look: 720 x 400, a few colours in runs of 9-dot cells.
std::vector<uint8_t> TextFrame() {
    std::vector<uint8_t> rgba(720 * 400 * 4);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 720; ++x) {
            const bool ink = ((x / 9 * 7 + y / 16 * 3 + (x % 9) * (y % 16)) % 5) < 2 && (y % 16) < 14;
            const int c = ink ? 1 + (x / 9 + y / 16) % 15 : 0;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 720 + x) * 4];
            p[0] = static_cast<uint8_t>(c * 17), p[1] = static_cast<uint8_t>(c * 5),
            p[2] = static_cast<uint8_t>(255 - c * 13), p[3] = 255;
        }
    }
    return rgba;
}

// A picture's look: 640 x 480 in 256 colours, smooth gradients with detail.
std::vector<uint8_t> PictureFrame() {
    std::vector<uint8_t> rgba(640 * 480 * 4);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int c = (x / 3 + y / 2 + ((x * y) >> 7)) & 0xFF;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
            p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c * 3), p[2] = static_cast<uint8_t>(c ^ 0x5A),
            p[3] = 255;
        }
    }
    return rgba;
}

void Screenshot(benchmark::State& state, int width, int height, const std::vector<uint8_t>& rgba) {
    const std::string path = (std::filesystem::temp_directory_path() / "nubro-screenshot-bench.png").string();
    std::string error;
    for (auto _ : state) {
        if (!image::WritePngScreenshot(path, width, height, rgba.data(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel("target: <= 3 ms a frame");
    std::filesystem::remove(path);
}

void BM_ScreenshotText(benchmark::State& state) { Screenshot(state, 720, 400, TextFrame()); }
void BM_ScreenshotPicture(benchmark::State& state) { Screenshot(state, 640, 480, PictureFrame()); }
BENCHMARK(BM_ScreenshotText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenshotPicture)->Unit(benchmark::kMillisecond);

} // namespace
