// SPDX-License-Identifier: MIT
// Articles, texts and menu screens from author's files into text-screen
// cells: raw cells (.bin), ANSI art (.ans) and UTF-8 text with colour markup
// (.txt). The formats are described in tools/README.md.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tools::pack {

// Cells of a converted text. `bytes` holds min(rows, max_rows) rows of 160
// bytes; `rows` counts every row the text has, so a text too long for its
// slot can be reported with its real size without being held in memory.
struct Cells {
    std::vector<uint8_t> bytes;
    uint64_t rows = 0;
    uint64_t first_wrapped_line = 0; // .txt: the first line wider than 80 columns, 0 for none
};

// Raw cells: the file must be a whole number of 160-byte rows.
Cells ParseRawCells(std::string_view data, uint32_t max_rows);

// ANSI art in CP437. Errors name the byte offset of a malformed sequence.
Cells ParseAnsi(std::string_view data, uint32_t max_rows);

// UTF-8 text with {XY} attribute markup. Errors name line and column.
Cells ParseMarkedText(std::string_view data, uint32_t max_rows);

// The cells of a blank row: (20h, 07h) x 80.
inline constexpr uint8_t kBlankCharacter = 0x20;
inline constexpr uint8_t kBlankAttribute = 0x07;

} // namespace tools::pack
