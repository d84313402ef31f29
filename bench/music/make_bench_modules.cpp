// SPDX-License-Identifier: MIT
// Writes the modules that `make bench` renders with nubro-render, xmp and
// openmpt123: four-channel M.K. modules of about four minutes, all four
// channels playing throughout, that use every effect the replay routine
// knows (0 arpeggio, 1 and 2 slides, 3 tone portamento, 4 vibrato, 5 and 6
// with a volume slide, 9 sample offset, A volume slide, B position jump,
// C volume, D pattern break, F speed and tempo), on looped and one-shot
// samples of several lengths. The same seed gives the same bytes.
//
//   make_bench_modules FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "module_builder.h"

namespace {

using musictest::Cell;
using musictest::ModuleBuilder;

// Amiga periods of octaves 1 to 3 (C-1 856 ... B-3 113).
constexpr uint16_t kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

std::vector<uint8_t> Wave(size_t bytes, int kind, std::mt19937& random) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        const double t = double(i) / 64.0;
        double v = 0;
        switch (kind) {
        case 0: v = std::sin(t * 2 * M_PI); break;                                                // sine
        case 1: v = (i / 32) % 2 ? 0.8 : -0.8; break;                                             // square
        case 2: v = 2.0 * (double(i % 64) / 64.0) - 1.0; break;                                   // saw
        case 3: v = (double(random() % 2001) / 1000.0 - 1.0) * std::exp(-double(i) / 900); break; // noise hit
        default: v = std::sin(t * 2 * M_PI) * 0.6 + std::sin(t * 6 * M_PI) * 0.3; break;          // organ
        }
        data[i] = uint8_t(int8_t(std::lround(v * 120)));
    }
    return data;
}

ModuleBuilder Song(unsigned seed) {
    std::mt19937 random(seed);
    ModuleBuilder m;
    // Samples 1-5 looped over their second half, 6-8 one-shot hits.
    for (int n = 1; n <= 8; ++n) {
        const size_t bytes = n <= 5 ? 2000 + 1800 * size_t(n) : 3000 + 500 * size_t(n);
        musictest::SampleSpec& s = m.Sample(n, Wave(bytes, n <= 5 ? n - 1 : 3, random), uint8_t(40 + 3 * n));
        if (n <= 5) {
            s.repeat_start_words = uint16_t(s.length_words / 2);
            s.repeat_length_words = uint16_t(s.length_words - s.repeat_start_words);
        }
    }
    // One pattern per position, so that every jump goes forward.
    constexpr int kPatterns = 36;
    constexpr int kPositions = kPatterns;
    m.song_length = kPositions;
    for (int p = 0; p < kPositions; ++p) m.orders[p] = uint8_t(p);
    // Effects a cell may carry after its note, with parameters as songs use them.
    const uint8_t commands[] = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x9, 0xA, 0xC};
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
        for (int row = 0; row < 64; ++row) {
            for (int channel = 1; channel <= 4; ++channel) {
                Cell& c = m.At(size_t(pattern), row, channel);
                const bool note = channel == 4 ? row % 4 == 0 : row % (channel + 1) == 0;
                if (note) {
                    c.period = kPeriods[random() % 36];
                    c.sample = uint8_t(channel == 4 ? 6 + random() % 3 : 1 + random() % 5);
                }
                const uint8_t command = commands[random() % (sizeof commands)];
                switch (command) {
                case 0x0: c.parameter = uint8_t(random() % 2 ? 0x37 : 0x47); break;
                case 0x1:
                case 0x2: c.parameter = uint8_t(1 + random() % 8); break;
                case 0x3: c.parameter = uint8_t(4 + random() % 28); break;
                case 0x4: c.parameter = uint8_t((2 + random() % 8) << 4 | (1 + random() % 8)); break;
                case 0x5:
                case 0x6:
                case 0xA: c.parameter = uint8_t(random() % 2 ? 0x02 : 0x20); break;
                case 0x9: c.parameter = uint8_t(random() % 16); break;
                case 0xC: c.parameter = uint8_t(24 + random() % 41); break;
                }
                c.command = command;
            }
        }
        // Speed and tempo at the top of every pattern, a break or a jump to
        // the next position (never back) near the end of some.
        Cell& top = m.At(size_t(pattern), 0, 1);
        top.command = 0xF;
        top.parameter = pattern % 3 == 0 ? uint8_t(5 + pattern % 3) : uint8_t(110 + 8 * (pattern % 5));
        if (pattern % 4 == 1) {
            Cell& end = m.At(size_t(pattern), 56, 2);
            end.command = 0xD;
            end.parameter = 0x04; // row 4 of the next position
        }
    }
    // Position jumps, each to the position after its own.
    for (int p = 6; p + 1 < kPositions; p += 8) {
        Cell& jump = m.At(size_t(p), 60, 3);
        jump.command = 0xB;
        jump.parameter = uint8_t(p + 1);
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bench_modules FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (unsigned n = 1; n <= 4; ++n) {
        const ModuleBuilder song = Song(20270102u + n);
        // Every effect the replay routine knows, or the comparison says nothing.
        bool used[16] = {};
        for (const musictest::Pattern& pattern : song.patterns)
            for (const Cell& cell : pattern)
                used[cell.command & 15] = used[cell.command & 15] || cell.command || cell.parameter;
        for (int command : {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x9, 0xA, 0xB, 0xC, 0xD, 0xF}) {
            if (!used[command]) {
                std::fprintf(stderr, "make_bench_modules: module %u uses no effect %Xh\n", n, command);
                return 1;
            }
        }
        const std::vector<uint8_t> bytes = song.Bytes();
        const std::filesystem::path path = folder / ("bench" + std::to_string(n) + ".mod");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_bench_modules: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
