// The entry point and the fixed road of a visit.
#pragma once
#include <cstdint>

extern uint8_t PassNumber;    // 1 in the main pass, 4 in the ending pass
extern uint8_t SongNumber;    // module that plays: 1 main pass, 4 ending pass
extern uint8_t SoundDisabled; // 1 once "nosb" was seen
extern uint32_t ModuleOffset; // file offset of the module LoadModule reads
extern uint16_t MixRate;      // output sample rate, 16000
extern uint16_t AutoScroll;   // 1 while the closing text scrolls by itself

// The program: runs a whole visit and ends through the exit service.
void NubroMain();
