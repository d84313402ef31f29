/*
 * Builds a text page in memory as rows of 80 character and attribute cells, then serialises it as
 * raw cells or as markup. Incoming text is decoded from UTF-8 to code points and mapped to CP437
 * bytes, and the drawing methods store the result through Put, which clips at the page edges. One
 * markup walker serves both drawing and column counting, so the two agree on tabs and attribute
 * codes. Txt writes that same markup back out from the finished cells.
 */
#include "cells.h"

#include <optional>
#include <stdexcept>

#include "pc/cp437.h"

namespace magazine {
namespace {

// Corner and line characters of each frame style: tl, tr, bl, br, h, v.
struct FrameChars {
    uint8_t tl, tr, bl, br, h, v;
};
// DoubleTop pairs double horizontals with single verticals, and SingleTop the reverse. A value
// outside the enum gives all zero bytes.
FrameChars CharsOf(Frame f) {
    switch (f) {
    case Frame::Single: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case Frame::Double: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case Frame::DoubleTop: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    case Frame::SingleTop: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    }
    return {};
}

// UTF-8 to code points; throws on bad UTF-8.
std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    // The loop has no step of its own: the platform decoder moves i past the character it read.
    for (size_t i = 0; i < utf8.size();) {
        std::optional<char32_t> cp = platform::DecodeUtf8(utf8, &i);
        if (!cp) throw std::runtime_error("bad UTF-8 at byte " + std::to_string(i));
        out.push_back(*cp);
    }
    return out;
}

// The CP437 byte of a page cell that shows cp. Controls other than 00h have
// no place on a page, although the platform lets them stand for themselves.
std::optional<uint8_t> CellByteOf(char32_t cp) {
    if (cp != 0 && cp < 0x20) return std::nullopt;
    return platform::UnicodeToCp437(cp);
}

// Returns -1 for anything that is not a hex digit, which lets the caller test and convert with the
// same function.
int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// Walks one line of markup, calling emit(code point, attribute) for every
// cell it produces (a tab produces blanks).
template <typename Emit>
void WalkMarkup(std::string_view utf8, uint8_t attr, Emit emit) {
    // The whole line is decoded before the first emit, so bad UTF-8 throws before any cell is
    // produced.
    std::u32string s = DecodeUtf8(utf8);
    // Counts cells from the start of this text, not from the page's left edge, so tab stops are
    // relative to where the text begins.
    int column = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c == '{') {
            // The doubled brace is tested first; the second brace is skipped so that it cannot
            // open a code of its own.
            if (i + 1 < s.size() && s[i + 1] == '{') {
                emit(U'{', attr);
                ++column;
                ++i;
            } else if (i + 1 < s.size() && s[i + 1] == '}') {
                // An empty code returns to 07h, not to the attribute the caller started with.
                attr = 0x07;
                ++i;
            } else if (i + 3 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0 && s[i + 3] == '}') {
                // For {1F} this gives 1 * 16 + 15 = 1Fh; i += 3 and the loop's own step then pass
                // all four characters.
                attr = static_cast<uint8_t>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
                i += 3;
            } else {
                // The column reported counts produced cells, so attribute codes before the error
                // are not included. Cells already emitted stay emitted.
                throw std::runtime_error("bad markup at column " + std::to_string(column + 1));
            }
        } else if (c == '\t') {
            // Emits at least one blank: from column 5 it gives three, up to 8, and from column 8 a
            // full eight.
            do {
                emit(U' ', attr);
                ++column;
            } while (column % 8 != 0);
        } else {
            // A closing brace outside a code lands here and is shown as it is, so it needs no
            // escape.
            emit(c, attr);
            ++column;
        }
    }
}

} // namespace

const char* const kColourNames[16] = {
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white",
};

