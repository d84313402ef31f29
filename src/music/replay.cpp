// SPDX-License-Identifier: MIT
// PlayerTick and the effects: rows on the row tick, running effects on the others.
#include "music/replay.h"

#include "music/mixer.h"
#include "music/module.h"

// Plays a module by counting ticks down: PlayerTick either starts a row, where DecodeCell reads
// one cell for each channel, or runs TickEffects on the channels. DecodeCell leaves command and
// parameter in the channel's effect field, and TickEffects works from it until the next row. What
// the mixer needs is left in the channel's sample fields, position, volume and step. Jumps and
// breaks go through SongPosition, BreakRow and RowCounter, which the next row tick reads.
// StepTable must be built before the first tick.
Channel Channels[4];
uint8_t SongPosition;
uint8_t Speed;
uint8_t TickCounter;
uint8_t RowCounter;
uint8_t BreakRow;
uint16_t SamplesPerTick;
const uint8_t* RowPointer;
uint8_t SongEnded;

// Must stay in falling order: ArpeggioSetUp takes the first entry that is not above the channel's
// period.
const uint16_t PeriodTable[kPeriodCount] = {
    856,
    808,
    762,
    720,
    678,
    640,
    604,
    570,
    538,
    508,
    480,
    453, // C-1 to B-1
    428,
    404,
    381,
    360,
    339,
    320,
    302,
    285,
    269,
    254,
    240,
    226, // C-2 to B-2
    214,
    202,
    190,
    180,
    170,
    160,
    151,
    143,
    135,
    127,
    120,
    113, // C-3 to B-3
    // Deliberate: the notes above B-3, so that an arpeggio near the top of the
    // range finds its notes instead of reading past the three octaves.
    107,
    101,
    95,
    90,
    85,
    80,
    76,
    71,
    67,
    64,
    60,
    57,
    53,
    50,
    47,
};

const uint8_t VibratoTable[32] = {
    0,   25,  50,  74,  98,  120, 142, 162, 180, 197, 212, 225, 236, 244, 250, 254,
    255, 254, 250, 244, 236, 225, 212, 197, 180, 162, 142, 120, 98,  74,  50,  25,
};

namespace {

// These limits bound commands 1 and 2 and the vibrato; tone portamento stops at its target
// instead.
constexpr uint16_t kLowestPeriod = 113;
constexpr uint16_t kHighestPeriod = 856;
constexpr int kLastPeriod = kPeriodCount - 1;

// Moves the period by speed and stops exactly on the target: from 428 toward 404 at speed 10 it
// gives 418, 408, then 404. The comparisons are signed so that a subtraction that passes zero
// counts as below the target.
void TonePortamento(Channel* channel, uint8_t speed) {
    const int16_t target = static_cast<int16_t>(channel->portaTarget);
    if (channel->period == channel->portaTarget) return;
    if (static_cast<int16_t>(channel->period) > target) {
        channel->period = static_cast<uint16_t>(channel->period - speed);
        if (static_cast<int16_t>(channel->period) < target) channel->period = channel->portaTarget;
    } else {
        channel->period = static_cast<uint16_t>(channel->period + speed);
        if (static_cast<int16_t>(channel->period) > target) channel->period = channel->portaTarget;
    }
    channel->step = StepTable[channel->period];
}

// Changes only the step, so the stored period stays the centre of the swing. The phase wraps at
// 256; its lower half adds to the period, its upper half subtracts. Speed 4, depth 8 from phase 0:
// phase 16, table entry 4 (98), offset 98 * 8 >> 7 = 6, so period 428 sounds as 434.
void Vibrato(Channel* channel, uint8_t parameter) {
    const uint8_t speed = parameter >> 4;
    const uint8_t depth = parameter & 0x0F;
    channel->vibratoPosition = static_cast<uint8_t>(channel->vibratoPosition + 4 * speed);
    const uint16_t offset = static_cast<uint16_t>((VibratoTable[(channel->vibratoPosition >> 2) & 31] * depth) >> 7);
    int16_t q = channel->vibratoPosition < 128 ? static_cast<int16_t>(channel->period + offset)
                                               : static_cast<int16_t>(channel->period - offset);
    if (q < static_cast<int16_t>(kLowestPeriod)) q = kLowestPeriod;
    if (q > static_cast<int16_t>(kHighestPeriod)) q = kHighestPeriod;
    channel->step = StepTable[q];
}

// Works out the three steps once per row for TickEffects to cycle through. Period 428 is entry 12,
// so parameter 0x47 picks entries 16 (339) and 19 (285). A period between two notes takes the
// higher note, and indexes past the table's end use its last entry.
void ArpeggioSetUp(Channel* channel, uint8_t parameter) {
    int i = kLastPeriod;
    for (int k = 0; k < kPeriodCount; ++k) {
        if (PeriodTable[k] <= channel->period) {
            i = k;
            break;
        }
    }
    const int up_x = i + (parameter >> 4);
    const int up_y = i + (parameter & 0x0F);
    channel->arpeggioSteps[0] = StepTable[PeriodTable[i]];
    channel->arpeggioSteps[1] = StepTable[PeriodTable[up_x < kLastPeriod ? up_x : kLastPeriod]];
    channel->arpeggioSteps[2] = StepTable[PeriodTable[up_y < kLastPeriod ? up_y : kLastPeriod]];
    channel->arpeggioIndex = 0;
}

} // namespace

