// SPDX-License-Identifier: MIT
// The article viewer.
#pragma once
#include <cstdint>

extern uint16_t TopRow;
extern uint8_t ScanLine;
extern uint8_t FirstPass;
extern uint16_t MarkerColumn;

// Status line (80 cells) and position marker (5 cells), (character, attribute).
extern const uint8_t StatusTemplate[160];
extern const uint8_t PositionMarker[10];

extern uint16_t AutoScroll; // 1 while the closing text scrolls by itself; set by the caller

void ShowArticle();

// MarkerColumn from ArticleRef.length, TopRow and ScanLine (the article must
// have 24 rows or more).
void PlaceMarker();
// The status template into text row 0 with the marker at MarkerColumn.
void DrawStatusLine();
