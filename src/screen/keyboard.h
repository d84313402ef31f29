// SPDX-License-Identifier: MIT
// The keyboard as the foreground reads it: the BIOS keystroke queue says that
// a key came, the controller's data port says which key is down.
#pragma once
#include <cstdint>

bool KeyQueued();
void TakeKey();
bool ControllerBusy();
uint8_t LastScanCode();
