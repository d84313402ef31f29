// The software mixer: four channels into unsigned 8-bit mono samples.
#pragma once
#include <cstdint>

void InitPlayer();
void FillSamples(uint8_t* destination, uint16_t count);
