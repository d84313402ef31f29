/*
 * Turns three kinds of author's text into rows of character and attribute byte pairs for the text
 * screen. Raw cells are checked and copied directly; ANSI art and marked-up UTF-8 go through a
 * reader that holds a current colour and writes into a Canvas, which fills untouched cells with
 * blanks. The ANSI reader moves a cursor freely and may overwrite cells, while the text reader
 * appends finished rows. Input that cannot be converted throws Error, so no partly converted text
 * is returned.
 */
#include "nubro-pack/text_formats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "layout/layout.h"
#include "nubro-pack/error.h"
#include "pc/cp437.h"

namespace tools::pack {
namespace {

using layout::kColumns;
using layout::kRowBytes;

// A canvas of rows that grows as rows are touched; rows at or beyond
// max_rows are counted but not stored.
class Canvas {
public:
    explicit Canvas(uint32_t max_rows) : max_rows_(max_rows) {}

    // Touch comes first so that the row is counted, and stored if below the cap, before the cell's
    // address is taken. A cell beyond the cap or the right edge is dropped, but its row still
    // counts.
    void Put(uint64_t row, uint32_t column, uint8_t character, uint8_t attribute) {
        Touch(row);
        if (row >= max_rows_ || column >= kColumns) return;
        uint8_t* cell = &bytes_[row * kRowBytes + column * 2];
        cell[0] = character;
        cell[1] = attribute;
    }

    // Marks a row as part of the text (drawn on or erased).
    void Touch(uint64_t row) {
        // Rows skipped over are created too: touching row 4 of an empty canvas makes five rows,
        // and with a cap of 3 the first three are stored as 480 bytes of blanks.
        if (row + 1 > rows_) rows_ = row + 1;
        uint64_t stored = std::min<uint64_t>(rows_, max_rows_);
        if (bytes_.size() < stored * kRowBytes) Grow(stored);
    }

    uint64_t rows() const { return rows_; }

    Cells Take() {
        Cells cells;
        cells.rows = rows_;
        cells.bytes = std::move(bytes_);
        return cells;
    }

private:
    void Grow(uint64_t rows) {
        size_t old_size = bytes_.size();
        bytes_.resize(rows * kRowBytes);
        for (size_t i = old_size; i < bytes_.size(); i += 2) {
            bytes_[i] = kBlankCharacter;
            bytes_[i + 1] = kBlankAttribute;
        }
    }

    uint32_t max_rows_;
    uint64_t rows_ = 0;
    std::vector<uint8_t> bytes_;
};

std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// ---- ANSI ----------------------------------------------------------------

// ANSI colour numbers (1 red, 2 green, 4 blue in the order R G B) to the text
// screen's (1 blue, 2 green, 4 red).
constexpr uint8_t kAnsiToScreenColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Line feeds and downward moves stop at this row; absolute positions stay below it because
// parameters are capped at 99,999.
constexpr uint64_t kRowLimit = 1'000'000; // keeps cursor arithmetic far from overflow

// A SAUCE record (128 bytes at the very end, starting "SAUCE00") and the COMNT
// block in front of it describe the file; they are not part of the drawing.
std::string_view StripSauce(std::string_view data) {
    constexpr size_t kRecord = 128;
    if (data.size() < kRecord || data.substr(data.size() - kRecord, 5) != "SAUCE") return data;
    // Byte 104 of the record counts comment lines of 64 bytes each. Two lines make a block of 5 +
    // 2 * 64 = 133 bytes, the 5 being its COMNT mark.
    uint8_t comment_lines = uint8_t(data[data.size() - kRecord + 104]);
    std::string_view body = data.substr(0, data.size() - kRecord);
    size_t comment_bytes = 5 + 64 * size_t(comment_lines);
    // The block is cut off only if its mark stands exactly where the count puts it; otherwise just
    // the record goes.
    if (comment_lines > 0 && body.size() >= comment_bytes && body.substr(body.size() - comment_bytes, 5) == "COMNT")
        body = body.substr(0, body.size() - comment_bytes);
    return body;
}

// Plays the bytes on a cursor with a current colour state. Moving the cursor does not touch the
// canvas, so line feeds or moves after the last drawn or erased cell add no rows.
class AnsiReader {
public:
    AnsiReader(std::string_view data, uint32_t max_rows) : data_(data), canvas_(max_rows) {}