// Slides down first, then up, with a clamp after each, so the order shows when both digits are
// set: volume 2 with 0x35 goes to 0, then 3.
void VolumeSlide(Channel* channel, uint8_t parameter) {
    int16_t v = static_cast<int16_t>(channel->volume - (parameter & 0x0F));
    if (v < 0) v = 0;
    v = static_cast<int16_t>(v + (parameter >> 4));
    if (v > 64) v = 64;
    channel->volume = static_cast<uint8_t>(v);
}

namespace {

// Row-tick effects, one function each; DecodeCell dispatches by command.
void SetUpTonePortamento(Channel* channel, uint8_t parameter) {
    const uint8_t speed = parameter != 0 ? parameter : channel->portaSpeed;
    channel->portaSpeed = speed;
    // The effect is rewritten with the remembered speed because TickEffects takes the speed from
    // its low byte.
    channel->effect = static_cast<uint16_t>(0x300 | speed);
}

// Each digit is remembered on its own: after 0x48, parameter 0x06 gives 0x46. The phase restarts
// only when the row has a period.
void SetUpVibrato(Channel* channel, uint8_t parameter, uint16_t period) {
    uint8_t speed = parameter >> 4;
    uint8_t depth = parameter & 0x0F;
    if (speed == 0) speed = channel->vibratoParam >> 4;
    if (depth == 0) depth = channel->vibratoParam & 0x0F;
    channel->vibratoParam = static_cast<uint8_t>(speed << 4 | depth);
    channel->effect = static_cast<uint16_t>(0x400 | channel->vibratoParam);
    if (period != 0) channel->vibratoPosition = 0;
}

void SampleOffset(Channel* channel, uint8_t parameter) {
    const uint8_t offset = parameter != 0 ? parameter : channel->offsetParam;
    channel->offsetParam = offset;
    // The offset counts 256-byte units, so 0x10 starts at byte 4096. This has to follow
    // TakePeriod, which sets the position to 0.
    channel->position = static_cast<uint16_t>(offset << 8);
}

void PositionJump(uint8_t parameter) {
    // PlayerTick has already advanced SongPosition when cells are decoded, so this value stands
    // for the next row tick.
    SongPosition = parameter;
    RowCounter = 64;
}

void SetVolume(Channel* channel, uint8_t parameter) { channel->volume = parameter < 64 ? parameter : 64; }

void PatternBreak(uint8_t parameter) {
    // The two digits are read as decimal: 0x12 means row 12, not 18.
    const uint8_t row = static_cast<uint8_t>(10 * (parameter >> 4) + (parameter & 0x0F));
    // Deliberate: a pattern has 64 rows; a break to a row beyond them starts at row 0.
    BreakRow = row <= 63 ? row : 0;
    RowCounter = 64;
}

void SetSpeed(uint8_t parameter) {
    // A Speed of 0 would make TickCounter wrap to 255 at the next tick.
    if (parameter == 0) return;
    if (parameter < 32) {
        Speed = parameter;
        // PlayerTick reloaded the counter before decoding, so it is set again here for the new
        // speed to hold from this row.
        TickCounter = parameter;
    } else {
        // Values from 32 up are a tempo: 125 gives 12875 >> 8 = 50 ticks per second, so 320
        // samples at 16000. The smallest, 32, still gives a divisor of 12.
        SamplesPerTick = static_cast<uint16_t>(MixRate / ((103 * parameter) >> 8));
    }
}

// A sample number on the row: the channel takes the sample's data and volume.
void TakeSample(Channel* channel, uint8_t sample) {
    // The position is left alone, so a sample number without a period swaps data and volume in
    // mid-play.
    const SampleEntry& entry = SampleTable[sample];
    const uint8_t volume = static_cast<uint8_t>(entry.defaultVolume);
    // Deliberate: a stored volume above 64 plays at 64, the loudest row of VolumeTable.
    channel->volume = volume < 64 ? volume : 64;
    channel->sampleData = entry.sampleData;
    channel->sampleLength = entry.sampleLength;
    channel->repeatStart = entry.repeatStart;
    channel->repeatLength = entry.repeatLength;
    channel->loadedLength = entry.sampleData != nullptr ? entry.loadedLength : 0;
}

// A period on the row: the portamento's target, and the note itself unless a
// tone portamento slides to it.
void TakePeriod(Channel* channel, uint16_t period, uint8_t command) {
    channel->portaTarget = period;
    if (command != 3) {
        channel->period = period;
        channel->step = StepTable[period];
        channel->position = 0;
    }
}

} // namespace

