// SPDX-License-Identifier: MIT
// The VGA registers the reader programs directly: the DAC, the input status
// register and the CRT controller.
#pragma once
#include <cstdint>

constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kCrtcIndexPort = 0x3D4;
constexpr uint16_t kCrtcDataPort = 0x3D5;
constexpr uint16_t kInputStatusPort = 0x3DA;

// Bits of the input status register.
constexpr uint8_t kVerticalRetraceBit = 0x08;
constexpr uint8_t kDisplayBlankedBit = 0x01;
