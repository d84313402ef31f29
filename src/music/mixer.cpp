// SPDX-License-Identifier: MIT
// InitPlayer, FillSamples and MixChannel: one tick at a time into TickBuffer,
// handed out in pieces of any size.
#include "music/mixer.h"
#include "music/module.h"

#include "platform/rep.h"

uint16_t StepTable[kStepTableSize];
int8_t VolumeTable[65][256];
uint8_t TickBuffer[kTickBufferSize];
uint16_t TickBufferRead;
uint16_t TickBufferLeft;

namespace {

// A sample played at period p runs at 3,615,744 / p bytes per second (8448 Hz at 428).
constexpr uint32_t kPeriodClock = 3615744;

void BuildStepTable() {
    const uint32_t q = kPeriodClock / MixRate;
    const uint32_t d = q * 256;
    // Deliberate: the table covers every period a cell can hold (0 to 4095),
    // not only 0 to 856, so a note above 856 plays at its own pitch.
    for (uint32_t p = 0; p < kStepTableSize; ++p) StepTable[p] = static_cast<uint16_t>(q / 256 < p ? d / p : d % 65536);
}

void BuildVolumeTable() {
    for (int v = 0; v <= 64; ++v)
        for (int b = 0; b < 256; ++b) {
            const int16_t s = static_cast<int8_t>(static_cast<uint8_t>(b));
            const int16_t product = static_cast<int16_t>(s * v);
            // The high byte of the signed product: an arithmetic shift, rounding toward minus infinity.
            VolumeTable[v][b] = static_cast<int8_t>(static_cast<uint16_t>(product) >> 8);
        }
}

} // namespace

void InitPlayer() {
    SongPosition = 0;
    Speed = 6;
    TickCounter = 6;
    RowCounter = 64;
    BreakRow = 0;
    SamplesPerTick = static_cast<uint16_t>(MixRate / 50);
    SongEnded = 0;
    for (Channel& channel : Channels) channel = Channel{};
    TickBufferRead = 0;
    TickBufferLeft = 0;
    BuildStepTable();
    BuildVolumeTable();
}

void MixChannel(Channel* channel, uint8_t* place, uint16_t count) {
    const bool looped = channel->repeatLength > 2;
    const uint16_t end =
        looped ? static_cast<uint16_t>(channel->repeatStart + channel->repeatLength) : channel->sampleLength;
    const int8_t* data = channel->sampleData;
    // Deliberate: bytes at or beyond what was loaded for the sample (all of
    // them for a sample without a block) read as 0; nothing outside a block is read.
    const uint16_t loaded = data != nullptr ? channel->loadedLength : 0;
    const int8_t* volume_row = VolumeTable[channel->volume];
    const uint8_t step_whole = static_cast<uint8_t>(channel->step >> 8);
    const uint8_t step_fraction = static_cast<uint8_t>(channel->step);
    uint16_t position = channel->position;
    uint8_t fraction = channel->positionFraction;

    for (uint16_t i = 0; i < count; ++i) {
        if (position >= end) {
            if (!looped) break;
            position = static_cast<uint16_t>(position - channel->repeatLength);
        }
        const uint8_t byte = position < loaded ? static_cast<uint8_t>(data[position]) : 0;
        place[i] = static_cast<uint8_t>(place[i] + static_cast<uint8_t>(volume_row[byte]));
        const uint16_t sum = static_cast<uint16_t>(fraction + step_fraction);
        fraction = static_cast<uint8_t>(sum);
        position = static_cast<uint16_t>(position + step_whole + (sum >> 8));
    }
    channel->position = position;
    channel->positionFraction = fraction;
}

void FillSamples(uint8_t* destination, uint16_t count) {
    while (count != 0) {
        if (TickBufferLeft == 0) {
            // Deliberate: a tick never runs past the end of TickBuffer.
            const uint16_t tick = SamplesPerTick < kTickBufferSize ? SamplesPerTick : kTickBufferSize;
            FillBytes(TickBuffer, 128, tick);
            TickBufferRead = 0;
            TickBufferLeft = tick;
            for (Channel& channel : Channels) MixChannel(&channel, TickBuffer, tick);
            PlayerTick();
        }
        const uint16_t m = TickBufferLeft < count ? TickBufferLeft : count;
        CopyBytes(destination, TickBuffer + TickBufferRead, m);
        destination += m;
        TickBufferRead = static_cast<uint16_t>(TickBufferRead + m);
        TickBufferLeft = static_cast<uint16_t>(TickBufferLeft - m);
        count = static_cast<uint16_t>(count - m);
    }
}
