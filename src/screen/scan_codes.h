// SPDX-License-Identifier: MIT
// Set 1 make codes of the keys the reader acts on; a break code is the make
// code with kReleaseBit set.
#pragma once
#include <cstdint>

constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kReleaseBit = 0x80;
