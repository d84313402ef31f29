// The article viewer.
#pragma once
#include <cstdint>

extern uint16_t TopRow;
extern uint8_t ScanLine;
extern uint8_t FirstPass;
extern uint16_t MarkerColumn;

void ShowArticle();
