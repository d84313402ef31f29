// SPDX-License-Identifier: MIT
// The software mixer: four channels into unsigned 8-bit mono samples.
#pragma once
#include <cstdint>

#include "music/replay.h"

// Step per period, 8.8 fixed point, for every period a cell can hold (0 to 4095).
constexpr int kStepTableSize = 4096;
extern uint16_t StepTable[kStepTableSize];
// Row v = volume 0 to 64, column b = sample byte read as signed: (s * v) >> 8.
extern int8_t VolumeTable[65][256];

constexpr uint16_t kTickBufferSize = 4096;
extern uint8_t TickBuffer[kTickBufferSize];
extern uint16_t TickBufferRead; // next byte to hand out
extern uint16_t TickBufferLeft; // bytes of the current tick not yet handed out

// Resets the replay and the channels, empties TickBuffer and builds both
// tables from MixRate.
void InitPlayer();
// Writes exactly count samples, mixing ticks as they are needed.
void FillSamples(uint8_t* destination, uint16_t count);
// Adds the channel's next count samples to the bytes at place.
void MixChannel(Channel* channel, uint8_t* place, uint16_t count);
