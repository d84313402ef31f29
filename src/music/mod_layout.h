// SPDX-License-Identifier: MIT
// The layout of a four-channel MOD file, declared once for the loader, the
// tools, the demo issue's generator and the tests. All words are big-endian;
// sample lengths and loop fields count 16-bit words. Freestanding: constants only.
#pragma once
#include <cstdint>

namespace mod_layout {

// The title, then one header per sample.
inline constexpr uint32_t kTitleBytes = 20;
inline constexpr uint32_t kFirstSampleHeader = kTitleBytes;
inline constexpr uint32_t kSampleHeaderBytes = 30;

// Fields of a sample header, from its start.
inline constexpr uint32_t kSampleNameBytes = 22;
inline constexpr uint32_t kSampleLengthWord = 22; // length in words
inline constexpr uint32_t kSampleFinetune = 24;
inline constexpr uint32_t kSampleVolume = 25;           // 0 to 64
inline constexpr uint32_t kSampleRepeatStartWord = 26;  // loop start in words
inline constexpr uint32_t kSampleRepeatLengthWord = 28; // loop length in words (1: no loop)

inline constexpr uint32_t kOrderCount = 128;

// The 31-sample layout, tagged "M.K." or "FLT4".
inline constexpr uint32_t kSamples = 31;
inline constexpr uint32_t kSongLength = kFirstSampleHeader + kSamples * kSampleHeaderBytes;
inline constexpr uint32_t kRestart = kSongLength + 1;
inline constexpr uint32_t kOrders = kSongLength + 2;
inline constexpr uint32_t kTag = kOrders + kOrderCount;
inline constexpr uint32_t kTagBytes = 4;
inline constexpr uint32_t kHeaderBytes = kTag + kTagBytes; // the first pattern

// The older 15-sample layout: no tag, the patterns right after the orders.
inline constexpr uint32_t kOldSamples = 15;
inline constexpr uint32_t kOldSongLength = kFirstSampleHeader + kOldSamples * kSampleHeaderBytes;
inline constexpr uint32_t kOldOrders = kOldSongLength + 2;
inline constexpr uint32_t kOldHeaderBytes = kOldOrders + kOrderCount;

// Patterns: 64 rows of 4 channels of 4-byte cells.
inline constexpr uint32_t kRows = 64;
inline constexpr uint32_t kChannels = 4;
inline constexpr uint32_t kCellBytes = 4;
inline constexpr uint32_t kRowBytes = kChannels * kCellBytes;
inline constexpr uint32_t kPatternBytes = kRows * kRowBytes;

static_assert(kSongLength == 950);
static_assert(kTag == 1080);
static_assert(kHeaderBytes == 1084);
static_assert(kOldSongLength == 470);
static_assert(kOldHeaderBytes == 600);
static_assert(kPatternBytes == 1024);
static_assert(kSampleRepeatLengthWord + 2 == kSampleHeaderBytes);

} // namespace mod_layout
