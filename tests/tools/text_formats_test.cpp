// SPDX-License-Identifier: MIT
// The three text forms: ANSI art, UTF-8 text with markup, raw cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nubro-pack/error.h"
#include "nubro-pack/text_formats.h"

namespace {

using tools::pack::Cells;

// Rows and columns count from 0, whereas the ANSI cursor position counts from 1: the sequence for
// 3;5 puts its character at row 2, column 4.
struct CellAt {
    uint32_t row, column;
    uint8_t character, attribute;
};

// The cells are a sample, not the whole screen: what is not listed goes unchecked, though the row
// count must match exactly.
struct TextCase {
    const char* name;
    std::string input;
    uint64_t rows;
    std::vector<CellAt> cells;
};

// A row is 80 cells of two bytes, the character first and then its attribute, so row 1, column 4
// starts at byte 168. A failed ASSERT leaves only this helper, and the caller's loop goes on with
// the next case.
void ExpectCells(const Cells& cells, const TextCase& c) {
    EXPECT_EQ(cells.rows, c.rows) << c.name;
    // This holds only while the text fits the parser's row limit, as rows beyond it are counted
    // but not stored.
    ASSERT_EQ(cells.bytes.size(), cells.rows * 160) << c.name;
    for (const CellAt& at : c.cells) {
        size_t offset = at.row * 160 + at.column * 2;
        ASSERT_LT(offset + 1, cells.bytes.size()) << c.name;
        EXPECT_EQ(cells.bytes[offset], at.character) << c.name << " at " << at.row << "," << at.column;
        EXPECT_EQ(cells.bytes[offset + 1], at.attribute) << c.name << " at " << at.row << "," << at.column;
    }
}

// A SAUCE record is 128 bytes at the end of the file: 7 here for the mark and version, then 121 of
// filler. Byte 104 tells how many 64-byte comment lines stand before it, after the mark COMNT.
std::string Sauce(uint8_t comment_lines) {
    std::string record = "SAUCE00" + std::string(121, 'x');
    record[104] = char(comment_lines);
    return record;
}

// ANSI numbers red 1 and blue 4, the screen attribute the other way round, so 5;44;33 becomes 80h
// for blink + 10h for blue + 06h = 96h. Reverse swaps the colours before bold is added: 07h turns
// to 70h, then 78h, not F0h.
TEST(AnsiArt, DrawsAsTheScreenShowsIt) {
    // After the 80th character the wrap waits for the next one, so a CR LF there makes one new
    // row, not two. The row count follows what is drawn or erased, not where the cursor goes:
    // moving down 10 rows after an A still leaves one row.
    const TextCase cases[] = {
        {"plain", "AB", 1, {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}, {0, 2, ' ', 0x07}}},
        {"bold is the bright foreground", "\x1b[1;31mX", 1, {{0, 0, 'X', 0x0C}}},
        {"blink, background, ANSI colour order", "\x1b[5;44;33mX", 1, {{0, 0, 'X', 0x96}}},
        {"reverse", "\x1b[7mX\x1b[27mY", 1, {{0, 0, 'X', 0x70}, {0, 1, 'Y', 0x07}}},
        {"bold and reverse", "\x1b[1;7mX", 1, {{0, 0, 'X', 0x78}}},
        {"bold off, blink off, default colours", "\x1b[1;5;32;41m\x1b[22;25;39;49mX", 1, {{0, 0, 'X', 0x07}}},
        {"reset with no parameters", "\x1b[1;33;44m\x1b[mX", 1, {{0, 0, 'X', 0x07}}},
        {"full line then CR LF makes no empty row",
         std::string(80, 'A') + "\r\nB",
         2,
         {{0, 79, 'A', 0x07}, {1, 0, 'B', 0x07}}},
        {"wrap at column 80", std::string(80, 'A') + "B", 2, {{1, 0, 'B', 0x07}}},
        {"LF alone starts a new row", "A\nB", 2, {{1, 0, 'B', 0x07}}},
        {"cursor position", "\x1b[3;5HX", 3, {{2, 4, 'X', 0x07}}},
        {"cursor forward and back", "A\x1b[2CB\x1b[2DC", 1, {{0, 3, 'B', 0x07}, {0, 2, 'C', 0x07}}},
        {"cursor down and up", "\x1b[5BX\x1b[2AY", 6, {{5, 0, 'X', 0x07}, {3, 1, 'Y', 0x07}}},
        {"cursor stops at the edges", "\x1b[9AA\x1b[200CB\x1b[300DC", 1, {{0, 0, 'C', 0x07}, {0, 79, 'B', 0x07}}},
        {"save and restore", "AB\x1b[s\x1b[4;4H\x1b[uX", 1, {{0, 2, 'X', 0x07}}},
        {"tab", "\tX", 1, {{0, 8, 'X', 0x07}}},
        {"SUB ends the text",
         "A\x1a"
         "B\r\n\r\nC",
         1,
         {{0, 1, ' ', 0x07}}},
        {"SAUCE record ignored", "AB" + Sauce(0), 1, {{0, 2, ' ', 0x07}}},
        {"SAUCE with its comment block",
         "AB\x1a"
         "COMNT" +
             std::string(64, 'c') + Sauce(1),
         1,
         {{0, 1, 'B', 0x07}}},
        {"erase display uses the attribute", "\x1b[44m\x1b[2JX", 25, {{0, 0, 'X', 0x17}, {24, 79, ' ', 0x17}}},
        {"erase to the end of the line", "ABC\x1b[1;2H\x1b[K", 1, {{0, 0, 'A', 0x07}, {0, 1, ' ', 0x07}}},
        {"erase to the start of the line", "ABC\x1b[1;2H\x1b[1K", 1, {{0, 1, ' ', 0x07}, {0, 2, 'C', 0x07}}},
        {"control bytes are glyphs", "\x03\x10", 1, {{0, 0, 0x03, 0x07}, {0, 1, 0x10, 0x07}}},
        {"CP437 bytes kept", "\xc9\xcd\xbb", 1, {{0, 0, 0xC9, 0x07}, {0, 2, 0xBB, 0x07}}},
        {"moving alone draws nothing", "A\x1b[10B", 1, {}},
    };
    // The limit of 100 rows is well above the tallest case, the 25 rows of an erased display, so
    // no row is dropped.
    for (const TextCase& c : cases) ExpectCells(tools::pack::ParseAnsi(c.input, 100), c);
}

