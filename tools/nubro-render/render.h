// SPDX-License-Identifier: MIT
// Plays a module through the reader's own loader, replay and mixer, on a
// freshly booted emulated PC that reads the host file as its module.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nubro_render {

constexpr uint16_t kRateHz = 16000;
constexpr uint16_t kPieceSamples = 1024;              // what the sound output asks for at a time
constexpr uint32_t kTailSamples = kRateHz;            // rendered after the song has ended
constexpr uint32_t kMaxSamples = 20u * 60u * kRateHz; // 20 minutes

struct Request {
    std::filesystem::path file;           // the module, or a container holding it
    uint32_t offset = 0;                  // file offset of the module (ModuleOffset)
    std::optional<uint32_t> sample_count; // exactly this many; else until the end plus one second,
                                          // or until the song has looped back `passes` times
    uint32_t passes = 1;                  // passes of a song that jumps back to a position it played
};

constexpr uint32_t kMaxPasses = 100;

struct Outcome {
    bool loaded = false;
    std::string failure;               // what stopped the load, for the person running the tool
    std::vector<std::string> warnings; // a module that loaded but is not what its header says
    bool song_ended = false;           // the replay reached the end of the song
    uint32_t loops = 0;                // jumps back to a position already played
    std::vector<uint8_t> samples;      // unsigned 8-bit mono at kRateHz
};

Outcome Render(const Request& request);

} // namespace nubro_render
