// SPDX-License-Identifier: MIT
// The ports and bytes that the detection and the playback both use: the
// first interrupt controller and the DSP's registers, as offsets from its base.
#pragma once
#include <cstdint>

namespace sound_ports {

constexpr uint16_t kPicCommand = 0x20;
constexpr uint16_t kPicMask = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;

constexpr uint16_t kDspReset = 0x06;
constexpr uint16_t kDspReadData = 0x0A;
constexpr uint16_t kDspWrite = 0x0C;
constexpr uint16_t kDspReadStatus = 0x0E; // reading it also acknowledges the 8-bit interrupt

} // namespace sound_ports
