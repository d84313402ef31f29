// SPDX-License-Identifier: MIT
// Builds small four-channel modules byte by byte, for tests, benchmarks and
// fuzzing seeds: the 31-sample layout with any tag, or the 15-sample layout.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "music/mod_layout.h"

namespace musictest {

struct Cell {
    uint16_t period = 0; // 0 to 4095
    uint8_t sample = 0;  // 0 to 255 (the cell holds 8 bits)
    uint8_t command = 0; // 0 to 15
    uint8_t parameter = 0;
};

struct SampleSpec {
    uint16_t length_words = 0;
    uint8_t finetune = 0;
    uint8_t volume = 0;
    uint16_t repeat_start_words = 0;
    uint16_t repeat_length_words = 0;
    // The stored bytes: exactly 2 x length_words of them are written (missing
    // ones as 0), unless the module is cut short.
    std::vector<uint8_t> data;
};

using Pattern = std::array<Cell, 64 * 4>;

// The cell's four stored bytes at `at`.
inline void PutCell(uint8_t* at, const Cell& c) {
    at[0] = uint8_t((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
    at[1] = uint8_t(c.period);
    at[2] = uint8_t((c.sample << 4) | (c.command & 0x0F));
    at[3] = c.parameter;
}

class ModuleBuilder {
public:
    std::string tag = "M.K."; // 4 bytes at 1080 in the 31-sample layout
    bool fifteen_samples = false;
    uint8_t song_length = 1;
    uint8_t restart = 127;
    std::array<uint8_t, 128> orders{};
    std::vector<Pattern> patterns = std::vector<Pattern>(1);
    std::array<SampleSpec, 31> samples{};

    // Cell of channel 1 to 4 in a row of a pattern; the pattern list grows as needed.
    Cell& At(size_t pattern, int row, int channel) {
        if (patterns.size() <= pattern) patterns.resize(pattern + 1);
        return patterns[pattern][row * 4 + (channel - 1)];
    }

    // Sample n (1 to 31) with the given bytes; the length is their count, rounded up to words.
    SampleSpec& Sample(int n, std::vector<uint8_t> data, uint8_t volume = 64) {
        SampleSpec& s = samples[n - 1];
        s.length_words = static_cast<uint16_t>((data.size() + 1) / 2);
        s.volume = volume;
        s.data = std::move(data);
        return s;
    }

    // Number of patterns the loader reads: highest of all 128 orders plus one.
    size_t PatternCount() const {
        uint8_t highest = 0;
        for (uint8_t o : orders) highest = o > highest ? o : highest;
        return size_t(highest) + 1;
    }

    static void PutWord(uint8_t* at, uint16_t value) {
        at[0] = uint8_t(value >> 8);
        at[1] = uint8_t(value);
    }

    std::vector<uint8_t> Bytes() const {
        const int sample_count = fifteen_samples ? mod_layout::kOldSamples : mod_layout::kSamples;
        std::vector<uint8_t> out(mod_layout::kTitleBytes, 0);
        const char title[] = "test module";
        for (size_t i = 0; i + 1 < sizeof title; ++i) out[i] = uint8_t(title[i]);
        for (int n = 0; n < sample_count; ++n) {
            const SampleSpec& s = samples[n];
            std::vector<uint8_t> header(mod_layout::kSampleHeaderBytes, 0);
            PutWord(&header[mod_layout::kSampleLengthWord], s.length_words);
            header[mod_layout::kSampleFinetune] = s.finetune;
            header[mod_layout::kSampleVolume] = s.volume;
            PutWord(&header[mod_layout::kSampleRepeatStartWord], s.repeat_start_words);
            PutWord(&header[mod_layout::kSampleRepeatLengthWord], s.repeat_length_words);
            out.insert(out.end(), header.begin(), header.end());
        }
        out.push_back(song_length);
        out.push_back(restart);
        out.insert(out.end(), orders.begin(), orders.end());
        if (!fifteen_samples)
            for (uint32_t i = 0; i < mod_layout::kTagBytes; ++i) out.push_back(i < tag.size() ? uint8_t(tag[i]) : 0);
        for (size_t p = 0; p < PatternCount(); ++p) {
            for (uint32_t i = 0; i < mod_layout::kRows * mod_layout::kChannels; ++i) {
                out.resize(out.size() + mod_layout::kCellBytes);
                PutCell(out.data() + out.size() - mod_layout::kCellBytes,
                        p < patterns.size() ? patterns[p][i] : Cell{});
            }
        }
        for (int n = 0; n < sample_count; ++n) {
            const SampleSpec& s = samples[n];
            const size_t bytes = 2 * size_t(s.length_words);
            for (size_t i = 0; i < bytes; ++i) out.push_back(i < s.data.size() ? s.data[i] : 0);
        }
        return out;
    }
};

} // namespace musictest
