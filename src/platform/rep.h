// SPDX-License-Identifier: MIT
// Byte-string helpers for the freestanding logic (what REP MOVSB and REP
// STOSB do), so the logic needs nothing of the standard library.
#pragma once
#include <cstddef>
#include <cstdint>

inline void CopyBytes(void* destination, const void* source, size_t count) {
    auto* d = static_cast<uint8_t*>(destination);
    auto* s = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < count; ++i) d[i] = s[i];
}

inline void FillBytes(void* destination, uint8_t value, size_t count) {
    auto* d = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < count; ++i) d[i] = value;
}
