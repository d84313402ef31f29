// SPDX-License-Identifier: MIT
// What the program checks on DOS before the reader starts: a VESA BIOS that
// offers mode 101h (without it every picture would be a tinted text screen
// and no word said), and a NUBRO.EXE that holds the whole container layout
// (a shorter one reads as empty screens and silence past its end).
#include "host/dos/start_checks.h"

#include "container/container.h"
#include "dos/real_mode.h"
#include "platform/bios.h"
#include "platform/dos.h"

namespace {

constexpr uint16_t kVesaSuccess = 0x004F;
constexpr uint16_t kPictureMode = 0x101;
constexpr uint8_t kModeSupported = 0x01; // mode attributes, bit 0

const char kNoVesaText[] = "NUBRO needs a VESA BIOS with mode 101h (640 x 480, 256 colours).\r\n$";

uint8_t g_mode_info[256];

// value as decimal digits grouped by commas ("4,770,422") at text; gives
// the end.
char* PutGrouped(char* text, uint32_t value) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = count - 1; i >= 0; --i) {
        *text++ = digits[i];
        if (i > 0 && i % 3 == 0) *text++ = ',';
    }
    return text;
}

char* PutText(char* text, const char* part) {
    while (*part != '\0') *text++ = *part++;
    return text;
}

// The size of the file open at handle: a seek to its end (INT 21h 4202h),
// which gives the new position in DX:AX.
bool FileSize(uint16_t handle, uint32_t* size) {
    RealRegisters registers = ServiceRegisters(0x4202);
    registers.ebx = handle;
    registers.ecx = 0;
    registers.edx = 0;
    nubro_real_interrupt(0x21, &registers);
    if (registers.flags & kCarryFlag) return false;
    *size = (registers.edx & 0xFFFF) << 16 | (registers.eax & 0xFFFF);
    return true;
}

} // namespace

void CheckPictureMode() {
    const uint16_t answer = VesaGetModeInfo(kPictureMode, g_mode_info);
    if (answer == kVesaSuccess && (g_mode_info[0] & kModeSupported)) return;
    DosPrint(kNoVesaText);
    DosExit(1);
}

void CheckContainerSize() {
    const DosResult opened = DosOpen(ContainerName, 0);
    if (opened.carry) return; // the reader says itself that the file is missing
    uint32_t size = 0;
    const bool known = FileSize(opened.value, &size);
    DosClose(opened.value);
    if (!known || size >= kContainerBytes) return;
    char text[96];
    char* end = PutText(text, "Warning: NUBRO.EXE has ");
    end = PutGrouped(end, size);
    end = PutText(end, " bytes; its layout needs ");
    end = PutGrouped(end, kContainerBytes);
    end = PutText(end, ".\r\n$");
    *end = '\0';
    DosPrint(text);
}