TEST(AnsiArt, MalformedSequencesNameTheirOffset) {
    struct Bad {
        std::string input;
        const char* offset;
    };
    // The offset is that of the escape byte that opens the sequence, not of the byte that spoils
    // it: in the fourth case the question mark is at 5, but the message says 3. A sequence cut off
    // by the end of the input is reported the same way.
    const Bad cases[] = {
        {"\x1bX", "byte offset 0"},       {"AB\x1b[31", "byte offset 2"}, {"A\x1b[38;5;1mB", "byte offset 1"},
        {"ABC\x1b[?7h", "byte offset 3"}, {"\x1b[5Z", "byte offset 0"},   {"x\x1b[3J", "byte offset 1"},
        {"xy\x1b", "byte offset 2"},
    };
    for (const Bad& c : cases) {
        try {
            tools::pack::ParseAnsi(c.input, 100);
            ADD_FAILURE() << "accepted " << c.input;
        } catch (const tools::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.offset), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("malformed"), std::string::npos) << e.what();
        }
    }
}

TEST(MarkedText, LaysOutRows) {
    // Wrapping moves whole words: 75 letters, a blank and 10 more need 86 columns, so the second
    // word starts row 1. A word of 85 has no blank to break at and is cut into 80 and 5. Blanks at
    // a break vanish, which puts the y at column 0, not 3.
    const TextCase cases[] = {
        {"plain", "Hello", 1, {{0, 0, 'H', 0x07}, {0, 5, ' ', 0x07}}},
        {"final newline adds no row", "a\nb\n", 2, {{1, 0, 'b', 0x07}}},
        {"CR LF", "a\r\nb", 2, {{0, 1, ' ', 0x07}, {1, 0, 'b', 0x07}}},
        {"empty lines are blank rows", "\n\nx", 3, {{2, 0, 'x', 0x07}}},
        {"attribute markup", "{1F}X{}Y", 1, {{0, 0, 'X', 0x1F}, {0, 1, 'Y', 0x07}}},
        {"lower-case hex, blink bit", "{8e}X", 1, {{0, 0, 'X', 0x8E}}},
        {"literal brace", "{{x}", 1, {{0, 0, '{', 0x07}, {0, 1, 'x', 0x07}, {0, 2, '}', 0x07}}},
        {"attribute carries to the next line", "{4E}a\nb", 2, {{1, 0, 'b', 0x4E}}},
        {"CP437 characters",
         "é░─┼ß",
         1,
         {{0, 0, 0x82, 0x07}, {0, 1, 0xB0, 0x07}, {0, 2, 0xC4, 0x07}, {0, 3, 0xC5, 0x07}, {0, 4, 0xE1, 0x07}}},
        {"tab to the next multiple of 8", "\tX\nab\tY", 2, {{0, 8, 'X', 0x07}, {1, 8, 'Y', 0x07}}},
        {"tab blanks take the attribute", "{20}\tX", 1, {{0, 7, ' ', 0x20}}},
        {"wrap at the last blank",
         std::string(75, 'a') + " bbbbbbbbbb",
         2,
         {{0, 74, 'a', 0x07}, {0, 75, ' ', 0x07}, {1, 0, 'b', 0x07}, {1, 9, 'b', 0x07}, {1, 10, ' ', 0x07}}},
        {"a word longer than the row is cut",
         std::string(85, 'x'),
         2,
         {{0, 79, 'x', 0x07}, {1, 4, 'x', 0x07}, {1, 5, ' ', 0x07}}},
        {"exactly 80 columns make one row", std::string(80, 'x') + "\ny", 2, {{1, 0, 'y', 0x07}}},
        {"blanks at the break are dropped", std::string(80, 'x') + "   y", 2, {{1, 0, 'y', 0x07}}},
        {"byte-order mark skipped", "\xEF\xBB\xBFZ", 1, {{0, 0, 'Z', 0x07}}},
        {"empty file", "", 0, {}},
    };
    for (const TextCase& c : cases) ExpectCells(tools::pack::ParseMarkedText(c.input, 100), c);
}