    Cells Read() {
        std::string_view body = StripSauce(data_);
        size_t i = 0;
        while (i < body.size()) {
            uint8_t byte = uint8_t(body[i]);
            if (byte == 0x1A) break; // SUB: end of text
            switch (byte) {
            // Sequence returns the index after the final byte, so continue skips the step at the
            // loop's end, which would swallow the next byte.
            case 0x1B: i = Sequence(body, i); continue;
            case '\r': column_ = 0; break;
            case '\n': NewLine(); break;
            case '\t':
                // A tab moves to the next multiple of 8 without drawing: column 3 goes to 8, and
                // 79 goes to 80, where the next character wraps.
                if (column_ < kColumns) column_ = std::min<uint32_t>(kColumns, (column_ / 8 + 1) * 8);
                break;
            default: Draw(byte); break;
            }
            ++i;
        }
        return canvas_.Take();
    }

private:
    void NewLine() {
        column_ = 0;
        if (row_ < kRowLimit) ++row_;
    }

    // The wrap waits for the next character, so a full line followed by
    // CR LF leaves no empty row.
    void Draw(uint8_t character) {
        if (column_ >= kColumns) NewLine();
        canvas_.Put(row_, column_, character, Attribute());
        ++column_;
    }

    // Packs blink into bit 7, the background into bits 4 to 6, bold into bit 3 and the foreground
    // into bits 0 to 2. Reverse swaps the colours first, so bold brightens whichever one ends up
    // in front. Bold red on blue is 1Ch; reversed it is 49h.
    uint8_t Attribute() const {
        uint8_t fg = foreground_, bg = background_;
        if (reverse_) std::swap(fg, bg);
        return uint8_t((blink_ ? 0x80 : 0) | (bg << 4) | fg | (bold_ ? 0x08 : 0));
    }

    [[noreturn]] void Malformed(size_t offset, const std::string& what) const {
        throw Error("malformed ANSI sequence at byte offset " + std::to_string(offset) + ": " + what);
    }

