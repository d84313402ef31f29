// SPDX-License-Identifier: MIT
// Text screen, the three waits, the black palette and the palette fades.
// Every screen opens with the palette black, is drawn while nothing shows,
// fades in over 64 levels and fades out over 64 levels again.
#include "screen/screen.h"
#include "screen/vga_ports.h"

#include "container/container.h"
#include "platform/bios.h"
#include "platform/ports.h"
#include "platform/rep.h"

uint8_t TextPalette[kPaletteBytes];
uint8_t TargetPalette[kPaletteBytes];
uint8_t CurrentPalette[kPaletteBytes];
int16_t FadeLevel;
uint32_t StepDelay;
uint8_t FontSwitch = 1;
uint16_t PaletteHandle;

namespace {

constexpr int16_t kFadeInDone = 64;
constexpr int16_t kFadeOutDone = -1;
constexpr uint32_t kTicksBetweenMidnights = 0x1800B0; // the BIOS count runs 0 .. 1800AFh
constexpr uint32_t kWaitTicks = 16;

// One fade step at FadeLevel: component x level, as a 16-bit product, >> 6.
void ShowFadeLevel() {
    WaitMicroseconds();
    PortOut(kDacWriteIndexPort, 0);
    const uint16_t level = static_cast<uint16_t>(FadeLevel);
    for (uint16_t i = 0; i < kPaletteBytes; ++i) {
        const uint16_t product = static_cast<uint16_t>(TargetPalette[i] * level);
        const uint8_t shown = static_cast<uint8_t>(product >> 6);
        CurrentPalette[i] = shown;
        PortOut(kDacDataPort, shown);
    }
    PortOut(kDacWriteIndexPort, 0);
}

} // namespace

void SetTextMode() {
    BiosSetVideoMode(3);
    LoadTextFont();
}

void LoadTextFont() {
    if (FontSwitch > 0 && FontSwitch <= 1) BiosLoadRomFont8x14(0);
}

void HideCursor() { BiosSetCursorShape(0x20, 0x00); }

void WaitForRetrace() {
    while (PortIn(kInputStatusPort) & kVerticalRetraceBit) {}
    while (!(PortIn(kInputStatusPort) & kVerticalRetraceBit)) {}
}

void WaitTicks() {
    // Deliberate: the ticks are added up reading by reading instead of taken
    // as one signed difference from the first reading, because the count goes
    // back to 0 at midnight and a difference would then wait for a day.
    uint32_t previous = BiosTickCount();
    uint32_t elapsed = 0;
    while (elapsed < kWaitTicks) {
        const uint32_t now = BiosTickCount();
        if (now >= previous) {
            elapsed += now - previous;
        } else {
            // The tick that wrapped the count to 0 counts as one.
            const uint32_t before_wrap = previous < kTicksBetweenMidnights ? kTicksBetweenMidnights - previous : 1;
            elapsed += before_wrap + now;
        }
        previous = now;
    }
}

void WaitMicroseconds() {
    // A failed wait is ignored: the caller goes on without the pause.
    (void)BiosWaitMicroseconds(static_cast<uint16_t>(StepDelay >> 16), static_cast<uint16_t>(StepDelay & 0xFFFF));
}

void BlackPalette() {
    PortOut(kDacWriteIndexPort, 0);
    for (uint16_t i = 0; i < kPaletteBytes; ++i) PortOut(kDacDataPort, 0);
    PortOut(kDacWriteIndexPort, 0);
}

void FadeStepUp() {
    ShowFadeLevel();
    FadeLevel = static_cast<int16_t>(FadeLevel + 1);
}

void FadeStepDown() {
    ShowFadeLevel();
    FadeLevel = static_cast<int16_t>(FadeLevel - 1);
}

void FadeInFromContainer() {
    ReadContainer(PaletteHandle, TargetPalette, kPaletteBytes);
    FillBytes(CurrentPalette, 0, kPaletteBytes);
    FadeLevel = 0;
    CloseContainer(PaletteHandle);
    while (FadeLevel != kFadeInDone) FadeStepUp();
}

void FadeOut() {
    FillBytes(CurrentPalette, 0, kPaletteBytes);
    FadeLevel = 63;
    while (FadeLevel != kFadeOutDone) FadeStepDown();
}
