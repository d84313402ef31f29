// Text screen, waits and palette fades.
#pragma once
#include <cstdint>

extern uint8_t TextPalette[768];
extern uint8_t TargetPalette[768];
extern uint8_t CurrentPalette[768];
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