    // Reads ESC [ params final at body[start]; returns the index after it.
    size_t Sequence(std::string_view body, size_t start) {
        size_t i = start + 1;
        if (i >= body.size()) Malformed(start, "ESC at the end of the text");
        if (body[i] != '[') Malformed(start, "ESC not followed by '['");
        ++i;
        std::vector<uint32_t> params;
        bool have_digit = false;
        uint32_t value = 0;
        for (;; ++i) {
            if (i >= body.size()) Malformed(start, "unfinished sequence");
            char c = body[i];
            if (c >= '0' && c <= '9') {
                // The cap keeps a long run of digits from overflowing: the largest step, 99,999 *
                // 10 + 9, fits 32 bits.
                value = std::min<uint32_t>(value * 10 + uint32_t(c - '0'), 99'999);
                have_digit = true;
            } else if (c == ';') {
                params.push_back(have_digit ? value : 0);
                value = 0;
                have_digit = false;
            } else {
                break;
            }
        }
        // The last parameter has no semicolon after it and is added here. An empty one counts as
        // 0, so ESC[;5H gives 0 and 5, while ESC[H leaves the list empty.
        if (have_digit || !params.empty()) params.push_back(have_digit ? value : 0);
        char final = body[i];
        // For moves and positions a missing or zero parameter means 1; param below keeps the 0,
        // which is a valid erase mode.
        auto count = [&](size_t index) -> uint32_t {
            uint32_t n = index < params.size() ? params[index] : 0;
            return n == 0 ? 1 : n;
        };
        auto param = [&](size_t index) -> uint32_t { return index < params.size() ? params[index] : 0; };
        switch (final) {
        case 'm':
            if (params.empty()) params.push_back(0);
            for (uint32_t p : params) Sgr(p, start);
            break;
        case 'A': row_ = row_ >= count(0) ? row_ - count(0) : 0; break;
        case 'B': row_ = std::min<uint64_t>(row_ + count(0), kRowLimit); break;
        // A cursor waiting to wrap stands at column 80 and counts as 79 here, so the move cancels
        // the wrap. Likewise ESC[1D from there leads to column 78.
        case 'C': column_ = std::min<uint32_t>(std::min(column_, kColumns - 1) + count(0), kColumns - 1); break;
        case 'D': {
            uint32_t column = std::min(column_, kColumns - 1);
            column_ = column >= count(0) ? column - count(0) : 0;
            break;
        }
        case 'H':
        case 'f':
            // Positions in the sequence count from 1: ESC[;5H goes to row 0, column 4. A column
            // above 80 is taken as 80.
            row_ = count(0) - 1;
            column_ = std::min(count(1), kColumns) - 1;
            break;
        case 's':
            // A pending wrap is saved with the position, but the colours are not. A restore
            // without a save goes to the top left.
            saved_row_ = row_;
            saved_column_ = column_;
            break;
        case 'u':
            row_ = saved_row_;
            column_ = saved_column_;
            break;
        case 'J': EraseDisplay(param(0), start); break;
        case 'K': EraseLine(param(0), start); break;
        default:
            if (final >= 0x20 && final < 0x7F)
                Malformed(start, std::string("unknown sequence ending in '") + final + "'");
            Malformed(start, "unknown sequence (byte " + Hex(uint8_t(final), 2) + "h)");
        }
        return i + 1;
    }

    // Changes the state that Attribute reads, one parameter at a time, so the numbers of a
    // sequence act from left to right: ESC[1;0;31m ends as red without bold.
    void Sgr(uint32_t p, size_t start) {
        if (p == 0) {
            foreground_ = 7;
            background_ = 0;
            bold_ = blink_ = reverse_ = false;
        } else if (p == 1) {
            bold_ = true;
        } else if (p == 5) {
            blink_ = true;
        } else if (p == 7) {
            reverse_ = true;
        } else if (p == 22) {
            bold_ = false;
        } else if (p == 25) {
            blink_ = false;
        } else if (p == 27) {
            reverse_ = false;
        } else if (p >= 30 && p <= 37) {
            foreground_ = kAnsiToScreenColour[p - 30];
        } else if (p == 39) {
            foreground_ = 7;
        } else if (p >= 40 && p <= 47) {
            background_ = kAnsiToScreenColour[p - 40];
        } else if (p == 49) {
            background_ = 0;
        } else {
            Malformed(start, "colour setting " + std::to_string(p) + " is not supported");
        }
    }

    // Erased cells take the current attribute, so an erase under a blue background paints blue,
    // and the row counts as part of the text from then on.
    void EraseCells(uint64_t row, uint32_t from, uint32_t to) { // columns [from, to)
        canvas_.Touch(row);
        for (uint32_t c = from; c < to; ++c) canvas_.Put(row, c, kBlankCharacter, Attribute());
    }

    // The display is the first 25 rows, or as many as the text has if more.
    uint64_t DisplayRows() const { return std::max<uint64_t>(canvas_.rows(), layout::kMenuRows); }

    void EraseDisplay(uint32_t mode, size_t start) {
        uint32_t column = std::min(column_, kColumns - 1);
        uint64_t rows = DisplayRows();
        if (mode == 0) {
            EraseCells(row_, column, kColumns);
            for (uint64_t r = row_ + 1; r < rows; ++r) EraseCells(r, 0, kColumns);
        } else if (mode == 1) {
            for (uint64_t r = 0; r < row_; ++r) EraseCells(r, 0, kColumns);
            EraseCells(row_, 0, column + 1);
        } else if (mode == 2) {
            // Unlike modes 0 and 1, this also sends the cursor home. On an empty canvas it creates
            // 25 blank rows, so a drawing that begins with ESC[2J has at least that many.
            for (uint64_t r = 0; r < rows; ++r) EraseCells(r, 0, kColumns);
            row_ = 0;
            column_ = 0;
        } else {
            Malformed(start, "erase mode " + std::to_string(mode) + " is not supported");
        }
    }

    void EraseLine(uint32_t mode, size_t start) {
        uint32_t column = std::min(column_, kColumns - 1);
        if (mode == 0) EraseCells(row_, column, kColumns);
        else if (mode == 1) EraseCells(row_, 0, column + 1);
        else if (mode == 2) EraseCells(row_, 0, kColumns);
        else Malformed(start, "line erase mode " + std::to_string(mode) + " is not supported");
    }

    std::string_view data_;
    Canvas canvas_;
    uint64_t row_ = 0, saved_row_ = 0;
    uint32_t column_ = 0, saved_column_ = 0; // kColumns: the next character wraps
    uint8_t foreground_ = 7, background_ = 0;
    bool bold_ = false, blink_ = false, reverse_ = false;
};

// ---- UTF-8 text with markup ------------------------------------------------

struct Cell {
    uint8_t character;
    uint8_t attribute;
};

// Lays out one source line at a time: Decode makes code points, Lay handles the markup, Add fills
// a row of cells and Emit appends it to the canvas. attribute_ is not reset between lines, so a
// colour carries on until other markup changes it.
class TextReader {
public:
    TextReader(std::string_view data, uint32_t max_rows) : data_(data), canvas_(max_rows) {}