TEST(MarkedText, ErrorsNameLineAndColumn) {
    struct Bad {
        std::string input;
        const char* where;
        const char* what;
    };
    // Lines and columns count from 1, and empty lines count too. Faulty markup is reported at its
    // opening brace, even when the closing one is missing. Bytes that are not UTF-8 and characters
    // without a place in the text form get different messages.
    const Bad cases[] = {
        {"ab\ncd\xe2\x82\xac", "line 2, column 3", "U+20AC"}, // the euro sign
        {"x{zz}", "line 1, column 2", "markup"},
        {"{1F", "line 1, column 1", "markup"},
        {"ok\n\n\xff", "line 3, column 1", "UTF-8"},
        {"a\x01", "line 1, column 2", "U+0001"},
        {"\xed\xa0\x80", "line 1, column 1", "UTF-8"}, // a surrogate
    };
    for (const Bad& c : cases) {
        try {
            tools::pack::ParseMarkedText(c.input, 100);
            ADD_FAILURE() << "accepted " << c.input;
        } catch (const tools::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}

TEST(TextForms, RowsBeyondTheLimitAreCountedNotKept) {
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line\n";
    Cells text = tools::pack::ParseMarkedText(lines, 10);
    // The count is the true length of the text, 200 rows, while storage stops at the 10 allowed. A
    // caller can therefore report by how much a text is too long without holding all of it.
    EXPECT_EQ(text.rows, 200u);
    EXPECT_EQ(text.bytes.size(), 10u * 160);
    std::string far;
    // Twelve moves of 99,999 would reach row 1,199,988, but the cursor stops at row 1,000,000. The
    // X drawn there makes 1,000,001 rows, and the ten stored ones are filled although nothing was
    // drawn in them.
    for (int i = 0; i < 12; ++i) far += "\x1b[99999B";
    Cells art = tools::pack::ParseAnsi(far + "X", 10);
    EXPECT_EQ(art.rows, 1'000'001u);
    EXPECT_EQ(art.bytes.size(), 10u * 160);
}

TEST(RawCells, WholeRowsOnly) {
    Cells cells = tools::pack::ParseRawCells(std::string(320, 'x'), 100);
    EXPECT_EQ(cells.rows, 2u);
    EXPECT_EQ(cells.bytes.size(), 320u);
    // Raw cells carry no line ends, so the length alone gives the rows: 320 bytes are two rows of
    // 160, while 100 bytes are not a whole row and are refused, not padded.
    EXPECT_THROW(tools::pack::ParseRawCells(std::string(100, 'x'), 100), tools::Error);
}

} // namespace
