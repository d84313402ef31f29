// The module loader: one four-channel module in pattern and sample memory.
#pragma once
#include <cstdint>

struct SampleEntry {
    const int8_t* sampleData; // null when not loaded
    uint16_t sampleLength;
    uint16_t repeatStart;
    uint16_t repeatLength;
    uint16_t defaultVolume;
};

extern uint8_t SongLength;
extern uint8_t RestartPosition;
extern uint8_t OrderTable[128];
extern uint8_t* PatternData;
extern SampleEntry SampleTable[32]; // entry n for sample n; entry 0 unused
extern uint16_t ModuleLoadFailed;
extern uint8_t ModuleHeader[1084];

void LoadModule(const char* fileName);
void FreeModule();
void ClearModule();
