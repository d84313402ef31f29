// SPDX-License-Identifier: MIT
// The reader's own loader, replay and mixer run on a module tick by tick,
// recording after each tick where the song stands and what each channel
// holds, with a checksum of the tick's mixed samples: what the tests check
// a module's play against, and the golden per-tick dumps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace musictest {

struct ChannelTick {
    int sample; // the sample number the channel plays (0: none)
    uint16_t period;
    uint8_t volume;
    uint16_t effect; // command << 8 | parameter, as the replay keeps it
    uint16_t arpeggio[3];
};

struct Tick {
    uint64_t samples_before;    // output samples before this tick's, from the start
    uint16_t samples;           // this tick's output samples
    uint32_t checksum;          // FNV-1a of this tick's output samples (mixed before the replay steps)
    int pattern = -1, row = -1; // the row this tick read; -1 on ticks between rows
    uint8_t position, speed;    // SongPosition and Speed after the tick
    bool ended;                 // SongEnded after the tick
    ChannelTick channels[4];
};

struct Replay {
    bool loaded = false;
    std::vector<Tick> ticks;      // until the song ended or max_samples were made
    std::vector<uint8_t> samples; // everything the ticks mixed, in order
};

// Loads bytes as a module file and plays it at 16,000 Hz on a harness machine.
Replay PlayTicks(const std::vector<uint8_t>& bytes, uint64_t max_samples);

// One line per tick: tick number, time in samples, position, row read,
// speed, samples and their checksum, then each channel's sample, period,
// volume and effect.
std::string TickDump(const Replay& replay);

} // namespace musictest
