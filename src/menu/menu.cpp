// SPDX-License-Identifier: MIT
// The menu engine: one stored menu screen, faded in from black, with a
// selection bar that the arrow keys move over one or two columns of items.
#include "menu/menu.h"

#include "container/container.h"
#include "platform/memory.h"
#include "platform/rep.h"
#include "screen/keyboard.h"
#include "screen/scan_codes.h"
#include "screen/screen.h"

uint8_t MenuSelection;
uint8_t MenuColumn;
uint8_t MenuPhase;

namespace {

constexpr uint16_t kScreenBytes = 4000; // 25 rows of 80 (character, attribute) cells
constexpr uint16_t kRowBytes = 160;

constexpr uint8_t kPhasePaint = 0;
constexpr uint8_t kPhaseWait = 1;
constexpr uint8_t kPhaseKeyTaken = 2;

// Sets the background nibble of the bar's attribute bytes at the 0-based
// selection s (1 = blue, 0 = black), keeping the foreground. The working row
// and column in MenuSpec already point at the selection's column.
void SetBarBackground(uint8_t background) {
    const uint8_t row = static_cast<uint8_t>(MenuSpec.firstRow + MenuSelection * MenuSpec.rowStep);
    const uint8_t column = MenuSpec.firstColumn;
    uint16_t offset = static_cast<uint16_t>(row * kRowBytes + column * 2 + 1);
    uint8_t* text = RealPointer(kTextSegment, 0);
    for (uint16_t i = 0; i < MenuSpec.barWidth; ++i) {
        text[offset] = static_cast<uint8_t>((text[offset] & 0x0F) | (background << 4));
        offset = static_cast<uint16_t>(offset + 2);
    }
}

void PaintBar() { SetBarBackground(1); }
void EraseBar() { SetBarBackground(0); }

// The working row and column follow the selection into the other column.
void MoveToRightColumn(uint8_t rows_up) {
    MenuColumn = 1;
    MenuSpec.firstColumn = static_cast<uint8_t>(MenuSpec.firstColumn + kColumnOffset);
    MenuSpec.firstRow = static_cast<uint8_t>(MenuSpec.firstRow - rows_up * MenuSpec.rowStep);
}

void MoveToLeftColumn(uint8_t rows_down) {
    MenuColumn = 0;
    MenuSpec.firstColumn = static_cast<uint8_t>(MenuSpec.firstColumn - kColumnOffset);
    MenuSpec.firstRow = static_cast<uint8_t>(MenuSpec.firstRow + rows_down * MenuSpec.rowStep);
}

// Applies one key to the 0-based selection in MenuSelection. Returns true on
// Enter or Esc, with MenuSelection holding the result.
bool ApplyKey(uint8_t scan_code) {
    const uint8_t count = MenuSpec.itemCount;
    const uint8_t per_column = MenuSpec.itemsPerColumn;
    uint8_t& s = MenuSelection;
    switch (scan_code) {
    case kScanEsc: s = 0; return true;
    case kScanEnter: s = static_cast<uint8_t>(s + 1); return true;
    case kScanDown:
        if (s == count - 1) break;
        s = static_cast<uint8_t>(s + 1);
        if (s + 1 > per_column && MenuColumn == 0) MoveToRightColumn(s);
        break;
    case kScanUp:
        if (s == 0) break;
        s = static_cast<uint8_t>(s - 1);
        if (s + 1 <= per_column && MenuColumn == 1) MoveToLeftColumn(static_cast<uint8_t>(s + 1));
        break;
    case kScanLeft:
        if (MenuColumn == 0) break;
        if (static_cast<uint8_t>(s - per_column) < per_column) {
            s = static_cast<uint8_t>(s - per_column);
            MoveToLeftColumn(per_column);
        }
        break;
    case kScanRight:
        if (MenuColumn == 1) break;
        if (s + per_column + 1 <= count) {
            s = static_cast<uint8_t>(s + per_column);
            MoveToRightColumn(per_column);
        }
        break;
    default: // any other byte, release codes included
        break;
    }
    return false;
}

} // namespace

void RunMenu() {
    // Start column: a selection beyond the left column starts in the right one.
    if (MenuSelection > MenuSpec.itemsPerColumn) {
        MenuSpec.firstColumn = static_cast<uint8_t>(MenuSpec.firstColumn + kColumnOffset);
        MenuSpec.firstRow = static_cast<uint8_t>(MenuSpec.firstRow - MenuSpec.itemsPerColumn * MenuSpec.rowStep);
    }

    WaitForRetrace();
    SetTextMode();
    WaitForRetrace();
    HideCursor();
    BlackPalette();

    const uint16_t handle = OpenContainer();
    SeekContainer(handle, MenuSpec.screenOffset);
    ReadContainer(handle, RealPointer(kTextSegment, 0), kScreenBytes);
    CloseContainer(handle);

    CopyBytes(TargetPalette, TextPalette, kPaletteBytes);

    MenuSpec.firstRow = static_cast<uint8_t>(MenuSpec.firstRow - 1);
    MenuSpec.firstColumn = static_cast<uint8_t>(MenuSpec.firstColumn - 1);

    // Fade-in, the bar hidden: each level 6 ms after the last, 3 ms after the end.
    FadeLevel = 0;
    for (;;) {
        StepDelay = kFadeStep_us;
        WaitMicroseconds();
        if (FadeLevel == 64) break;
        StepDelay = kFadeStep_us;
        FadeStepUp();
    }

    MenuSelection = static_cast<uint8_t>(MenuSelection - 1);

    MenuPhase = kPhasePaint;
    for (;;) {
        if (MenuPhase == kPhasePaint) {
            PaintBar();
            MenuPhase = kPhaseWait;
        } else if (MenuPhase == kPhaseWait) {
            while (!KeyQueued()) {}
            TakeKey(); // only says that a key came; the data port says which
            EraseBar();
            MenuPhase = kPhaseKeyTaken;
        } else {
            if (ApplyKey(LastScanCode())) break;
            MenuPhase = kPhasePaint;
        }
    }

    CopyBytes(TargetPalette, TextPalette, kPaletteBytes);
    StepDelay = kFadeStep_us;
    FadeOut();
}
