// SPDX-License-Identifier: MIT
// The module loader: one four-channel module in pattern and sample memory.
// All memory comes from the DOS arena: one block for every pattern, one block
// for each sample of 16 bytes or more.
#pragma once
#include <cstdint>

struct SampleEntry {
    const int8_t* sampleData; // first byte of the sample's own block; null when not loaded
    uint16_t sampleLength;    // bytes
    uint16_t repeatStart;     // bytes
    uint16_t repeatLength;    // bytes; above 2 the sample loops
    uint16_t defaultVolume;   // the stored volume byte, zero-extended
    uint16_t blockSegment;    // DOS segment of the block sampleData points into; 0 = none
    uint16_t loadedLength;    // bytes of the block that the read filled; the mixer reads no further
};

// ModuleState: all zero after ClearModule.
extern uint8_t SongLength;
extern uint8_t RestartPosition; // 127 where the stored byte is not usable
extern uint8_t OrderTable[128];
extern uint8_t* PatternData;        // (highest pattern + 1) x 1024 bytes; null while nothing is loaded
extern uint16_t PatternSegment;     // DOS segment of the pattern block; 0 = none
extern SampleEntry SampleTable[32]; // entry n for sample n (1 to 31); entry 0 stays empty

extern uint16_t ModuleLoadFailed;  // 1 from the start of a load until it is complete
extern uint8_t ModuleHeader[1084]; // the module's first 1084 bytes, the load's working store

// Where the last load stopped, so that a host can say what went wrong.
// The reader itself only looks at ModuleLoadFailed.
enum ModuleLoadStop : uint8_t {
    kLoadComplete = 0,
    kLoadCannotOpen = 1,
    kLoadHeaderUnreadable = 2,
    kLoadNoPatternMemory = 3,
    kLoadPatternsUnreadable = 4,
    kLoadNoSampleMemory = 5,
    kLoadSampleUnreadable = 6,
};
extern uint8_t ModuleLoadStoppedAt;  // a ModuleLoadStop
extern uint8_t ModuleLoadStopSample; // the sample number for the two sample stops, else 0

extern uint32_t ModuleOffset; // file offset of the module LoadModule reads, set by the caller
extern uint16_t MixRate;      // output sample rate, 16000, set by the caller

// fileName: NUL-terminated; ModuleOffset holds the module's file offset.
void LoadModule(const char* fileName);
void FreeModule();
void ClearModule();