std::string ToCp437(std::string_view utf8) {
    std::string out;
    for (char32_t cp : DecodeUtf8(utf8)) {
        std::optional<uint8_t> b = CellByteOf(cp);
        if (!b) {
            std::string name;
            platform::AppendUtf8(cp, &name);
            throw std::runtime_error("character '" + name + "' has no place in code page 437");
        }
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

// Cells begin as blanks by Cell's default; only the attribute is taken from the caller.
Page::Page(int rows, uint8_t fill_attr) : rows_(rows), cells_(static_cast<size_t>(rows) * kColumns) {
    for (Cell& c : cells_) c.attr = fill_attr;
}

// Throws outside the page, where Put silently drops the cell.
Cell& Page::At(int row, int col) {
    if (!Inside(row, col)) throw std::out_of_range("cell outside the page");
    return cells_[static_cast<size_t>(row) * kColumns + col];
}

const Cell& Page::At(int row, int col) const {
    if (!Inside(row, col)) throw std::out_of_range("cell outside the page");
    return cells_[static_cast<size_t>(row) * kColumns + col];
}

void Page::Put(int row, int col, uint8_t ch, uint8_t attr) {
    if (Inside(row, col)) cells_[static_cast<size_t>(row) * kColumns + col] = {ch, attr};
}

// The text is converted in full before anything is drawn, so a character CP437 lacks leaves the
// page unchanged.
int Page::Text(int row, int col, std::string_view utf8, uint8_t attr) { return Bytes(row, col, ToCp437(utf8), attr); }

// Centres by cell count: five characters start at column (80 - 5) / 2 = 37, the odd cell going to
// the right. Text of 84 starts at -2 and loses two cells at both ends.
int Page::TextCentred(int row, std::string_view utf8, uint8_t attr) {
    std::string b = ToCp437(utf8);
    return Bytes(row, (kColumns - static_cast<int>(b.size())) / 2, b, attr);
}

// The column advances for clipped cells too, so the result can lie beyond the page's edge.
int Page::Bytes(int row, int col, std::string_view cp437, uint8_t attr) {
    for (char c : cp437) Put(row, col++, static_cast<uint8_t>(c), attr);
    return col;
}

// Converts and draws cell by cell, so when it throws on a character or a malformed code, the cells
// before it are already on the page.
int Page::Markup(int row, int col, std::string_view utf8, uint8_t attr) {
    WalkMarkup(utf8, attr, [&](char32_t cp, uint8_t a) {
        std::optional<uint8_t> b = CellByteOf(cp);
        if (!b) throw std::runtime_error("character without a place in code page 437");
        Put(row, col++, *b, a);
    });
    return col;
}

void Page::Fill(int row, int col, int height, int width, uint8_t ch, uint8_t attr) {
    for (int r = row; r < row + height; ++r)
        for (int c = col; c < col + width; ++c) Put(r, c, ch, attr);
}

// Draws the outline only and leaves the interior alone. Corners go last, so in a box one row high
// the bottom corners replace the top ones.
void Page::Box(int row, int col, int height, int width, Frame frame, uint8_t attr) {
    FrameChars f = CharsOf(frame);
    int r2 = row + height - 1, c2 = col + width - 1;
    for (int c = col + 1; c < c2; ++c) {
        Put(row, c, f.h, attr);
        Put(r2, c, f.h, attr);
    }
    for (int r = row + 1; r < r2; ++r) {
        Put(r, col, f.v, attr);
        Put(r, c2, f.v, attr);
    }
    Put(row, col, f.tl, attr);
    Put(row, c2, f.tr, attr);
    Put(r2, col, f.bl, attr);
    Put(r2, c2, f.br, attr);
}

void Page::HLine(int row, int col, int width, Frame frame, uint8_t attr) {
    FrameChars f = CharsOf(frame);
    for (int c = col; c < col + width; ++c) Put(row, c, f.h, attr);
}

void Page::Paint(int row, int col, int width, uint8_t attr) {
    // At throws outside the page, so the range is clipped here first.
    for (int c = col; c < col + width; ++c)
        if (Inside(row, c)) At(row, c).attr = attr;
}

// Row by row, character before attribute, with no header or row separator.
std::string Page::Bin() const {
    std::string out;
    out.reserve(cells_.size() * 2);
    for (const Cell& c : cells_) {
        out.push_back(static_cast<char>(c.ch));
        out.push_back(static_cast<char>(c.attr));
    }
    return out;
}

std::string Page::Txt() const {
    // The packer's attribute carries over from line to line and starts at 07h.
    std::string out;
    uint8_t current = 0x07;
    for (int r = 0; r < rows_; ++r) {
        // A blank on black looks the same in any foreground: those at the end
        // of a row are left out.
        int end = kColumns;
        // Trims from the right until a visible cell; a blank on a coloured or blinking background
        // counts as visible and stays.
        while (end > 0) {
            const Cell& c = At(r, end - 1);
            if (c.ch == 0x20 && (c.attr & 0x70) == 0 && !(c.attr & 0x80)) --end;
            else break;
        }
        for (int col = 0; col < end; ++col) {
            const Cell& c = At(r, col);
            // A blank needs no code when both it and the running attribute have a zero high
            // nibble. With 07h running, a 0Eh blank followed by a 0Eh letter gets its {0E} only
            // before the letter, and the blank reads back as 07h.
            bool blank_on_black = c.ch == 0x20 && (c.attr & 0xF0) == 0 && (current & 0xF0) == 0;
            if (c.attr != current && !blank_on_black) {
                if (c.attr == 0x07) {
                    out += "{}";
                } else {
                    static const char* kHex = "0123456789ABCDEF";
                    out += '{';
                    out += kHex[c.attr >> 4];
                    out += kHex[c.attr & 15];
                    out += '}';
                }
                // Changes only when a code was written, so it matches what a reader of the markup
                // holds at this point.
                current = c.attr;
            }
            char32_t cp = platform::Cp437ToUnicode(c.ch);
            // 00h has no character of its own in text; such a page is written as cells.
            if (cp == 0) throw std::runtime_error("a .txt page cannot hold character 00h");
            if (cp == U'{') out += "{{";
            else platform::AppendUtf8(cp, &out);
        }
        out += '\n';
    }
    return out;
}

// Counts emitted cells without mapping them to CP437, so a character the code page lacks still
// counts as one column.
int MarkupColumns(std::string_view utf8_line) {
    int n = 0;
    WalkMarkup(utf8_line, 0x07, [&](char32_t, uint8_t) { ++n; });
    return n;
}

} // namespace magazine
