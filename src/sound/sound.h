// Sound card detection and DMA playback.
#pragma once
#include <cstdint>

extern uint16_t SbBasePort;
extern uint16_t SbIrq;

bool ResetDsp(uint16_t basePort);
void WriteDsp(uint16_t basePort, uint8_t value);
void DetectSoundBlaster();

void StartPlayback();
void StopPlayback();
void InstallTickHook();
void RemoveTickHook();