// Each call consumes four bytes, so the channels must be decoded in order. Bytes 11 AC 2C 20 give
// period 0x1AC (428), sample 0x12 (18), command C and parameter 0x20. Sample and period come
// before the command, so that command C overrides the default volume.
void DecodeCell(Channel* channel) {
    const uint8_t* cell = RowPointer;
    RowPointer += 4;
    const uint16_t period = static_cast<uint16_t>((cell[0] & 0x0F) << 8 | cell[1]);
    uint8_t sample = static_cast<uint8_t>((cell[0] & 0xF0) | (cell[2] >> 4));
    const uint8_t command = cell[2] & 0x0F;
    const uint8_t parameter = cell[3];
    channel->effect = static_cast<uint16_t>(command << 8 | parameter);

    // Deliberate: the sample table has 31 entries; a higher number means no sample.
    if (sample > 31) sample = 0;
    if (sample != 0) TakeSample(channel, sample);
    if (period != 0) TakePeriod(channel, period, command);
    if (channel->effect == 0) return;

    switch (command) {
    case 0x0: ArpeggioSetUp(channel, parameter); break;
    case 0x3: SetUpTonePortamento(channel, parameter); break;
    case 0x4: SetUpVibrato(channel, parameter, period); break;
    case 0x9: SampleOffset(channel, parameter); break;
    case 0xB: PositionJump(parameter); break;
    case 0xC: SetVolume(channel, parameter); break;
    case 0xD: PatternBreak(parameter); break;
    case 0xF: SetSpeed(parameter); break;
    default: break; // 1, 2, 5, 6, 7, 8, A, E: nothing on the row tick
    }
}

void TickEffects(Channel* channel) {
    const uint8_t parameter = static_cast<uint8_t>(channel->effect);
    switch (channel->effect >> 8) {
    case 0x0:
        if (channel->effect == 0) break;
        channel->step = channel->arpeggioSteps[channel->arpeggioIndex];
        // At speed 6 the five ticks after the row play base, +x, +y, base, +x.
        channel->arpeggioIndex = channel->arpeggioIndex >= 2 ? 0 : channel->arpeggioIndex + 1;
        break;
    case 0x1: {
        // Signed, so that a slide below zero is still caught by the lower limit.
        int16_t period = static_cast<int16_t>(channel->period - parameter);
        if (period < static_cast<int16_t>(kLowestPeriod)) period = kLowestPeriod;
        channel->period = static_cast<uint16_t>(period);
        channel->step = StepTable[channel->period];
        break;
    }
    case 0x2: {
        uint16_t period = static_cast<uint16_t>(channel->period + parameter);
        if (period > kHighestPeriod) period = kHighestPeriod;
        channel->period = period;
        channel->step = StepTable[channel->period];
        break;
    }
    case 0x3: TonePortamento(channel, parameter); break;
    case 0x4: Vibrato(channel, parameter); break;
    case 0x5:
        VolumeSlide(channel, parameter);
        // The parameter belongs to the volume slide here, so the speed comes from the last command
        // 3; command 6 takes its vibrato from vibratoParam likewise.
        TonePortamento(channel, channel->portaSpeed);
        break;
    case 0x6:
        VolumeSlide(channel, parameter);
        Vibrato(channel, channel->vibratoParam);
        break;
    case 0xA: VolumeSlide(channel, parameter); break;
    default: // 7, 8, 9, B to F: nothing on the other ticks
        break;
    }
}

void PlayerTick() {
    // A counter of 1 makes this the row tick; speed 6 gives one row tick and five effect ticks.
    TickCounter = static_cast<uint8_t>(TickCounter - 1);
    if (TickCounter != 0) {
        for (Channel& channel : Channels) TickEffects(&channel);
        return;
    }
    TickCounter = Speed;
    if (RowCounter >= 64) {
        if (SongPosition >= SongLength) {
            SongPosition = RestartPosition;
            // The restart position can lie past the end too, as it does in an empty song.
            // RowCounter is then unchanged, so later row ticks test again.
            if (SongPosition >= SongLength) {
                SongEnded = 1;
                return;
            }
        }
        // Order entry 3 with BreakRow 16 gives 3072 + 256 = 3328. The product needs 32 bits, since
        // entry 64 already reaches 65536.
        RowPointer = PatternData + static_cast<uint32_t>(OrderTable[SongPosition]) * 1024 + BreakRow * 16;
        RowCounter = BreakRow;
        BreakRow = 0;
        SongPosition = static_cast<uint8_t>(SongPosition + 1);
    }
    // Counted before decoding, so that the 64 set by a jump or break is not changed afterwards.
    RowCounter = static_cast<uint8_t>(RowCounter + 1);
    for (Channel& channel : Channels) DecodeCell(&channel);
}
