// SPDX-License-Identifier: MIT
// The loaded module's state. Kept apart from the loader so that the replay
// and the mixer can be used on a module set up by hand.
#include "music/module.h"

uint32_t ModuleOffset;
uint16_t MixRate;

uint8_t SongLength;
uint8_t RestartPosition;
uint8_t OrderTable[128];
uint8_t* PatternData;
uint16_t PatternSegment;
SampleEntry SampleTable[32];

uint16_t ModuleLoadFailed;
uint8_t ModuleHeader[1084];
uint8_t ModuleLoadStoppedAt;
uint8_t ModuleLoadStopSample;

void ClearModule() {
    SongLength = 0;
    RestartPosition = 0;
    for (uint8_t& order : OrderTable) order = 0;
    PatternData = nullptr;
    PatternSegment = 0;
    for (SampleEntry& entry : SampleTable) entry = SampleEntry{};
}
