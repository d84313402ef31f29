// The rendered music, sample for sample: checksums of every second of the
// demo issue's songs and of small modules whose looped samples step at
// fractional rates (with and without volume and period effects), against
// tests/golden/music_renders.txt (`make rebaseline` rewrites it). A change
// to the loader, the replay or the mixer that alters one sample anywhere
// shows here, with the song and the second where it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temporary_folder.h"
#include "harness/golden.h"
#include "module_builder.h"
#include "render.h"

namespace {

using musictest::ModuleBuilder;
using musictest::SampleSpec;

constexpr uint32_t kSecondSamples = nubro_render::kRateHz;
constexpr uint32_t kSongSeconds = 60;
constexpr uint32_t kModuleSeconds = 4;

// FNV-1a, 32 bits: enough to tell one sample apart.
uint32_t Checksum(const uint8_t* bytes, size_t count) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// One line per render: its name, then the checksum of each second.
std::string Line(const std::string& name, const nubro_render::Outcome& out) {
    std::string line = name;
    if (!out.loaded) return line + " not loaded: " + out.failure + "\n";
    for (size_t at = 0; at < out.samples.size(); at += kSecondSamples) {
        char text[16];
        std::snprintf(text, sizeof text, " %08X",
                      Checksum(out.samples.data() + at, std::min<size_t>(kSecondSamples, out.samples.size() - at)));
        line += text;
    }
    return line + "\n";
}

// A ramp that is not symmetric, so that a loop that starts at the wrong
// byte or jumps short sounds different.
std::vector<uint8_t> Ramp(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((i * 37 + i * i) & 0xFF);
    return bytes;
}

struct LoopCase {
    const char* name;
    uint16_t period; // the note's: 428 is about 0.26 sample a step, 113 about 0.98
    uint8_t command, parameter;
};

// Two looped samples on two channels, one note each, with the case's effect
// on every row of the first.
ModuleBuilder LoopModule(const LoopCase& c) {
    ModuleBuilder b;
    SampleSpec& first = b.Sample(1, Ramp(74), 48);
    first.repeat_start_words = 5;
    first.repeat_length_words = 13; // a loop of 26 bytes, odd steps across it
    SampleSpec& second = b.Sample(2, Ramp(300), 64);
    second.repeat_start_words = 100;
    second.repeat_length_words = 50;
    second.finetune = 3;
    b.At(0, 0, 1) = {c.period, 1, c.command, c.parameter};
    b.At(0, 0, 2) = {static_cast<uint16_t>(c.period + 61), 2, 0, 0};
    for (int row = 1; row < 64; ++row) b.At(0, row, 1) = {0, 0, c.command, c.parameter};
    b.At(0, 32, 2) = {907, 2, 0, 0};
    return b;
}

TEST(MusicGolden, EveryRenderIsAsItsChecksums) {
    std::string text;
    for (int song = 1; song <= 4; ++song) {
        const std::string name = "song" + std::to_string(song) + ".mod";
        const std::filesystem::path path = std::filesystem::path(NUBRO_BINARY_DIR) / "magazine" / "modules" / name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path << ": the demo songs are built first";
        text += Line(name, nubro_render::Render({path, 0, kSongSeconds * kSecondSamples}));
    }
    const LoopCase cases[] = {
        {"loop-428", 428, 0, 0},
        {"loop-113", 113, 0, 0},
        {"loop-1712", 1712, 0, 0},
        {"loop-volume-slide", 339, 0xA, 0x02},
        {"loop-set-volume", 254, 0xC, 0x21},
        {"loop-portamento-up", 640, 0x1, 0x03},
        {"loop-portamento-down", 200, 0x2, 0x04},
        {"loop-vibrato", 381, 0x4, 0x47},
        {"loop-arpeggio", 302, 0x0, 0x37},
    };
    commontest::TemporaryFolder dir;
    for (const LoopCase& c : cases) {
        const std::string file = std::string(c.name) + ".mod";
        dir.Write(file, LoopModule(c).Bytes());
        text += Line(c.name, nubro_render::Render({dir.path() / file, 0, kModuleSeconds * kSecondSamples}));
    }
    harness::ExpectGoldenText("music_renders.txt", text);
}

} // namespace
