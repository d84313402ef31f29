// SPDX-License-Identifier: MIT
// Byte-string helpers for the freestanding logic (what REP MOVSB and REP
// STOSB do), so the logic needs nothing of the standard library.
#pragma once
#include <cstddef>
#include <cstdint>

// On the 386 (the DOS build) they are the string instructions themselves,
// with 32-bit addresses and count (ES = DS, both with the 4 GiB limit, and
// the direction flag clear, as the program's start-up and its interrupt
// entry leave them): a byte loop compiled for the 386 keeps its pointers in
// memory and takes several times as long.
inline void CopyBytes(void* destination, const void* source, size_t count) {
#if defined(__i386__)
    __asm__ volatile("addr32 rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
#else
    auto* d = static_cast<uint8_t*>(destination);
    auto* s = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < count; ++i) d[i] = s[i];
#endif
}

inline void FillBytes(void* destination, uint8_t value, size_t count) {
#if defined(__i386__)
    __asm__ volatile("addr32 rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
#else
    auto* d = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < count; ++i) d[i] = value;
#endif
}
