// SPDX-License-Identifier: MIT
// The DOS services the program calls (INT 21h): files by name in the current
// directory, read only; memory in paragraphs from DOS's arena; printing; exit.
#pragma once
#include <cstdint>

// Carry flag and AX as the service leaves them: on success value is the
// result (handle, segment, bytes read), on failure the DOS error code.
struct DosResult {
    bool carry;
    uint16_t value;
};

constexpr uint16_t kDosInvalidFunction = 1;
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosTooManyOpenFiles = 4;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosInvalidHandle = 6;
constexpr uint16_t kDosArenaDamaged = 7;
constexpr uint16_t kDosNotEnoughMemory = 8;
constexpr uint16_t kDosInvalidBlock = 9;
constexpr uint16_t kDosInvalidAccess = 12;

// 3Dh: open a file; access 0 = read only. name is NUL-terminated.
DosResult DosOpen(const char* name, uint8_t access);
// 42h: move the file pointer; origin 0 = from the start. value = low word of
// the new position (the high word is dropped, as DX would be).
DosResult DosSeek(uint16_t handle, uint8_t origin, uint32_t offset);
// 3Fh: read up to count bytes (at most 65,535) to destination; a short read
// at the end of the file is success with the smaller count.
DosResult DosRead(uint16_t handle, void* destination, uint16_t count);
// 3Eh: close a handle.
DosResult DosClose(uint16_t handle);

// 48h: allocate paragraphs; value = segment, or the error with the largest
// free block in largest_paragraphs (BX) when there is not enough memory.
DosResult DosAllocate(uint16_t paragraphs, uint16_t* largest_paragraphs = nullptr);
// 49h: free the block at segment.
DosResult DosFree(uint16_t segment);
// 4Ah: resize the block at segment to paragraphs.
DosResult DosResize(uint16_t segment, uint16_t paragraphs);

// 09h: print up to, not including, the first '$'.
void DosPrint(const char* text);
// 4Ch: end the program with an exit code. Does not return.
[[noreturn]] void DosExit(uint8_t code);
