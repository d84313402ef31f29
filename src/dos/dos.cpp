// SPDX-License-Identifier: MIT
// DOS services, INT 21h: files, memory blocks, the console and the exit.
#include "platform/dos.h"

#include "dos/real_mode.h"

namespace {

// Each service below fills a fresh register record, raises this interrupt and reads the outcome
// from the carry flag and AX.
constexpr uint8_t kDos = 0x21;

// The record is a by-value copy, so what DOS returns in registers other than AX is lost to the
// caller. With carry set, value is the DOS error code, not a result.
DosResult Call(RealRegisters registers) {
    nubro_real_interrupt(kDos, &registers);
    return {(registers.flags & kCarryFlag) != 0, static_cast<uint16_t>(registers.eax)};
}

// The function number goes in AH: 0x3D with al 2 gives AX = 0x3D02.
RealRegisters Function(uint8_t function, uint8_t al = 0) {
    return ServiceRegisters(static_cast<uint16_t>(function << 8 | al));
}

} // namespace

DosResult DosOpen(const char* name, uint8_t access) {
    RealRegisters registers = Function(0x3D, access);
    const FarAddress at = FarAddressOf(name);
    registers.ds = at.segment;
    registers.edx = at.offset;
    return Call(registers);
}

DosResult DosSeek(uint16_t handle, uint8_t origin, uint32_t offset) {
    RealRegisters registers = Function(0x42, origin);
    registers.ebx = handle;
    // DOS takes the offset as CX:DX, high word first: 0x00012345 becomes CX = 1, DX = 0x2345.
    registers.ecx = offset >> 16;
    registers.edx = offset & 0xFFFF;
    return Call(registers);
}

// DOS reads into one segment. The destination is passed normalised (offset
// 0 to 15), so a read only needs splitting when it would run past the end
// of that segment; the parts together answer as one read would.
DosResult DosRead(uint16_t handle, void* destination, uint16_t count) {
    auto* bytes = static_cast<uint8_t*>(destination);
    uint16_t done = 0;
    while (done < count) {
        const FarAddress at = FarAddressOf(bytes + done);
        // With count 65535 and at.offset 8, room is 65528; a second pass reads the other 7 bytes.
        const uint32_t room = 0x10000u - at.offset;
        const uint16_t wanted = static_cast<uint16_t>(count - done);
        const uint16_t part = wanted < room ? wanted : static_cast<uint16_t>(room);
        RealRegisters registers = Function(0x3F);
        registers.ebx = handle;
        registers.ecx = part;
        registers.ds = at.segment;
        registers.edx = at.offset;
        const DosResult read = Call(registers);
        // An error counts only if nothing was read yet; after that, the bytes already in place are
        // reported as a success.
        if (read.carry) return done == 0 ? read : DosResult{false, done};
        done = static_cast<uint16_t>(done + read.value);
        // A short part means end of file; stopping here also keeps a read of 0 bytes from looping
        // forever.
        if (read.value < part) break;
    }
    return {false, done};
}

DosResult DosClose(uint16_t handle) {
    RealRegisters registers = Function(0x3E);
    registers.ebx = handle;
    return Call(registers);
}

// Bypasses Call because a refused request returns the largest free block in BX, which Call would
// discard. The output is written only on failure.
DosResult DosAllocate(uint16_t paragraphs, uint16_t* largest_paragraphs) {
    RealRegisters registers = Function(0x48);
    registers.ebx = paragraphs;
    nubro_real_interrupt(kDos, &registers);
    const bool carry = (registers.flags & kCarryFlag) != 0;
    if (carry && largest_paragraphs != nullptr) *largest_paragraphs = static_cast<uint16_t>(registers.ebx);
    return {carry, static_cast<uint16_t>(registers.eax)};
}

DosResult DosFree(uint16_t segment) {
    RealRegisters registers = Function(0x49);
    registers.es = segment;
    return Call(registers);
}

DosResult DosResize(uint16_t segment, uint16_t paragraphs) {
    RealRegisters registers = Function(0x4A);
    registers.es = segment;
    registers.ebx = paragraphs;
    return Call(registers);
}

// The text must end in "$"; a zero byte does not stop function 09h.
void DosPrint(const char* text) {
    RealRegisters registers = Function(0x09);
    const FarAddress at = FarAddressOf(text);
    registers.ds = at.segment;
    registers.edx = at.offset;
    Call(registers);
}

void DosExit(uint8_t code) {
    Call(Function(0x4C, code));
    for (;;) {} // DOS does not come back
}
