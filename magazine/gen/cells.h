// SPDX-License-Identifier: MIT
// Text-screen pages as the reader stores them: rows of 80 cells of
// (CP437 character, attribute), with the drawing helpers the issue's
// generators use, and the conversions to the .txt markup the packer reads.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace magazine {

inline constexpr int kColumns = 80;
inline constexpr int kRowBytes = 160;

// Attribute helpers: background in the high nibble, foreground in the low one.
constexpr uint8_t Attr(int bg, int fg) { return static_cast<uint8_t>(((bg & 15) << 4) | (fg & 15)); }

// The sixteen text colours by their numbers on the display.
enum Colour : int {
    kBlack,
    kBlue,
    kGreen,
    kCyan,
    kRed,
    kMagenta,
    kBrown,
    kLightGrey,
    kDarkGrey,
    kLightBlue,
    kLightGreen,
    kLightCyan,
    kLightRed,
    kLightMagenta,
    kYellow,
    kWhite
};
extern const char* const kColourNames[16];

// UTF-8 text to CP437 bytes (the table is pc/cp437.h); throws
// std::runtime_error on bad UTF-8 and naming the character CP437 lacks.
std::string ToCp437(std::string_view utf8);

struct Cell {
    uint8_t ch = 0x20;
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

enum class Frame { Single, Double, DoubleTop, SingleTop };

class Page {
public:
    explicit Page(int rows, uint8_t fill_attr = 0x07);

    int Rows() const { return rows_; }
    Cell& At(int row, int col);
    const Cell& At(int row, int col) const;
    bool Inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < kColumns; }

    // Cells outside the page are dropped silently, so drawings may run off an edge.
    void Put(int row, int col, uint8_t ch, uint8_t attr);
    // UTF-8 text mapped to CP437, one cell per character; returns the column after it.
    int Text(int row, int col, std::string_view utf8, uint8_t attr);
    int TextCentred(int row, std::string_view utf8, uint8_t attr);
    // Raw CP437 bytes.
    int Bytes(int row, int col, std::string_view cp437, uint8_t attr);
    // The attribute {XY} markup of the sources: {XY}, {} and {{.
    // The attribute starts at `attr` and returns the column after the text.
    int Markup(int row, int col, std::string_view utf8, uint8_t attr = 0x07);
    void Fill(int row, int col, int height, int width, uint8_t ch, uint8_t attr);
    void Box(int row, int col, int height, int width, Frame frame, uint8_t attr);
    void HLine(int row, int col, int width, Frame frame, uint8_t attr);
    // Sets only the attribute of a range of cells.
    void Paint(int row, int col, int width, uint8_t attr);

    // Raw cells, 160 bytes a row.
    std::string Bin() const;
    // The page as .txt markup that the packer turns back into these cells
    // (blank cells on a black background may come back light grey).
    std::string Txt() const;

private:
    int rows_;
    std::vector<Cell> cells_;
};

// Visible columns of one line of markup ({XY} codes take none, {{ one, a tab
// up to the next multiple of 8); throws on malformed markup.
int MarkupColumns(std::string_view utf8_line);

} // namespace magazine
