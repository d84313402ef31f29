// SPDX-License-Identifier: MIT
// The picture viewer: one 640 x 480 picture in VESA mode 101h, copied from
// the container into video memory under a black palette, faded in with its
// own palette, shown until a key, faded out, back to text mode.
#include "picture/picture.h"

#include "container/container.h"
#include "platform/bios.h"
#include "platform/diagnostics.h"
#include "platform/memory.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

uint16_t WindowGranularity;
uint8_t GranularityWarned;

namespace {

constexpr uint16_t kPictureMode = 0x101;
constexpr uint8_t kWindowA = 0;
constexpr uint8_t kWindowCount = 5; // 5 x 64 KB cover the 307,200 pixel bytes
constexpr uint16_t kWindowLastByte = 0xFFFF;

void WarnOnce(const char* text) {
    if (GranularityWarned != 0) return;
    HostWarning(text);
    GranularityWarned = 1;
}

// 64 div the low byte of the granularity, as an 8-bit division.
uint8_t WindowStep() {
    const uint8_t low = static_cast<uint8_t>(WindowGranularity);
    if (low == 0) {
        // Deliberate: a low byte of 0 (no VESA BIOS answered, or 256 KB and
        // its multiples) leaves the division undefined, so the picture is
        // placed as with 64 KB windows.
        WarnOnce("VESA window granularity has a low byte of 0; placing the picture as with 64 KB windows");
        return 1;
    }
    const uint8_t step = static_cast<uint8_t>(64 / low);
    // Any other granularity follows the arithmetic: one that does not divide
    // 64 KB makes the windows overlap or leave gaps, and the picture shears.
    if (static_cast<uint16_t>(step) * low != 64) {
        WarnOnce("VESA window granularity does not divide 64 KB; the picture comes out sheared");
    }
    return step;
}

} // namespace

void ShowPicture() {
    // The mode information goes into CurrentPalette's storage; the fade-in
    // overwrites it.
    VesaGetModeInfo(kPictureMode, CurrentPalette);
    WindowGranularity = static_cast<uint16_t>(CurrentPalette[4] | (CurrentPalette[5] << 8));

    WaitForRetrace();
    VesaSetMode(kPictureMode);
    WaitForRetrace();
    BlackPalette();

    uint16_t handle = OpenContainer();
    SeekContainer(handle, PictureRef.pixelOffset);
    WaitTicks();

    // Straight from the file into the window, 65,535 + 1 bytes per 64 KB
    // slice: one read cannot ask for 65,536.
    const uint8_t step = WindowStep();
    uint8_t* window = RealPointer(kWindowASegment, 0);
    for (uint8_t k = 0; k < kWindowCount; ++k) {
        const uint16_t position = static_cast<uint16_t>(step * k);
        VesaSetWindow(kWindowA, position);
        ReadContainer(handle, window, kWindowLastByte);
        ReadContainer(handle, RealPointer(kWindowASegment, kWindowLastByte), 1);
    }
    CloseContainer(handle);

    handle = OpenContainer();
    SeekContainer(handle, PictureRef.paletteOffset);
    PaletteHandle = handle;
    FadeLevel = 0;
    StepDelay = kFadeStep_us;
    FadeInFromContainer(); // closes PaletteHandle

    TakeKey();

    StepDelay = kFadeStep_us;
    FadeOut();

    WaitForRetrace();
    SetTextMode();
    HideCursor();
    WaitTicks();
}
