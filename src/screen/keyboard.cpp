// SPDX-License-Identifier: MIT
// The four keyboard operations of the foreground: the BIOS keystroke queue
// (a key came) and the controller's data port (which key was last pressed or
// let go).
#include "screen/keyboard.h"

#include "platform/bios.h"
#include "platform/ports.h"

namespace {
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint16_t kKeyboardStatusPort = 0x64;
constexpr uint8_t kOutputBufferFull = 0x01;
} // namespace

bool KeyQueued() { return BiosKeyAvailable(); }

void TakeKey() { (void)BiosReadKey(); }

bool ControllerBusy() { return (PortIn(kKeyboardStatusPort) & kOutputBufferFull) != 0; }

uint8_t LastScanCode() { return PortIn(kKeyboardDataPort); }
