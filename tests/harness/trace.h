// SPDX-License-Identifier: MIT
// Reading the platform's trace (JSON lines): events by kind, the palettes
// written, the container reads, and a summary a person can review.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace harness {

// The events of a trace, parsed; only those of kind `ev` when given. The
// palette events lose their 768-component "dac" field (TracedPalettes reads it).
std::vector<nlohmann::json> Events(const std::vector<std::string>& trace, const std::string& ev = {});

// The palettes of a trace, in order: each complete write of the DAC's 256
// entries, as 768 components; lines before `from` are skipped.
std::vector<std::vector<uint8_t>> TracedPalettes(const std::vector<std::string>& trace, size_t from = 0);

// The palettes written between two trace lines (indices, to exclusive).
std::vector<std::vector<uint8_t>> PalettesBetween(const std::vector<std::string>& trace, size_t from_line,
                                                  size_t to_line);

// Index of the n-th (0-based) trace line that contains text, or trace.size().
size_t FindLine(const std::vector<std::string>& trace, const std::string& text, int n = 0);

// The container reads of a trace: each seek with the reads that follow it
// on that handle until the next seek or close.
struct ContentRead {
    uint32_t offset;
    uint32_t count;
    uint32_t got;
    std::vector<uint32_t> counts; // of each read
    std::vector<uint32_t> gots;
};
std::vector<ContentRead> ContentReads(const std::vector<std::string>& trace);

// The events of a trace that a person can read: modes, files, keys, prints,
// exit, with times in milliseconds; palette writes and CRT controller writes
// are counted in runs between them.
std::string Summary(const std::vector<std::string>& trace);

} // namespace harness