    Cells Read() {
        size_t i = 0;
        if (data_.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
        std::vector<char32_t> line;
        // i may equal the size, so the place after a final newline is still looked at; the empty
        // piece found there ends the loop without a row. One letter and a newline give one row, a
        // second newline adds a blank row, and an empty file gives none.
        while (i <= data_.size()) {
            // One source line, decoded.
            line.clear();
            size_t end = data_.find('\n', i);
            bool last = end == std::string_view::npos;
            if (last) end = data_.size();
            std::string_view text = data_.substr(i, end - i);
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            if (last && text.empty()) break; // the newline at the end of the file
            Decode(text, &line);
            Lay(line);
            ++line_number_;
            i = end + 1;
            if (last) break;
        }
        Cells cells = canvas_.Take();
        cells.first_wrapped_line = first_wrapped_line_;
        return cells;
    }

private:
    [[noreturn]] void Fail(size_t column, const std::string& what) const {
        throw Error("line " + std::to_string(line_number_) + ", column " + std::to_string(column) + ": " + what);
    }

    void Decode(std::string_view text, std::vector<char32_t>* out) const {
        for (size_t i = 0; i < text.size();) {
            std::optional<char32_t> cp = platform::DecodeUtf8(text, &i);
            if (!cp) Fail(out->size() + 1, "not valid UTF-8");
            out->push_back(*cp);
        }
    }

    static int HexDigit(char32_t c) {
        if (c >= '0' && c <= '9') return int(c - '0');
        if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
        if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
        return -1;
    }

    void Lay(const std::vector<char32_t>& line) {
        row_.clear();
        continuation_ = false;
        for (size_t k = 0; k < line.size(); ++k) {
            char32_t cp = line[k];
            size_t column = k + 1;
            if (cp == '{') {
                if (k + 1 < line.size() && line[k + 1] == '{') {
                    Add({'{', attribute_});
                    ++k;
                } else if (k + 1 < line.size() && line[k + 1] == '}') {
                    attribute_ = kBlankAttribute;
                    ++k;
                } else if (k + 3 < line.size() && HexDigit(line[k + 1]) >= 0 && HexDigit(line[k + 2]) >= 0 &&
                           line[k + 3] == '}') {
                    // {1F} gives 1 << 4 | 15 = 1Fh. Together with the loop's own step, adding 3
                    // passes the closing brace.
                    attribute_ = uint8_t(HexDigit(line[k + 1]) << 4 | HexDigit(line[k + 2]));
                    k += 3;
                } else {
                    Fail(column, "'{' starts no markup: use {XY} with two hex digits, {} or {{ for a '{'");
                }
                continue;
            }
            if (cp == '\t') {
                // Worked out before the loop because Add changes the row. A row of 5 cells gets 3
                // blanks, drawn in the current attribute.
                size_t blanks = 8 - row_.size() % 8;
                for (size_t b = 0; b < blanks; ++b) Add({kBlankCharacter, attribute_});
                continue;
            }
            std::optional<uint8_t> byte = platform::UnicodeToCp437(cp);
            if (!byte || cp < 0x20 || cp == 0x7F) {
                std::string shown;
                if (cp >= 0x20 && cp != 0x7F) {
                    shown = " '";
                    platform::AppendUtf8(cp, &shown);
                    shown += "'";
                }
                Fail(column, "U+" + Hex(uint32_t(cp), 4) + shown + " cannot be shown in code page 437");
            }
            Add({*byte, attribute_});
        }
        Emit();
    }

    // Adds a cell to the row being laid out, breaking the row at its last
    // blank (or cutting a word that fills the whole row) when it is full.
    void Add(Cell cell) {
        // Blanks at a break are swallowed so that the next row starts with a word; indentation at
        // the start of a source line stays, as continuation_ is false there.
        if (continuation_ && row_.empty() && cell.character == kBlankCharacter) return;
        if (row_.size() < kColumns) {
            row_.push_back(cell);
            return;
        }
        if (first_wrapped_line_ == 0) first_wrapped_line_ = line_number_;
        if (cell.character == kBlankCharacter) {
            Emit();
            continuation_ = true;
            return;
        }
        std::vector<Cell> tail;
        // Looks back for the last blank. If it is at column 75, cells 76 to 79 move to the next
        // row, the blank is dropped and the new cell becomes the fifth there. Without a blank the
        // tail stays empty and the word is cut after 80 cells.
        for (size_t b = row_.size(); b-- > 0;) {
            if (row_[b].character == kBlankCharacter) {
                tail.assign(row_.begin() + ptrdiff_t(b) + 1, row_.end());
                row_.resize(b);
                break;
            }
        }
        Emit();
        continuation_ = true;
        row_ = std::move(tail);
        row_.push_back(cell);
    }

    void Emit() {
        // The index is taken before Touch, which raises rows(). Touch also makes a row without
        // cells count, which is how an empty source line becomes a blank row.
        uint64_t row = canvas_.rows();
        canvas_.Touch(row);
        for (size_t c = 0; c < row_.size(); ++c) canvas_.Put(row, uint32_t(c), row_[c].character, row_[c].attribute);
        row_.clear();
    }

    std::string_view data_;
    Canvas canvas_;
    size_t line_number_ = 1;
    uint8_t attribute_ = kBlankAttribute;
    std::vector<Cell> row_;
    bool continuation_ = false;
    uint64_t first_wrapped_line_ = 0;
};

} // namespace

Cells ParseRawCells(std::string_view data, uint32_t max_rows) {
    if (data.size() % kRowBytes != 0)
        throw Error(std::to_string(data.size()) + " bytes is not a whole number of 160-byte rows");
    Cells cells;
    cells.rows = data.size() / kRowBytes;
    // With a max_rows of 2, 480 bytes report 3 rows and keep 320 bytes.
    size_t kept = std::min<uint64_t>(cells.rows, max_rows) * kRowBytes;
    cells.bytes.assign(data.begin(), data.begin() + ptrdiff_t(kept));
    return cells;
}

Cells ParseAnsi(std::string_view data, uint32_t max_rows) { return AnsiReader(data, max_rows).Read(); }

Cells ParseMarkedText(std::string_view data, uint32_t max_rows) { return TextReader(data, max_rows).Read(); }

} // namespace tools::pack
