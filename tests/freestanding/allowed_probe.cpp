// SPDX-License-Identifier: MIT
// Everything the logic may take from the standard library.
#include <cstddef>
#include <cstdint>

static_assert(sizeof(uint8_t) == 1 && sizeof(uint16_t) == 2 && sizeof(uint32_t) == 4 && sizeof(int64_t) == 8);
static_assert(sizeof(std::uint32_t) == 4 && UINT16_MAX == 0xFFFF && INT8_MIN == -128);
static_assert(sizeof(size_t) == sizeof(void*) && sizeof(std::ptrdiff_t) == sizeof(void*));
struct Pair {
    uint8_t first;
    uint16_t second;
};
static_assert(offsetof(Pair, second) == 2);
