// SPDX-License-Identifier: MIT
// The picture viewer.
#pragma once
#include <cstdint>

extern uint16_t WindowGranularity;
// 1 once the host has been told that the granularity is unusable.
extern uint8_t GranularityWarned;

void ShowPicture();
