// The picture viewer.
#pragma once
#include <cstdint>

extern uint16_t WindowGranularity;

void ShowPicture();
