// SPDX-License-Identifier: MIT
// The article viewer. The text screen's memory holds the status line in row 0
// and the whole article from row 1 on; the split screen shows row 0 below a
// 24-row window, and the window moves through the article by the display's
// start address (whole rows) and preset row scan (scan lines within a row).
// The text is loaded once and never redrawn while it scrolls.
#include "viewer/viewer.h"

#include "container/container.h"
#include "platform/diagnostics.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/rep.h"
#include "screen/keyboard.h"
#include "screen/scan_codes.h"
#include "screen/screen.h"
#include "screen/vga_ports.h"

uint16_t AutoScroll;
uint16_t TopRow;
uint8_t ScanLine;
uint8_t FirstPass;
uint16_t MarkerColumn;

// Status line: dots and bullets round a bracketed bar of 71 single lines.
const uint8_t StatusTemplate[160] = {
    0xFA,    0x01,    0xF9,    0x09,    0xFE,    0x03,    '[',     0x0B,
#define BAR_CELL 0xC4, 0x08
#define BAR_TEN BAR_CELL, BAR_CELL, BAR_CELL, BAR_CELL, BAR_CELL, BAR_CELL, BAR_CELL, BAR_CELL, BAR_CELL, BAR_CELL
    BAR_TEN, BAR_TEN, BAR_TEN, BAR_TEN, BAR_TEN, BAR_TEN, BAR_TEN, BAR_CELL,
#undef BAR_TEN
#undef BAR_CELL
    ']',     0x0B,    0xFE,    0x03,    0xF9,    0x09,    0xFA,    0x01,     0x20, 0x00,
};

// The position marker, five cells: ═)*(═
const uint8_t PositionMarker[10] = {
    0xCD, 0x07, ')', 0x0F, '*', 0x0F, '(', 0x0F, 0xCD, 0x07,
};

namespace {

constexpr uint8_t kPresetRowScan = 0x08;
constexpr uint8_t kMaximumScanLine = 0x09;
constexpr uint8_t kStartAddressHigh = 0x0C;
constexpr uint8_t kStartAddressLow = 0x0D;
constexpr uint8_t kLineCompare = 0x18;
constexpr uint8_t kLineCompareBit9 = 0x40; // in the maximum scan line register

constexpr uint16_t kRowBytes = 160;
constexpr uint16_t kRowCells = 80;
constexpr uint16_t kWindowRows = 24;
constexpr uint16_t kFewestRows = 24; // the marker divides by rows - 23
constexpr uint16_t kMostRows = 202;  // status row, article and one blank row in 32 KiB
constexpr uint8_t kScanLinesPerRow = 16;

constexpr uint32_t kPassWait_us = 2250;
constexpr uint32_t kAutomaticStep_us = 9000;

void WriteCrtc(uint8_t index, uint8_t value) {
    PortOut(kCrtcIndexPort, index);
    PortOut(kCrtcDataPort, value);
}

uint8_t ReadCrtc(uint8_t index) {
    PortOut(kCrtcIndexPort, index);
    return PortIn(kCrtcDataPort);
}

void WaitWhileRetrace() {
    while (PortIn(kInputStatusPort) & kVerticalRetraceBit) {}
}

// A row change: once a vertical retrace has begun and the display shows
// again, the preset row scan and both halves of the start address together.
void ShowRow(uint8_t scan_line) {
    const uint16_t start = static_cast<uint16_t>(kRowCells * (TopRow + 1));
    while (!(PortIn(kInputStatusPort) & kVerticalRetraceBit)) {}
    while (PortIn(kInputStatusPort) & kDisplayBlankedBit) {}
    WriteCrtc(kPresetRowScan, scan_line);
    WriteCrtc(kStartAddressHigh, static_cast<uint8_t>(start >> 8));
    WriteCrtc(kStartAddressLow, static_cast<uint8_t>(start & 0xFF));
}

uint8_t* TextRow(uint16_t row) { return RealPointer(kTextSegment, static_cast<uint16_t>(row * kRowBytes)); }

// A tiny text builder for the one-line refusal, with no library at hand.
struct Line {
    static constexpr uint16_t kCapacity = 160;
    char text[kCapacity];
    uint16_t used = 0;
    void Add(const char* s) {
        while (*s && used + 1 < kCapacity) text[used++] = *s++;
        text[used] = 0;
    }
    void AddDecimal(uint32_t value) {
        char digits[12];
        uint16_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && used + 1 < kCapacity) text[used++] = digits[--count];
        text[used] = 0;
    }
    void AddHex(uint32_t value) {
        Add("0x");
        for (int shift = 20; shift >= 0; shift -= 4) {
            const char digit = "0123456789ABCDEF"[(value >> shift) & 0xF];
            if (used + 1 < kCapacity) text[used++] = digit;
        }
        text[used] = 0;
    }
};

