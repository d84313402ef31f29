// SPDX-License-Identifier: MIT
// Sound card detection and DMA playback.
#pragma once
#include <cstdint>

extern uint16_t SbBasePort;
extern uint16_t SbIrq;

bool ResetDsp(uint16_t basePort);
void WriteDsp(uint16_t basePort, uint8_t value);
void DetectSoundBlaster();
// Called, when set, just before the detection prints its failure message,
// so that the caller can first make the console visible.
extern void (*BeforeSoundMessage)();

void StartPlayback();
void StopPlayback();
void InstallTickHook();
void RemoveTickHook();

// Playback state, kept for the tests and the trace readers.
extern uint16_t DmaBufferStart;
extern uint16_t RefillHalf;
extern uint32_t SavedIrqVector;
extern uint32_t SavedTickVector;
extern uint32_t HookSavedVector;
// Bit SbIrq of the interrupt mask as StartPlayback found it; StopPlayback puts it back.
extern uint8_t FoundIrqMaskBit;
