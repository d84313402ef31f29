// SPDX-License-Identifier: MIT
// BIOS services: INT 10h (video, VESA), INT 15h function 86h (wait),
// INT 16h (keyboard) and the tick count in the BIOS data area.
#include "platform/bios.h"

#include "dos/real_mode.h"
#include "platform/memory.h"

namespace {

constexpr uint8_t kVideo = 0x10;
constexpr uint8_t kSystem = 0x15;
constexpr uint8_t kKeyboard = 0x16;

uint16_t Low16(uint32_t value) { return static_cast<uint16_t>(value); }

// Takes the registers by value and returns them as the interrupt left them, so callers read
// results and flags from the copy.
RealRegisters Call(uint8_t vector, RealRegisters registers) {
    nubro_real_interrupt(vector, &registers);
    return registers;
}

} // namespace

void BiosSetVideoMode(uint8_t mode) { Call(kVideo, ServiceRegisters(mode)); }

void BiosSetCursorShape(uint8_t start, uint8_t end) {
    RealRegisters registers = ServiceRegisters(0x0100);
    // CH holds the first scan line and CL the last: 6 and 7 give 0607h.
    registers.ecx = static_cast<uint16_t>(start << 8 | end);
    Call(kVideo, registers);
}

void BiosLoadRomFont8x14(uint8_t block) {
    RealRegisters registers = ServiceRegisters(0x1101);
    registers.ebx = block;
    Call(kVideo, registers);
}

uint16_t VesaGetModeInfo(uint16_t mode, uint8_t* block) {
    RealRegisters registers = ServiceRegisters(0x4F01);
    registers.ecx = mode;
    // The BIOS fills the block through ES:DI, so it must lie where a real-mode segment and offset
    // can reach it.
    const FarAddress at = FarAddressOf(block);
    registers.es = at.segment;
    registers.edi = at.offset;
    // AX is 004Fh when the VESA call is supported and succeeded.
    return Low16(Call(kVideo, registers).eax);
}

uint16_t VesaSetMode(uint16_t mode) {
    RealRegisters registers = ServiceRegisters(0x4F02);
    registers.ebx = mode;
    return Low16(Call(kVideo, registers).eax);
}

uint16_t VesaSetWindow(uint8_t window, uint16_t position) {
    RealRegisters registers = ServiceRegisters(0x4F05);
    registers.ebx = window; // BH = 0: set the position
    registers.edx = position;
    return Low16(Call(kVideo, registers).eax);
}

bool BiosWaitMicroseconds(uint16_t high, uint16_t low) {
    RealRegisters registers = ServiceRegisters(0x8600);
    // The time is one 32-bit number in CX:DX: a second, 1,000,000, is 000Fh and 4240h.
    registers.ecx = high;
    registers.edx = low;
    return (Call(kSystem, registers).flags & kCarryFlag) == 0;
}

// Only looks: the key stays in the buffer until BiosReadKey takes it.
bool BiosKeyAvailable() { return (Call(kKeyboard, ServiceRegisters(0x0100)).flags & kZeroFlag) == 0; }

// Waits until a key comes; the scan code is in the high byte, the character in the low one.
uint16_t BiosReadKey() { return Low16(Call(kKeyboard, ServiceRegisters(0x0000)).eax); }

uint32_t BiosTickCount() {
    // Volatile because the timer interrupt changes the count, so a waiting loop must read memory
    // anew.
    return *reinterpret_cast<volatile uint32_t*>(RealPointer(kBiosDataSegment, kTickCountOffset));
}