// Deliberate: the container never holds an article of another shape, so one
// that does comes from a foreign file; it is refused before anything on the
// display changes instead of dividing by zero or running past text memory.
bool ArticleFits() {
    const uint16_t length = ArticleRef.length;
    const uint16_t rows = static_cast<uint16_t>(length / kRowBytes);
    if (length % kRowBytes == 0 && rows >= kFewestRows && rows <= kMostRows) return true;
    Line line;
    line.Add("article at ");
    line.AddHex(ArticleRef.fileOffset);
    line.Add(" refused: ");
    line.AddDecimal(length);
    if (length % kRowBytes != 0) {
        line.Add(" bytes is not a whole number of 160-byte rows");
    } else {
        line.Add(" bytes are ");
        line.AddDecimal(rows);
        line.Add(" rows, the viewer shows 24 to 202");
    }
    HostWarning(line.text);
    return false;
}

} // namespace

void PlaceMarker() {
    const uint16_t rows = static_cast<uint16_t>(ArticleRef.length / kRowBytes);
    const uint16_t span = static_cast<uint16_t>(rows - 23);
    const uint16_t weight = static_cast<uint16_t>(TopRow * 71 + ScanLine * 4);
    MarkerColumn = static_cast<uint16_t>(weight / span + 2);
    if (TopRow == span) MarkerColumn = 72;
}

// The template, then the marker's cells except those that would cover a
// bracket (columns 3 and 75) or the ornaments beyond them.
void DrawStatusLine() {
    uint8_t* line = TextRow(0);
    CopyBytes(line, StatusTemplate, sizeof StatusTemplate);
    for (uint16_t cell = 0; cell < 5; ++cell) {
        const uint16_t column = static_cast<uint16_t>(MarkerColumn + cell);
        if (column < 4 || column > 74) continue;
        line[column * 2] = PositionMarker[cell * 2];
        line[column * 2 + 1] = PositionMarker[cell * 2 + 1];
    }
}

