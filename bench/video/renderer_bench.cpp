// SPDX-License-Identifier: MIT
// Frames per second of the renderer: a full text screen (with a split and a
// scrolled window, as the article viewer shows it) and a mode 101h picture.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "pc/display.h"
#include "pc/vga_defaults.h"
#include "pc/vga_fonts.h"

namespace {

void BM_TextFrame(benchmark::State& state) {
    std::vector<uint8_t> memory(32 * 1024);
    // Characters run 20h to FFh and attributes 01h to 7Fh, so bit 7 of an attribute is never set.
    // The cycles of 224 and 127 share no factor, so no character and attribute pair repeats within
    // the 16,384 cells.
    for (size_t i = 0; i < memory.size(); i += 2) {
        memory[i] = static_cast<uint8_t>(0x20 + (i / 2) % 0xE0);
        memory[i + 1] = static_cast<uint8_t>((i / 2) % 0x7F + 1);
    }
    std::array<uint8_t, 25> crtc = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x02, 0x0F, 0x0D, 0x0E, 0x00,
                                    0x50, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0x80};
    std::array<uint8_t, 256 * 32> font{};
    // Glyphs sit 32 bytes apart; the bytes after the 14 copied stay zero.
    for (int g = 0; g < 256; ++g) std::memcpy(&font[g * 32], &platform::kFont8x14[g * 14], 14);
    platform::DisplayState display;
    // The state holds bare pointers, so these buffers must outlive the loop.
    display.text_memory = memory.data();
    display.dac = platform::kDefaultTextDac;
    display.crtc = crtc.data();
    display.attribute_palette = platform::kDefaultAttributePalette;
    display.font = font.data();
    platform::Frame frame;
    for (auto _ : state) {
        platform::RenderFrame(display, &frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        ++display.frame_count;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextFrame);

void BM_Mode101hFrame(benchmark::State& state) {
    std::vector<uint8_t> video(640 * 512);
    // Each row starts 129 further on than the one above: pixel 640 gives 4480 + 1, which is 129
    // modulo 256.
    for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<uint8_t>(i * 7 + i / 640);
    std::array<uint8_t, 768> dac{};
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
    platform::DisplayState display;
    display.graphics = true;
    display.video_memory = video.data();
    display.dac = dac.data();
    platform::Frame frame;
    for (auto _ : state) {
        platform::RenderFrame(display, &frame);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mode101hFrame);

} // namespace
