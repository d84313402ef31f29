// SPDX-License-Identifier: MIT
// The replay routine: advances the loaded module tick by tick on four channels.
#pragma once
#include <cstdint>

struct Channel {
    const int8_t* sampleData;  // borrowed from SampleTable; null when none
    uint16_t position;         // whole bytes from the sample's start
    uint16_t sampleLength;     // bytes
    uint16_t repeatStart;      // bytes
    uint16_t repeatLength;     // bytes; above 2 the sample loops
    uint8_t volume;            // 0 to 64
    uint8_t positionFraction;  // 1/256 byte
    uint16_t period;           // Amiga period of the note
    uint16_t step;             // 8.8 fixed point, added to the position per output sample
    uint16_t effect;           // command << 8 | parameter; 0 = none
    uint16_t portaTarget;      // period toward which tone portamento slides
    uint8_t portaSpeed;        // remembered from the last command 3
    uint8_t vibratoPosition;   // vibrato phase, 0 to 255
    uint8_t vibratoParam;      // speed << 4 | depth, remembered from the last command 4
    uint8_t offsetParam;       // remembered from the last command 9
    uint16_t arpeggioSteps[3]; // base note, +x semitones, +y semitones
    uint16_t arpeggioIndex;    // 0, 1 or 2: the step the next non-row tick uses
    uint16_t loadedLength;     // bytes of sampleData that hold loaded data (copied with the sample)
};

extern Channel Channels[4]; // channels 1 to 4 are Channels[0] to Channels[3]

// Player state.
extern uint8_t SongPosition;      // index into OrderTable of the next pattern to start
extern uint8_t Speed;             // ticks per row, the row tick included
extern uint8_t TickCounter;       // ticks left in the current row; counts down
extern uint8_t RowCounter;        // next row to read; 64 or more: the next row tick starts the next pattern
extern uint8_t BreakRow;          // row at which the next pattern starts
extern uint16_t SamplesPerTick;   // output samples in one tick
extern const uint8_t* RowPointer; // next row inside PatternData
extern uint8_t SongEnded;         // 1 once a row tick found the song at its end; cleared by InitPlayer

// Note periods at finetune 0: C-1 = 856 down to B-3 = 113 (entries 0 to 35),
// and beyond them the periods 107 down to 47 that only the arpeggio reaches
// (entries 36 to 50).
constexpr int kPeriodCount = 51;
extern const uint16_t PeriodTable[kPeriodCount];
// Positive half of a sine wave: 255 * sin(pi * i / 32), rounded to nearest.
extern const uint8_t VibratoTable[32];

void PlayerTick();
void DecodeCell(Channel* channel);
void TickEffects(Channel* channel);
void VolumeSlide(Channel* channel, uint8_t parameter);