namespace {

// Set-up: text mode under a black palette, the split screen below a 24-row
// window at memory row 1, and in reader mode the status line in row 0.
void SetUpWindow(bool automatic) {
    TopRow = 0;
    ScanLine = 2;
    FirstPass = 1;
    WaitForRetrace();
    SetTextMode();
    WaitForRetrace();
    HideCursor();
    BlackPalette();
    WaitForRetrace();
    // Line compare 384 (180h): bit 8 is in register 07h, set by the mode set
    // already; bit 9 is cleared in register 09h, whose other bits stay.
    WriteCrtc(kLineCompare, 0x80);
    const uint8_t maximum_scan_line = ReadCrtc(kMaximumScanLine);
    WriteCrtc(kMaximumScanLine, static_cast<uint8_t>(maximum_scan_line & ~kLineCompareBit9));
    WriteCrtc(kStartAddressHigh, 0x00);
    WriteCrtc(kStartAddressLow, 0x50);
    WaitForRetrace();
    if (!automatic) {
        FirstPass = 0;
        CopyBytes(TextRow(0), StatusTemplate, sizeof StatusTemplate);
        WriteCrtc(kStartAddressHigh, 0x00);
        WriteCrtc(kStartAddressLow, 0x50);
    }
}

// The article from the container into memory row 1 on, while nothing shows.
void LoadText() {
    const uint16_t handle = OpenContainer();
    SeekContainer(handle, ArticleRef.fileOffset);
    ReadContainer(handle, TextRow(1), ArticleRef.length);
    CloseContainer(handle);
}

// The fade-in starts from black towards the text palette, after a pause.
void PrepareFadeIn() {
    BlackPalette();
    CopyBytes(TargetPalette, TextPalette, sizeof TargetPalette);
    WriteCrtc(kPresetRowScan, ScanLine);
    FadeLevel = 0;
    WaitForRetrace();
    WaitTicks();
}

// The start of a pass: at most one keystroke drained, the pass's wait, a
// step of the fade-in, and in reader mode whether a key is held at all.
// False when the pass ends here.
bool PassGoesOn(bool automatic) {
    if (FirstPass == 0) return true;
    if (KeyQueued()) TakeKey();
    StepDelay = kPassWait_us;
    WaitMicroseconds();
    if (FadeLevel != 64) {
        StepDelay = kFadeStep_us;
        FadeStepUp();
    }
    if (automatic) {
        StepDelay = kAutomaticStep_us;
        WaitMicroseconds();
        return true;
    }
    if (ControllerBusy()) return false;
    return LastScanCode() < kReleaseBit;
}

void DrawStatus() {
    FirstPass = 1;
    PlaceMarker();
    DrawStatusLine();
}

// One scan line forward; true when the automatic mode has reached the end.
bool Forward(bool automatic, uint16_t rows) {
    if (static_cast<int16_t>(TopRow) > static_cast<int16_t>(rows - kWindowRows)) return automatic;
    ScanLine = static_cast<uint8_t>(ScanLine + 1);
    if (ScanLine < kScanLinesPerRow) {
        WaitWhileRetrace();
        WriteCrtc(kPresetRowScan, ScanLine);
        return false;
    }
    ScanLine = 0;
    TopRow = static_cast<uint16_t>(TopRow + 1);
    ShowRow(0);
    return false;
}

// One scan line back; the window stays at the top of the article.
void Back() {
    if (ScanLine > 0) {
        ScanLine = static_cast<uint8_t>(ScanLine - 1);
        WaitWhileRetrace();
        WriteCrtc(kPresetRowScan, ScanLine);
        return;
    }
    if (TopRow == 0) return;
    ScanLine = kScanLinesPerRow - 1;
    TopRow = static_cast<uint16_t>(TopRow - 1);
    ShowRow(ScanLine);
}

// The action of the last scan code; true when the viewer leaves.
bool Act(bool automatic, uint16_t rows) {
    const uint8_t scan = LastScanCode();
    if (scan == kScanEsc || scan == kScanEnter || scan == kScanSpace) return true;
    if (automatic || scan == kScanDown || scan == kScanRight) return Forward(automatic, rows);
    if (scan == kScanUp || scan == kScanLeft) Back();
    return false;
}

void Leave(bool automatic) {
    StepDelay = kFadeStep_us;
    FadeOut();
    WaitForRetrace();
    WaitForRetrace();
    SetTextMode();
    WaitForRetrace();
    HideCursor();
    WaitForRetrace();
    // The key that ended the article normally still waits in the queue; take
    // it so that the menu does not see it. Deliberate: only when one waits;
    // when the loop has taken it already (a key came just before the pass's
    // queue step), waiting for one more would leave the reader on a blank
    // screen after the key that asked to leave.
    if (!automatic && KeyQueued()) TakeKey();
    AutoScroll = 0;
}

} // namespace

void ShowArticle() {
    if (!ArticleFits()) {
        AutoScroll = 0;
        return;
    }
    const bool automatic = AutoScroll != 0;
    const uint16_t rows = static_cast<uint16_t>(ArticleRef.length / kRowBytes);

    SetUpWindow(automatic);
    LoadText();
    PrepareFadeIn();
    // Key loop: one pass after another until the viewer leaves.
    for (;;) {
        if (!PassGoesOn(automatic)) continue;
        if (!automatic) DrawStatus();
        if (Act(automatic, rows)) break;
    }
    Leave(automatic);
}
