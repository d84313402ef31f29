// SPDX-License-Identifier: MIT
// Text screen, waits and palette fades.
#pragma once
#include <cstdint>

constexpr uint16_t kPaletteBytes = 768; // 256 entries of red, green, blue
constexpr uint32_t kFadeStep_us = 3000; // StepDelay of every screen's fades

extern uint8_t TextPalette[kPaletteBytes];
extern uint8_t TargetPalette[kPaletteBytes];
extern uint8_t CurrentPalette[kPaletteBytes];
extern int16_t FadeLevel;
extern uint32_t StepDelay;
extern uint8_t FontSwitch;
extern uint16_t PaletteHandle;

void SetTextMode();
void LoadTextFont();
void HideCursor();
void WaitForRetrace();
void WaitTicks();
void WaitMicroseconds();
void BlackPalette();
void FadeInFromContainer();
void FadeStepUp();
void FadeStepDown();
void FadeOut();
