// SPDX-License-Identifier: MIT
// The entry point and the fixed road of a visit.
#pragma once
#include <cstdint>

// ModuleOffset and MixRate are the music's (music/module.h), AutoScroll the
// article viewer's (viewer/viewer.h): the flow fills them before each call.

extern uint8_t PassNumber;    // 1 in the main pass, 4 in the ending pass
extern uint8_t SongNumber;    // module that plays: 1 main pass, 4 ending pass
extern uint8_t SoundDisabled; // 1 once "nosb" was seen

// The program: runs a whole visit and ends through the exit service.
void NubroMain();

// The first start's own steps, in the order the visit runs them.
void ShrinkMemory();    // gives everything above the stack back to DOS
void TestCommandLine(); // SoundDisabled := 1 when the tail starts with "nosb"
void ReadTextPalette(); // the display's palette into TextPalette

// Module table: the file offset of the module that SongNumber chooses.
uint32_t ModuleOffsetForSong(uint8_t song);

// The container could not be opened: text mode, the message, the end of the
// visit. Does not return.
[[noreturn]] void ContainerMissing();

// The end of every visit: sound off when it is on, the module freed, exit 0.
[[noreturn]] void EndVisit();

// Console messages, "$"-terminated, in code page 437.
extern const char ModuleErrorText[];
