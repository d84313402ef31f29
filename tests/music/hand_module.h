// SPDX-License-Identifier: MIT
// A module set up by hand in host memory, without the loader: for tests of
// the replay routine and the mixer on exactly the state they are given.
#pragma once
#include <cstdint>
#include <vector>

#include "flow/visit.h"
#include "module_builder.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/replay.h"

namespace musictest {

inline bool IsZero(const Channel& c) {
    return c.sampleData == nullptr && c.position == 0 && c.sampleLength == 0 && c.repeatStart == 0 &&
           c.repeatLength == 0 && c.volume == 0 && c.positionFraction == 0 && c.period == 0 && c.step == 0 &&
           c.effect == 0 && c.portaTarget == 0 && c.portaSpeed == 0 && c.vibratoPosition == 0 && c.vibratoParam == 0 &&
           c.offsetParam == 0 && c.arpeggioSteps[0] == 0 && c.arpeggioSteps[1] == 0 && c.arpeggioSteps[2] == 0 &&
           c.arpeggioIndex == 0 && c.loadedLength == 0;
}

class HandModule {
public:
    explicit HandModule(size_t pattern_count = 8) : patterns_(pattern_count * 1024, 0) {
        MixRate = 16000;
        ClearModule();
        InitPlayer();
        PatternData = patterns_.data();
        SongLength = 1;
        RestartPosition = 127;
    }
    ~HandModule() { ClearModule(); }

    void SetCell(int pattern, int row, int channel, Cell c) {
        PutCell(patterns_.data() + pattern * 1024 + row * 16 + (channel - 1) * 4, c);
    }

    // Sample n with these bytes as its whole loaded data.
    void SetSample(int n, std::vector<uint8_t> bytes, uint8_t volume = 64, uint16_t repeat_start = 0,
                   uint16_t repeat_length = 0) {
        data_[n] = std::move(bytes);
        SampleEntry& e = SampleTable[n];
        e.sampleData = reinterpret_cast<const int8_t*>(data_[n].data());
        e.sampleLength = uint16_t(data_[n].size());
        e.loadedLength = uint16_t(data_[n].size());
        e.repeatStart = repeat_start;
        e.repeatLength = repeat_length;
        e.defaultVolume = volume;
    }

    // Runs PlayerTick until the next row tick has been run (the row is read).
    void NextRow() {
        while (TickCounter != 1) PlayerTick();
        PlayerTick();
    }
    // Runs n ticks that are not row ticks (the current row must have them left).
    void EffectTicks(int n) {
        for (int i = 0; i < n; ++i) PlayerTick();
    }

    uint8_t* patterns() { return patterns_.data(); }

private:
    std::vector<uint8_t> patterns_;
    std::vector<uint8_t> data_[32];
};

} // namespace musictest
