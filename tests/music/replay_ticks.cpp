/*
 * Plays a module held in memory through the replay and the mixer and turns the run into data to
 * compare or print. PlayTicks loads the bytes, starts the player and calls OneTick until the song
 * ends or enough samples are made; TickDump formats the result later without touching the player.
 * The player's state is in globals, so a tick is copied out before the next FillSamples call
 * changes it.
 */
#include "music/replay_ticks.h"

#include <cstdio>

#include "harness/machine.h"
#include "music/in_machine.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/replay.h"

namespace musictest {

namespace {

// The product wraps at 32 bits, as the hash needs; a count of 0 returns the start value, 811C9DC5
// in hex.
uint32_t Fnv1a(const uint8_t* bytes, size_t count) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

int SampleNumber(const int8_t* data) {
    if (data == nullptr) return 0;
    // Samples are numbered from 1, leaving 0 free for a channel with none; if two entries share a
    // block, the lower number is returned.
    for (int n = 1; n <= 31; ++n)
        if (SampleTable[n].sampleData == data) return n;
    return -1; // not the start of any sample's block
}

// One tick through the mixer (which runs the replay after mixing), recorded.
Tick OneTick(uint64_t samples_before, std::vector<uint8_t>* samples) {
    Tick tick{};
    tick.samples_before = samples_before;
    // The cap keeps FillSamples within out; the tick then records the capped count.
    tick.samples = SamplesPerTick < kTickBufferSize ? SamplesPerTick : kTickBufferSize;
    uint8_t out[kTickBufferSize];
    FillSamples(out, tick.samples);
    tick.checksum = Fnv1a(out, tick.samples);
    samples->insert(samples->end(), out, out + tick.samples);
    tick.position = SongPosition;
    tick.speed = Speed;
    tick.ended = SongEnded != 0;
    // A row tick sets the counter to the speed again and leaves the row pointer after the row it read.
    if (!tick.ended && TickCounter == Speed && RowPointer != nullptr && PatternData != nullptr) {
        // Stepping back one 16-byte row gives the row just played: a distance of 1024 becomes
        // 1008, pattern 0 row 63, not pattern 1 row 0.
        const long offset = (RowPointer - PatternData) - 16;
        tick.pattern = static_cast<int>(offset / 1024);
        tick.row = static_cast<int>(offset % 1024 / 16);
    }
    for (int c = 0; c < 4; ++c) {
        const Channel& channel = Channels[c];
        tick.channels[c] = {SampleNumber(channel.sampleData),
                            channel.period,
                            channel.volume,
                            channel.effect,
                            {channel.arpeggioSteps[0], channel.arpeggioSteps[1], channel.arpeggioSteps[2]}};
    }
    return tick;
}

} // namespace

Replay PlayTicks(const std::vector<uint8_t>& bytes, uint64_t max_samples) {
    Replay replay;
    harness::Machine machine;
    machine.AddFile("SONG.MOD", bytes);
    RunInMachine(machine, [&] {
        ModuleOffset = 0;
        LoadModule("SONG.MOD");
        if (ModuleLoadFailed == 0) {
            replay.loaded = true;
            // InitPlayer works out the step table and the tick length from MixRate, so the rate
            // comes first.
            MixRate = 16000;
            InitPlayer();
            uint64_t made = 0;
            // The limit is tested before a tick, so the last one may pass it: at 320 samples a
            // tick, a limit of 1000 gives 1280 samples.
            while (made < max_samples) {
                replay.ticks.push_back(OneTick(made, &replay.samples));
                made += replay.ticks.back().samples;
                if (replay.ticks.back().ended) break;
            }
        }
        FreeModule();
    });
    return replay;
}

std::string TickDump(const Replay& replay) {
    if (!replay.loaded) return "not loaded\n";
    std::string dump;
    char line[256];
    for (size_t i = 0; i < replay.ticks.size(); ++i) {
        const Tick& t = replay.ticks[i];
        int n = std::snprintf(line, sizeof line, "%5zu %8llu pos %3u", i,
                              static_cast<unsigned long long>(t.samples_before), t.position);
        if (t.row >= 0) {
            n += std::snprintf(line + n, sizeof line - n, " row %2d:%02d", t.pattern, t.row);
        } else {
            // Ten blanks, as wide as the row column, keep the later columns aligned.
            n += std::snprintf(line + n, sizeof line - n, "          ");
        }
        n += std::snprintf(line + n, sizeof line - n, " speed %2u %3u %08X%s", t.speed, t.samples, t.checksum,
                           t.ended ? " end" : "");
        for (const ChannelTick& c : t.channels)
            n +=
                std::snprintf(line + n, sizeof line - n, " | %2d %4u %2u %04X", c.sample, c.period, c.volume, c.effect);
        dump += line;
        dump += '\n';
    }
    return dump;
}

} // namespace musictest
