// SPDX-License-Identifier: MIT
// Pages of section C: charts of attributes, colours, characters and numbers.
#include "specimens/kit.h"

namespace magazine::specimen {

// Draws three 16 by 16 grids one below the other, each cell coloured by its own attribute. Para's
// result plus one blank row becomes the row cursor r, a pattern the other pages here share. Top is
// where writing starts and bottom is the first row not to be written: a chart needs a title, a row
// of digits and 16 grid rows, so it is drawn only if r + 18 <= bottom, and its last row is then r
// + 17.
void AttributeChart(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "All 256 attributes: the row is the background (high nibble), the column the "
                 "foreground (low nibble). Rows 8 to F have bit 7 set, which makes the cell blink "
                 "or, on a display told to, gives a bright background.") +
            1;
    for (int chart = 0; chart < 3 && r + 18 <= bottom; ++chart) {
        static const char* kName[] = {"as hexadecimal codes", "as letters", "as shading"};
        p.Text(r, 2, kName[chart], 0x0E);
        for (int fg = 0; fg < 16; ++fg) p.Text(r + 1, 8 + fg * 4, " " + Hex(static_cast<unsigned>(fg), 1) + " ", 0x08);
        for (int bg = 0; bg < 16; ++bg) {
            p.Text(r + 2 + bg, 2, Hex(static_cast<unsigned>(bg), 1) + "x", 0x08);
            for (int fg = 0; fg < 16; ++fg) {
                // The background goes in the high nibble: bg 1 and fg 14 give 1 * 16 + 14 = 1Eh.
                auto a = static_cast<uint8_t>(bg * 16 + fg);
                // Each variant must be exactly four cells wide to match the column step of 4, or
                // neighbouring cells would overlap or leave gaps. The shading is given as raw
                // character codes, which is why the cell goes out through Bytes; the accented
                // strings given to Text elsewhere are UTF-8.
                std::string cell = chart == 0 ? " " + Hex(a) + " " : chart == 1 ? " Ab " : "\xB0\xB1\xB2\xDB";
                p.Bytes(r + 2 + bg, 8 + fg * 4, cell, a);
            }
        }
        // 18 rows of chart and one blank row.
        r += 19;
    }
    if (r + 3 < bottom) {
        r = Heading(p, r, "Reading a code");
        r = Para(p, r,
                 "1Eh: background 1 (blue), foreground E (yellow). 4Fh: white on red, as the first row of "
                 "every article names its menu. 07h: light grey on black, the colour of plain text.");
    }
}

// Gives each colour three rows: a label with a sentence, a row of samples, and a blank. The two
// closing sections depend on the rows left, so a short page drops them and keeps the list.
void Foregrounds(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The sixteen foreground colours on black, each with its number, its name and samples. "
                 "Colours 8 to 15 are the bright forms of 0 to 7.") +
            1;
    for (int fg = 0; fg < 16 && r + 3 <= bottom; ++fg) {
        // Black on black could not be seen, so the sentence for colour 0 is set in 70h, black on
        // light grey, and its label in dark grey. The other colours use their number as the whole
        // attribute, which leaves the background at 0.
        auto a = static_cast<uint8_t>(fg == 0 ? 0x70 : fg);
        p.Text(r, 2, Hex(static_cast<unsigned>(fg), 1) + "  " + Pad(kColourNames[fg], 14), fg == 0 ? 0x08 : a);
        p.Text(r, 22, "The quick brown fox jumps over the lazy dog", a);
        p.Bytes(r + 1, 22,
                "\xB0\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xDB\xDB\xDB \xDF\xDC\xFE\x04\x03\x0F \xC9\xCD\xBB\xDA\xC4\xBF",
                static_cast<uint8_t>(fg));
        p.Text(r + 1, 50, "0123456789 \xC3\xA9\xC3\xA0\xC3\xBC\xC3\xB1 \xCE\xB1\xC3\x9F\xCF\x80",
               static_cast<uint8_t>(fg));
        r += 3;
    }
    if (r + 18 < bottom) {
        r = Heading(p, r, "The printable characters in every colour");
        std::string ascii;
        // 76 codes, 21h to 6Ch, fill columns 2 to 77, which keeps a margin of two cells at both
        // sides of the 80-column row.
        for (int c = 0x21; c < 0x21 + 76; ++c) ascii.push_back(static_cast<char>(c));
        for (int fg = 1; fg < 16; ++fg) p.Bytes(r++, 2, ascii, static_cast<uint8_t>(fg));
        r += 1;
    }
    if (r + 4 < bottom) {
        r = Heading(p, r, "Dark and bright side by side");
        // Colour k + 8 is the bright form of colour k. Each pair takes 4 + 4 cells and a gap of
        // one, hence the step of 9; the last pair ends in column 72.
        for (int k = 0; k < 8; ++k) {
            p.Fill(r, 2 + k * 9, 2, 4, 0xDB, static_cast<uint8_t>(k));
            p.Fill(r, 6 + k * 9, 2, 4, 0xDB, static_cast<uint8_t>(k + 8));
        }
    }
}

// Builds one block of ten rows for each background: a title, eight rows of samples and a blank.
// Two halves side by side hold colours 0 to 7 and 8 to 15, so sixteen foregrounds need only eight
// rows.
void Backgrounds(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The eight backgrounds, each with every foreground on it. A background above 7 sets "
                 "the blink bit, so pages keep to these eight.") +
            1;
    for (int bg = 0; bg < 8 && r + 9 <= bottom; ++bg) {
        p.Text(r, 2, Hex(static_cast<unsigned>(bg), 1) + "x  background " + kColourNames[bg], 0x0E);
        for (int k = 0; k < 8; ++k) {
            for (int half = 0; half < 2; ++half) {
                // The left half starts in column 2 and the right in column 40. For k = 6 the left
                // bar is colour 6 and the right is 6 + 8 = 14, so a colour and its bright form
                // share a row.
                int fg = k + half * 8;
                auto a = Attr(bg, fg);
                int col = 2 + half * 38;
                // The bar is filled before the label is written, since a fill afterwards would
                // wipe the label out. Both use the same attribute, so the colour runs on past the
                // end of the name.
                p.Fill(r + 1 + k, col, 1, 37, ' ', a);
                p.Text(r + 1 + k, col + 1, Hex(a) + "h " + kColourNames[fg], a);
            }
        }
        r += 10;
    }
}

// Shows the set twice: as a boxed 16 by 16 grid on every second row, then as a list that runs down
// the columns with hexadecimal, decimal and character. The grid is drawn without a test against
// bottom, so the caller has to provide its 34 rows and some more for the list.
void Cp437Table(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Code page 437, the 256 characters of the text screen: row is the high digit, column "
                 "the low digit. 00h, 20h and FFh all look blank.") +
            1;
    p.Fill(r, 6, 34, 69, ' ', 0x17);
    p.Box(r, 6, 34, 69, Frame::Double, 0x1B);
    for (int c = 0; c < 16; ++c) p.Text(r + 1, 10 + c * 4, Hex(static_cast<unsigned>(c), 1), 0x1E);
    for (int hi = 0; hi < 16; ++hi) {
        p.Text(r + 2 + hi * 2, 8, Hex(static_cast<unsigned>(hi), 1), 0x1E);
        // Put writes one character code straight into a cell, so codes below 20h appear as
        // pictures. Code 41h has hi 4 and lo 1 and lands in row r + 10, column 14.
        for (int lo = 0; lo < 16; ++lo) p.Put(r + 2 + hi * 2, 10 + lo * 4, static_cast<uint8_t>(hi * 16 + lo), 0x1F);
    }
    r += 35;
    r = Heading(p, r, "Every code, one by one");
    // At most 32 entries go in a column, fewer if the page is short. The value is a divisor below,
    // so at least one row must be left under the heading. An entry is 8 cells wide, and columns
    // stay apart only with 29 rows or more, which gives at most 9 columns.
    int per = std::min(32, bottom - r);
    // Rounded up so that a last, partly filled column is counted: with 32 rows, (256 + 31) / 32 =
    // 8.
    int cols = (256 + per - 1) / per;
    for (int i = 0; i < 256; ++i) {
        // Fills down first, then across. With 32 rows the columns are 78 / 8 = 9 cells apart, so
        // code 65 goes to column 1 + 2 * 9 = 19, row r + 1, and its character to column 26.
        int col = 1 + (i / per) * (78 / cols), row = r + i % per;
        if (i / per >= cols) break;
        p.Text(row, col, Hex(static_cast<unsigned>(i)) + " " + Right(std::to_string(i), 3), 0x08);
        p.Put(row, col + 7, static_cast<uint8_t>(i), 0x0F);
    }
}

// Walks a table of code ranges and prints a title row for each, then its characters in every
// second cell. The table order is the page order, so when rows run out the last groups are the
// ones dropped.
void Cp437Groups(Page& p, int top, int bottom) {
    int r = Para(p, top, "The characters of code page 437 by what they are for.") + 1;
    struct Group {
        const char* name;
        int from, to;
        uint8_t a;
    };
    // Both ends of a range are included. Together the ranges hold each code from 01h to FFh once,
    // except the space, 20h; 00h is left out too. A new or changed range should keep them from
    // overlapping.
    static const Group kGroups[] = {
        {"digits", 0x30, 0x39, 0x0F},
        {"capital letters", 0x41, 0x5A, 0x0F},
        {"small letters", 0x61, 0x7A, 0x0F},
        {"punctuation", 0x21, 0x2F, 0x0E},
        {"more punctuation", 0x3A, 0x40, 0x0E},
        {"brackets and others", 0x5B, 0x60, 0x0E},
        {"and the last four", 0x7B, 0x7E, 0x0E},
        {"accented letters", 0x80, 0x9A, 0x0B},
        {"currency", 0x9B, 0x9F, 0x0A},
        {"more accents and marks", 0xA0, 0xAF, 0x0B},
        {"shades", 0xB0, 0xB2, 0x07},
        {"lines and corners", 0xB3, 0xDA, 0x09},
        {"blocks", 0xDB, 0xDF, 0x07},
        {"Greek", 0xE0, 0xEE, 0x0D},
        {"mathematics", 0xEF, 0xFD, 0x0D},
        {"the rest", 0xFE, 0xFF, 0x07},
        {"symbols", 0x01, 0x1F, 0x0C},
        {"the house", 0x7F, 0x7F, 0x0C},
    };
    for (const Group& g : kGroups) {
        // Three rows cover a title, a row of characters and either a blank or a second row of
        // characters. The longest range, B3h to DAh with 40 characters, needs that second row.
        if (r + 3 > bottom) break;
        p.Text(r, 2, g.name, 0x08);
        p.Text(r, 30, Hex(static_cast<unsigned>(g.from)) + "h to " + Hex(static_cast<unsigned>(g.to)) + "h", 0x08);
        int col = 4;
        ++r;
        // The counter is an int because one range ends at FFh: an 8-bit counter would wrap to 0
        // there and the loop would not end.
        for (int c = g.from; c <= g.to; ++c) {
            // Columns 4 to 76 in steps of 2 hold 37 characters. The test comes before the
            // character is placed, so a group of exactly 37 would not open an empty row; the 40
            // line characters put 3 on the second row.
            if (col > 76) {
                col = 4;
                r += 1;
            }
            p.Put(r, col, static_cast<uint8_t>(c), g.a);
            col += 2;
        }
        r += 2;
    }
    if (r + 6 < bottom) {
        r = Heading(p, r, "Words in letters of other languages");
        // The literals are cut in two where a letter from a to f follows an escape. A hexadecimal
        // escape in C++ takes every hex digit after it, so \x9F followed directly by e would be
        // read as one oversized number. Keep the cuts when changing the words.
        static const char* kWords[] = {
            "Gr\xC3\xBC\xC3\x9F"
            "e aus K\xC3\xB6ln",
            "fa\xC3\xA7"
            "ade, na\xC3\xAF"
            "ve, cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e",
            "ma\xC3\xB1"
            "ana en Espa\xC3\xB1"
            "a",
            "\xCF\x80 \xE2\x89\x88 3.14159, \xCE\xA3 x\xC2\xB2 \xE2\x89\xA5 0",
            "50\xC2\xB0 C \xC2\xB1 2\xC2\xB0, \xC2\xBD and \xC2\xBC of it"};
        for (const char* w : kWords) p.Text(r++, 4, w, 0x07);
    }
}

// Lists the colours with their palette entries, then works out a fade in numbers and bars, then
// draws a 16 by 16 map of the entries. All three read from kRgb and kEntry, so the numbers shown
// follow those tables.
void PaletteChart(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The sixteen text colours as the display makes them: each colour number picks a "
                 "palette entry, and each entry holds red, green and blue from 0 to 63. Every text "
                 "screen fades in towards the palette the display had when the magazine started.") +
            1;
    p.Text(r++, 2, "colour  name            entry  red green blue", 0x0E);
    // Indexed by text colour. Colours 0 to 5 and 7 use the entry of the same number, colour 6 uses
    // entry 20, and colours 8 to 15 use 56 to 63, the usual VGA text-mode assignment.
    static const int kEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int c = 0; c < 16; ++c) {
        p.Text(r, 2,
               Right(std::to_string(c), 4) + "    " + Pad(kColourNames[c], 16) + Right(std::to_string(kEntry[c]), 5) +
                   Right(std::to_string(kRgb[c][0]), 6) + Right(std::to_string(kRgb[c][1]), 6) +
                   Right(std::to_string(kRgb[c][2]), 5),
               0x07);
        p.Fill(r, 50, 1, 26, 0xDB, static_cast<uint8_t>(c));
        // A bar in colour 0 cannot be seen on black, so a word is written over its start.
        if (c == 0) p.Text(r, 50, "(black)", 0x08);
        ++r;
    }
    r += 1;
    r = Heading(p, r, "A fade, step by step");
    r = Para(p, r,
             "A fade runs 64 levels; at level L every component is shown at L/64 of its value. "
             "Here white, light cyan and yellow at every fourth level:");
    p.Text(r++, 2, "level  white        light cyan   yellow", 0x0E);
    // Runs up to and including 64, so the last row shows the full colours. The test against bottom
    // - 1 ends the list early on a short page.
    for (int level = 0; level <= 64 && r < bottom - 1; level += 4) {
        // Multiplies before dividing, since level / 64 in whole numbers would be 0 for every level
        // below 64. A component of 63 at level 32 becomes 63 * 32 / 64 = 31, rounded down.
        auto v = [&](int c) {
            return Right(std::to_string(kRgb[c][0] * level / 64), 2) + "," +
                   Right(std::to_string(kRgb[c][1] * level / 64), 2) + "," +
                   Right(std::to_string(kRgb[c][2] * level / 64), 2);
        };
        p.Text(r, 2, Right(std::to_string(level), 5) + "  " + v(15) + "     " + v(11) + "     " + v(14), 0x07);
        // Scales the level to a bar of 0 to 30 cells, columns 46 to 75. The shade changes at about
        // a third and two thirds: levels up to 20 are light, 24 to 40 medium, 44 and above dark.
        int len = level * 30 / 64;
        p.Fill(r, 46, 1, len, level < 22 ? 0xB0 : level < 43 ? 0xB1 : 0xB2, 0x0F);
        ++r;
    }
    if (r + 19 <= bottom) {
        r += 1;
        r = Heading(p, r, "The 256 entries, and the sixteen the text screen uses");
        for (int hi = 0; hi < 16; ++hi) {
            p.Text(r + 1 + hi, 2, Hex(static_cast<unsigned>(hi * 16), 2), 0x08);
            for (int lo = 0; lo < 16; ++lo) {
                // Looks the entry up backwards in kEntry. Minus one marks an entry no colour uses,
                // because 0 is itself a colour. Entry 20 is hi 1, lo 4, and shows the digit 6; an
                // unused entry gets a small dot.
                int e = hi * 16 + lo, colour = -1;
                for (int c = 0; c < 16; ++c)
                    if (kEntry[c] == e) colour = c;
                // The digit is drawn in the colour it names, except 0, which would vanish on black
                // and takes light grey instead.
                if (colour >= 0)
                    p.Text(r + 1 + hi, 6 + lo * 4, Hex(static_cast<unsigned>(colour), 1) + " ",
                           colour ? static_cast<uint8_t>(colour) : 0x07);
                else p.Put(r + 1 + hi, 6 + lo * 4, 0xFA, 0x08);
            }
        }
        for (int lo = 0; lo < 16; ++lo) p.Text(r, 6 + lo * 4, "+" + Hex(static_cast<unsigned>(lo), 1), 0x08);
        p.Text(r + 3, 70, "a digit:", 0x08);
        p.Text(r + 4, 70, "the colour", 0x08);
        p.Text(r + 5, 70, "using it", 0x08);
    }
}

// Draws the two bytes of a cell as boxes, with 1Eh as the worked attribute, and then dumps rows of
// the page itself as a live example of the same layout.
void CellFormat(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Each cell of the text screen is two bytes: the character, then its attribute. A row is "
                 "80 cells, 160 bytes; an article is rows back to back.") +
            1;
    p.Box(r, 10, 5, 12, Frame::Single, 0x0B);
    p.Text(r + 1, 12, "character", 0x0F);
    p.Text(r + 2, 14, "41h = A", 0x0E);
    p.Text(r + 3, 12, "byte 0", 0x08);
    p.Box(r, 24, 5, 42, Frame::Single, 0x0B);
    p.Text(r + 1, 26, "attribute  1Eh", 0x0F);
    static const char* kBits = "7 6 5 4 3 2 1 0";
    p.Text(r + 2, 26, kBits, 0x08);
    // The bits of 1Eh, aligned under their numbers: bit 7 is 0, bits 6 to 4 are 001 for background
    // 1, bits 3 to 0 are 1110 for foreground 14. The small cell at the right shows the result, an
    // A in that attribute.
    p.Text(r + 3, 26, "0 0 0 1 1 1 1 0", 0x0E);
    p.Text(r + 2, 44, "bit 7   blink", 0x07);
    p.Text(r + 3, 44, "6-4 background", 0x07);
    p.Text(r + 4, 44, "3-0 foreground", 0x07);
    p.Text(r + 4, 26, "byte 1", 0x08);
    p.Text(r + 2, 68, " A ", 0x1E);
    r += 6;
    r = Heading(p, r, "This page's own first rows, byte by byte");
    // The first rows of this very page as it is now.
    std::string bytes = p.Bin();
    // A dumped row takes 11 lines: a label and ten lines of 16 bytes, which make up its 160 bytes.
    // The bytes were copied before the dump is written, so the dump does not show itself. Too
    // little space gives zero or less and the loop does not run.
    int rows_to_dump = (bottom - r - 2) / 11;
    for (int row = 0; row < rows_to_dump; ++row) {
        p.Text(r++, 2, "row " + std::to_string(row) + ":", 0x0E);
        for (int line = 0; line < 10; ++line) {
            int off = row * 160 + line * 16;
            std::string hex = Hex(static_cast<unsigned>(off), 4) + "  ";
            for (int k = 0; k < 16; ++k)
                hex += Hex(static_cast<uint8_t>(bytes[static_cast<size_t>(off + k)])) + (k % 2 ? "  " : " ");
            p.Text(r, 2, hex, 0x07);
            // The same 16 bytes as eight cells: the even byte is the character, the odd byte after
            // it the attribute, so the text beside the numbers appears in its real colours. The
            // casts to uint8_t keep bytes of 80h and above from turning negative where char is
            // signed.
            for (int k = 0; k < 8; ++k)
                p.Put(r, 66 + k, static_cast<uint8_t>(bytes[static_cast<size_t>(off + 2 * k)]),
                      static_cast<uint8_t>(bytes[static_cast<size_t>(off + 2 * k + 1)]));
            ++r;
        }
    }
}

// Spreads the 256 values down the columns, using every row left on the page.
void Numbers(Page& p, int top, int bottom) {
    int r = Para(p, top, "Every byte value in decimal, hexadecimal and binary.") + 1;
    // Used as a divisor, so at least one row must remain below the paragraph. An entry is 15 cells
    // wide, so columns fit without overlap at 52 rows or more, which gives five columns of 78 / 5
    // = 15 cells.
    int per = bottom - r;
    int cols = (256 + per - 1) / per;
    int width = 78 / cols;
    for (int v = 0; v < 256; ++v) {
        // With 64 rows there are 4 columns, 19 cells apart: value 200 goes to column 1 + 3 * 19 =
        // 58, row r + 8, and reads 200, C8, 11001000.
        int col = 1 + (v / per) * width, row = r + v % per;
        std::string bin;
        // Takes the bits from the highest down, so they read in the usual order.
        for (int b = 7; b >= 0; --b) bin += (v >> b) & 1 ? '1' : '0';
        p.Text(row, col, Right(std::to_string(v), 3), 0x0F);
        p.Text(row, col + 4, Hex(static_cast<unsigned>(v)), 0x0E);
        p.Text(row, col + 7, bin, (v / per) % 2 ? 0x03 : 0x08);
    }
}

// Uses Junction in both directions. The list searches for the four weights that give each
// character; the table and the floor plan work out weights and ask for the character. Weights are
// 0 for no line, 1 for single and 2 for double, passed in the order up, down, left, right. The
// list is not tested against bottom, so the caller must leave room for its forty rows.
void BoxJunctions(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The forty line characters B3h to DAh, each with the lines that leave it: up, down, "
                 "left and right, single (\xE2\x94\x80) or double (\xE2\x95\x90).") +
            1;
    // Indexed by weight. The entries are all six characters long, which keeps the columns of the
    // list in line.
    static const char* kWeight[] = {"  -   ", "single", "double"};
    int n = 0;
    for (int ch = 0xB3; ch <= 0xDA; ++ch) {
        int u = -1, d = -1, l = -1, rt = -1;
        // Tries the 81 combinations of weights and keeps the first that Junction turns into this
        // character; u is set then, and the u < 0 in each loop ends all four. The extra tests
        // reject the empty combination and a line that goes only up or only down with nothing at
        // the sides: (1, 0, 0, 0) is refused, (1, 1, 0, 0) is accepted.
        for (int a = 0; a < 3 && u < 0; ++a)
            for (int b = 0; b < 3 && u < 0; ++b)
                for (int c = 0; c < 3 && u < 0; ++c)
                    for (int e = 0; e < 3 && u < 0; ++e)
                        if (Junction(a, b, c, e) == ch && (a || b) + (c || e) >= 1 &&
                            !((a == 0) ^ (b == 0) && !c && !e))
                            u = a, d = b, l = c, rt = e;
        int row = r + n, col = 2;
        p.Text(row, col, Hex(static_cast<unsigned>(ch)) + "h", 0x08);
        // A horizontal line on either side shows whether the character joins its neighbours to the
        // left and right.
        p.Put(row, col + 5, 0xC4, 0x08);
        p.Put(row, col + 6, static_cast<uint8_t>(ch), 0x0F);
        p.Put(row, col + 7, 0xC4, 0x08);
        // Weights still at -1, when no combination was found, are raised to 0 and print as a dash;
        // without that the index would lie before the array.
        p.Text(row, col + 10,
               "up " + std::string(kWeight[std::max(0, u)]) + "  down " + kWeight[std::max(0, d)] + "  left " +
                   kWeight[std::max(0, l)] + "  right " + kWeight[std::max(0, rt)],
               0x07);
        ++n;
    }
    r += n + 1;
    if (r + 8 < bottom) {
        r = Heading(p, r, "A table built from them");
        static const char* kCells[3][4] = {{"slot", "kind", "rows", "bytes"},
                                           {"texts.intro", "text", "76", "12160"},
                                           {"menus.main", "menu", "25", "4000"}};
        int widths[4] = {16, 8, 6, 8};
        for (int y = 0; y <= 6; ++y)
            for (int x = 0; x <= 42; ++x) {
                // Columns of the vertical lines, each one cell past the width before it: 0 + 16 +
                // 1 = 17, then 26, 33 and 42. These numbers and widths must be changed together,
                // or the text will not sit between the lines.
                int edges[5] = {0, 17, 26, 33, 42};
                bool vl = std::find(std::begin(edges), std::end(edges), x) != std::end(edges);
                bool hl = y % 2 == 0;
                if (!vl && !hl) continue;
                // Double lines go round the outside and under the heading row, at y = 2; the rule
                // at y = 4 and the inner verticals are single.
                int hw = (y == 0 || y == 6 || y == 2) ? 2 : 1, vw = (x == 0 || x == 42) ? 2 : 1;
                // A cell has an arm only towards a neighbour inside the table. The top left corner
                // gets down 2 and right 2 but no up or left, which makes it a corner and not a
                // crossing.
                int up = vl && y > 0 ? vw : 0, down = vl && y < 6 ? vw : 0;
                int left = hl && x > 0 ? hw : 0, right = hl && x < 42 ? hw : 0;
                if (hl && !vl) up = down = 0;
                if (vl && !hl) left = right = 0;
                uint8_t j = Junction(up, down, left, right);
                // Zero from Junction counts as no character for this mix of weights. The second
                // try makes the vertical arms single and keeps the horizontal weight.
                if (!j) j = Junction(up ? 1 : 0, down ? 1 : 0, left ? hw : 0, right ? hw : 0);
                p.Put(r + y, 18 + x, j, 0x0B);
            }
        for (int y = 0; y < 3; ++y) {
            int col = 20;
            for (int x = 0; x < 4; ++x) {
                p.Text(r + 1 + y * 2, col, kCells[y][x], y == 0 ? 0x0E : 0x07);
                // Moves over the cell and its vertical line: the text starts at 20 and then 20 +
                // 16 + 1 = 37, two cells right of the line at 18 + 17.
                col += widths[x] + 1 + (x == 0 ? 0 : 0);
            }
        }
        r += 8;
    }
    if (r + 12 <= bottom) {
        r = Heading(p, r, "A floor plan: double outer walls, single inner ones");
        int h = std::min(16, bottom - r - 1), w = 60, x0 = 10;
        // Walls as a grid of flags; the picker joins them.
        auto wall = [&](int y, int x) {
            if (y < 0 || x < 0 || y >= h || x >= w) return 0;
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1) return 2;
            if (x == 24 && y != h / 2) return 1;
            if (y == h / 2 && x < 24 && x != 12) return 1;
            if (x == 42 && y > h / 2 && y != h - 3) return 1;
            if (y == h / 2 && x > 24 && x != 33) return 1;
            return 0;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int me = wall(y, x);
                if (!me) continue;
                auto kind = [&](int yy, int xx) {
                    int k = wall(yy, xx);
                    return k ? std::max(k, me == 2 && k == 2 ? 2 : 1) : 0;
                };
                int up = kind(y - 1, x), dn = kind(y + 1, x), lf = kind(y, x - 1), rt = kind(y, x + 1);
                // An outer wall has double arms only along its own direction, and a single arm
                // where an inner wall meets it. At x = 24 in the top row left and right are 2 and
                // down is 1. A corner counts as both vertical and horizontal, so both its arms are
                // double.
                if (me == 2) {
                    bool vertical = x == 0 || x == w - 1;
                    bool horizontal = y == 0 || y == h - 1;
                    up = up ? (vertical ? 2 : 1) : 0;
                    dn = dn ? (vertical ? 2 : 1) : 0;
                    lf = lf ? (horizontal ? 2 : 1) : 0;
                    rt = rt ? (horizontal ? 2 : 1) : 0;
                } else {
                    up = up ? 1 : 0, dn = dn ? 1 : 0, lf = lf ? 1 : 0, rt = rt ? 1 : 0;
                }
                uint8_t j = Junction(up, dn, lf, rt);
                if (!j) j = Junction(up ? 1 : 0, dn ? 1 : 0, lf ? 1 : 0, rt ? 1 : 0);
                // If even the all-single try gives no character, a small square marks the spot, so
                // the wall shows no hole.
                p.Put(r + y, x0 + x, j ? j : 0xFE, me == 2 ? 0x0E : 0x0B);
            }
        // Names sit at a quarter and three quarters of the height, on either side of the middle
        // wall: rows 4 and 12 when h is 16.
        p.Text(r + h / 4, x0 + 6, "kitchen", 0x07);
        p.Text(r + h / 4, x0 + 30, "living room", 0x07);
        p.Text(r + 3 * h / 4, x0 + 6, "study", 0x07);
        p.Text(r + 3 * h / 4, x0 + 29, "hall", 0x07);
        p.Text(r + 3 * h / 4, x0 + 47, "bath", 0x07);
    }
}

// Prints the full 8 by 16 grid, then ranks the pairs by the gap in Luma and lists as many as two
// columns hold. Pairs that do not fit are those with the least contrast.
void ColourPairs(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Which colours read well on which: every foreground on every background, then the "
                 "pairs sorted by the difference in brightness, best first.") +
            1;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) p.Text(r + bg, 2 + fg * 4, " Ab ", Attr(bg, fg));
        p.Text(r + bg, 68, kColourNames[bg], 0x08);
    }
    r += 9;
    struct Pair {
        int fg, bg;
        double d;
    };
    std::vector<Pair> pairs;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
            if (fg != bg) pairs.push_back({fg, bg, std::abs(Luma(fg) - Luma(bg))});
    // A stable sort keeps pairs of equal contrast in the order they were added, by background and
    // then foreground, so the page comes out the same with any standard library.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d > b.d; });
    r = Heading(p, r, "Pairs by contrast");
    int per = bottom - r;
    // With no rows left per is 0 or less and the test fails at once, so the divisions by per below
    // are not reached. With 60 rows, pair 61 goes to the second column, 41, in row r + 1.
    for (size_t i = 0; i < pairs.size() && static_cast<int>(i) < per * 2; ++i) {
        const Pair& q = pairs[i];
        int col = 2 + static_cast<int>(i / static_cast<size_t>(per)) * 39,
            row = r + static_cast<int>(i % static_cast<size_t>(per));
        auto a = Attr(q.bg, q.fg);
        p.Text(row, col, Right(std::to_string(static_cast<int>(q.d)), 3), 0x08);
        p.Fill(row, col + 4, 1, 33, ' ', a);
        p.Text(row, col + 5, std::string(kColourNames[q.fg]) + " on " + kColourNames[q.bg], a);
    }
}

// Gives each code a row and a blank after it: number, picture, the picture again in colours 9 to
// 14, and a name. The house, far from the others in number, is added by hand at the end.
void Symbols(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The codes below 20h are control codes to a printer, but the text screen shows a "
                 "picture for each. So does 7Fh.") +
            1;
    // Indexed by the code itself; the empty first entry stands for code 0, which the loop skips,
    // and keeps the rest in step.
    static const char* kNames[] = {
        "",
        "smiling face",
        "smiling face, filled",
        "heart",
        "diamond",
        "club",
        "spade",
        "bullet",
        "bullet, inverse",
        "circle",
        "circle, inverse",
        "male sign",
        "female sign",
        "note",
        "two notes",
        "sun",
        "triangle right",
        "triangle left",
        "arrow up and down",
        "two exclamation marks",
        "pilcrow",
        "section sign",
        "thick bar",
        "arrow up and down, with base",
        "arrow up",
        "arrow down",
        "arrow right",
        "arrow left",
        "right angle",
        "arrow left and right",
        "triangle up",
        "triangle down",
    };
    for (int c = 1; c < 32; ++c) {
        int row = r + (c - 1) * 2;
        if (row >= bottom) break;
        p.Text(row, 4, Hex(static_cast<unsigned>(c)) + "h", 0x08);
        p.Text(row, 9, Right(std::to_string(c), 2), 0x08);
        p.Put(row, 14, static_cast<uint8_t>(c), 0x0F);
        for (int k = 0; k < 6; ++k) p.Put(row, 18 + k * 2, static_cast<uint8_t>(c), static_cast<uint8_t>(9 + k));
        p.Text(row, 32, kNames[c], 0x07);
    }
    // The 31 codes above take two rows each, so the next free row is r + 62.
    int row = r + 62;
    if (row + 1 < bottom) {
        p.Text(row, 4, "7Fh", 0x08);
        p.Text(row, 9, "127", 0x08);
        p.Put(row, 14, 0x7F, 0x0F);
        p.Text(row, 32, "house", 0x07);
    }
}

// Colour callback for BigText: picks by dot row alone, so each letter has horizontal stripes. The
// table has seven entries for a font seven dots high, so dot_row must be 0 to 6.
uint8_t Rainbow(int dot_row, int) {
    static const uint8_t k[] = {0x0C, 0x0E, 0x0A, 0x0B, 0x09, 0x0D, 0x05};
    return k[dot_row];
}

// Sets the alphabet and digits six to a line, then adds samples in other shades, sizes and colours
// while rows last. BigText takes its colours from a function of dot row and dot column, so each
// effect is only a different small function.
void BigLetters(Page& p, int top, int bottom) {
    int r = Para(p, top, "A font of five by seven dots, our own, drawn with full blocks two cells wide a dot.") + 1;
    const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // 36 characters in sixes make six lines, each seven rows high with a blank below.
    for (size_t i = 0; i < all.size(); i += 6) {
        if (r + 8 > bottom) break;
        BigText(p, r, 3, all.substr(i, 6), 2, 1, 0xDB, Rainbow);
        r += 8;
    }
    if (r + 9 < bottom) {
        r = Heading(p, r, "Shaded and shadowed");
        // The return type is spelled out because a lambda converts to a function pointer only if
        // the types match exactly; without it the lambda would return int. It must not capture
        // anything either.
        uint8_t (*grey)(int, int) = [](int, int) -> uint8_t { return 0x08; };
        // The shadow goes first, one row lower and one column further right, so that the bright
        // letters drawn next lie on top of it.
        BigText(p, r + 2, 8, "NUBRO 1", 1, 1, 0xB1, grey);
        uint8_t (*gold)(int, int) = [](int y, int) -> uint8_t { return y < 3 ? 0x0E : 0x06; };
        BigText(p, r + 1, 7, "NUBRO 1", 1, 1, 0xDB, gold);
        r += 10;
    }
    if (r + 8 <= bottom) {
        uint8_t (*cool)(int, int) = [](int, int x) -> uint8_t { return x < 2 ? 0x09 : x < 4 ? 0x0B : 0x0F; };
        BigText(p, r, 4, "TEXT MODE", 1, 1, 0xB2, cool);
        r += 8;
    }
    if (r + 15 <= bottom) {
        uint8_t (*fire)(int, int) = [](int y, int) -> uint8_t {
            static const uint8_t k[] = {0x0E, 0x0E, 0x0C, 0x0C, 0x04, 0x04, 0x06};
            return k[y];
        };
        // Dots of two by two cells make the word 14 rows high, which is why 15 rows were asked
        // for.
        BigText(p, r, 4, "HELLO", 2, 2, 0xDB, fire);
    }
}

// Turns each chain of colours into a ramp of shaded cells and stretches the ramp over 80 columns;
// the last part uses a ready-made ramp downwards instead.
void Gradients(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Gradients across the whole width, made of the four dot densities between neighbouring "
                 "colours.") +
            1;
    // A chain shorter than six is ended by -1. The last one fills all six places and has no end
    // mark.
    static const int kChains[][6] = {
        {0, 1, 9, 11, 15, -1}, {0, 4, 12, 14, 15, -1}, {0, 2, 10, 14, 15, -1}, {0, 5, 13, 15, -1, -1},
        {0, 8, 7, 15, -1, -1}, {0, 6, 14, 15, -1, -1}, {0, 3, 11, 15, -1, -1}, {1, 5, 4, 6, 2, 3},
    };
    static const uint8_t kSteps[] = {0xB0, 0xB1, 0xB2};
    for (const auto& chain : kChains) {
        if (r + 4 > bottom) break;
        // The count must be checked before the entry, as the full chain of six would otherwise be
        // read past its end.
        int n = 0;
        while (n < 6 && chain[n] >= 0) ++n;
        // Each link: solid, three blends.
        std::vector<Shade> ramp;
        for (int k = 0; k + 1 < n; ++k) {
            int a = chain[k], b = chain[k + 1];
            // Backgrounds must stay below 8, so the blend puts a colour from the lower half behind
            // and the other in front. From 0 to 1 the background is 0; from 8 to 7 it is 7, the
            // colour being approached.
            int bg = a < 8 ? a : (b < 8 ? b : a & 7), fg = bg == a ? b : a;
            bool up = bg == a;
            ramp.push_back({0xDB, static_cast<uint8_t>(a)});
            // Density has to move from a towards b. With a behind, the dots of b grow from B0h to
            // B2h; with a in front, they thin out from B2h to B0h.
            for (int s = 0; s < 3; ++s) ramp.push_back({kSteps[up ? s : 2 - s], Attr(bg, fg)});
        }
        // A link adds only its starting colour and the blends, so the last colour is added here.
        // Five colours give 4 * 4 + 1 = 17 steps.
        ramp.push_back({0xDB, static_cast<uint8_t>(chain[n - 1])});
        std::string names;
        for (int k = 0; k < n; ++k) names += std::string(k ? " \xC2\xBB " : "") + kColourNames[chain[k]];
        p.Text(r, 2, names, 0x08);
        for (int y = 1; y <= 2; ++y)
            for (int x = 0; x < 80; ++x) {
                // Maps column to step by whole-number division: with 17 steps, column 79 gives 79
                // * 17 / 80 = 16, the last one, so the index stays inside the ramp.
                Shade s = ramp[static_cast<size_t>(x * static_cast<int>(ramp.size()) / 80)];
                p.Put(r + y, x, s.ch, s.attr);
            }
        r += 4;
    }
    if (r + 4 <= bottom) {
        p.Text(r, 2, "and up and down: a vertical sweep", 0x08);
        ++r;
        for (int y = r; y < bottom; ++y) {
            // The position runs from 0 to just under 1 over the rows left.
            Shade s = RampAt(FireRamp(), static_cast<double>(y - r) / std::max(1, bottom - r));
            for (int x = 0; x < 80; ++x) p.Put(y, x, s.ch, s.attr);
        }
    }
}

// Two helpers do the tables: grid draws the lines and returns where the vertical ones stand, and
// fill uses those positions to place the text. The first three tables are drawn without a test
// against bottom, so the caller must leave room for them; the last two sections are optional.
void Tables(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Tables as text-mode pages lay them out: a timetable, a month, a high-score list and a "
                 "sheet of figures.") +
            1;
    // Draws rows * 2 + 1 lines: rules at even y, text rows between them. Widths are inner widths,
    // so {7, 13, 10, 18} gives edges at 0, 8, 22, 33 and 52. If Junction has no character for a
    // crossing, a double vertical is first paired with single horizontals, and after that all arms
    // are made single.
    auto grid = [&](int row, int col, const std::vector<int>& widths, int rows, uint8_t a) {
        int w = 1;
        for (int x : widths) w += x + 1;
        std::vector<int> edges{0};
        for (int x : widths) edges.push_back(edges.back() + x + 1);
        for (int y = 0; y <= rows * 2; ++y)
            for (int x = 0; x < w; ++x) {
                bool vl = std::find(edges.begin(), edges.end(), x) != edges.end();
                bool hl = y % 2 == 0;
                if (!vl && !hl) continue;
                int hw = (y == 0 || y == rows * 2) ? 2 : 1, vw = (x == 0 || x == w - 1) ? 2 : 1;
                int up = vl && y > 0 ? vw : 0, down = vl && y < rows * 2 ? vw : 0;
                int left = hl && x > 0 ? hw : 0, right = hl && x < w - 1 ? hw : 0;
                if (hl && !vl) up = down = 0;
                if (vl && !hl) left = right = 0;
                uint8_t j = Junction(up, down, left, right);
                if (!j)
                    j = Junction(up ? vw : 0, down ? vw : 0, left ? (vw == 2 ? 1 : hw) : 0,
                                 right ? (vw == 2 ? 1 : hw) : 0);
                if (!j) j = Junction(up ? 1 : 0, down ? 1 : 0, left ? 1 : 0, right ? 1 : 0);
                p.Put(row + y, col + x, j, a);
            }
        return edges;
    };
    // Text goes on the odd lines, one blank after the vertical line. A row may not have more cells
    // than the grid has columns, and the number of rows must match the one given to grid; neither
    // is checked here. Row 0 takes the heading colour.
    auto fill = [&](int row, int col, const std::vector<int>& edges, const std::vector<std::vector<std::string>>& cells,
                    uint8_t head, uint8_t body) {
        for (size_t y = 0; y < cells.size(); ++y)
            for (size_t x = 0; x < cells[y].size(); ++x)
                p.Text(row + 1 + static_cast<int>(y) * 2, col + edges[x] + 2, cells[y][x], y == 0 ? head : body);
    };
    // Timetable.
    r = Heading(p, r, "Departures");
    std::vector<std::vector<std::string>> tt = {
        {"time", "to", "platform", "note"},      {"06:12", "Harbour", "1", ""},
        {"06:40", "Old Town", "3", "every day"}, {"07:05", "Airport", "2", "fast"},
        {"07:31", "University", "4", ""},        {"08:00", "Harbour", "1", "not on Sundays"}};
    auto e1 = grid(r, 4, {7, 13, 10, 18}, 6, 0x0B);
    fill(r, 4, e1, tt, 0x0E, 0x07);
    r += 14;
    // A month.
    r = Heading(p, r, "A month that begins on a Wednesday");
    std::vector<std::vector<std::string>> month = {{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}};
    int day = 1;
    for (int w = 0; w < 5; ++w) {
        std::vector<std::string> week;
        for (int d = 0; d < 7; ++d) {
            // Day number of a cell, with Monday as d = 0. The first Wednesday is 0 * 7 + 2 - 1 =
            // 1, and the 31st falls on the Friday of the fifth week. Numbers outside 1 to 31
            // become empty cells, such as 0 for the first Tuesday.
            int n = w * 7 + d - 1;
            week.push_back(n >= 1 && n <= 31 ? Right(std::to_string(n), 2) : "");
        }
        month.push_back(week);
    }
    (void)day;
    auto e2 = grid(r, 4, {4, 4, 4, 4, 4, 4, 4}, 6, 0x0A);
    fill(r, 4, e2, month, 0x0E, 0x07);
    r += 14;
    // High scores.
    r = Heading(p, r, "Best readers");
    std::vector<std::vector<std::string>> scores = {{"place", "name", "articles read", "rows"}};
    static const char* kNames[] = {"ANNA", "BEN", "CLARA", "DEV", "EMIL", "FAY", "GUS"};
    for (int k = 0; k < 7; ++k)
        scores.push_back({Right(std::to_string(k + 1), 2), kNames[k], Right(std::to_string(58 - k * 6), 3),
                          Right(std::to_string(6404 - k * 661), 5)});
    // Eight rows: the heading and seven names. That makes 17 lines, and the step of 18 below adds
    // a blank.
    auto e3 = grid(r, 4, {7, 10, 15, 8}, 8, 0x0D);
    fill(r, 4, e3, scores, 0x0E, 0x07);
    r += 18;
    // Figures.
    if (r + 14 < bottom) {
        r = Heading(p, r, "This issue by kind, worked out from its layout");
        std::vector<std::vector<std::string>> fig = {{"kind", "slots", "bytes", "kilobytes", "share"}};
        // Indexed by the numeric value of slot.kind, as are both totals, so the names must stay in
        // the order of that enumeration and its values within 0 to 4.
        static const char* kKind[5] = {"program", "pictures", "texts", "menus", "modules"};
        uint64_t bytes[5] = {};
        int count[5] = {};
        for (const auto& slot : tools::layout::Slots()) {
            bytes[static_cast<int>(slot.kind)] += slot.size;
            ++count[static_cast<int>(slot.kind)];
        }
        // Kind 0, the program, is counted but not listed, so the shares shown need not add up to
        // 100.
        for (int k : {1, 2, 3, 4}) {
            fig.push_back({kKind[k], Right(std::to_string(count[k]), 5), Right(std::to_string(bytes[k]), 9),
                           Right(std::to_string(bytes[k] / 1024), 9),
                           Right(std::to_string(bytes[k] * 100 / tools::layout::kContainerSize) + "%", 5)});
        }
        auto e4 = grid(r, 4, {10, 7, 11, 11, 7}, 5, 0x03);
        fill(r, 4, e4, fig, 0x0E, 0x07);
        r += 12;
    }
    if (r + 8 < bottom) {
        r = Heading(p, r, "A pattern, as a tracker shows it");
        p.Text(r, 4, "row  channel 1    channel 2    channel 3    channel 4", 0x0E);
        ++r;
        static const char* kNotes[] = {"C-2", "---", "G-2", "---", "A#2", "---", "G-2", "---"};
        // Makes up rows until one is left above bottom. The cells depend only on the row number
        // modulo 8, so the pattern repeats every eight rows; every fourth row number is brighter
        // to mark the beat.
        for (int row = 0; r < bottom - 1; ++row, ++r) {
            p.Text(r, 4, Hex(static_cast<unsigned>(row), 2), row % 4 ? 0x08 : 0x07);
            // Row 4, for example, reads C-1 01 000, A#2 03 310, G-2 05 037 and C-1 04 000.
            std::string cells[4] = {
                row % 4 == 0 ? "C-1 01 000" : "--- 00 000",
                row % 2 == 0 ? std::string(kNotes[row % 8]) + " 03 " + (row % 8 == 4 ? "310" : "000") : "--- 00 A02",
                row % 8 == 0   ? "E-2 05 047"
                : row % 8 == 4 ? "G-2 05 037"
                               : "--- 00 000",
                row % 4 == 2   ? "C-3 06 C20"
                : row % 4 == 0 ? "C-1 04 000"
                               : "--- 00 000",
            };
            for (int k = 0; k < 4; ++k) {
                p.Put(r, 8 + k * 13, 0xB3, 0x08);
                // A cell that starts with a dash holds no note and is dimmed, so the notes stand
                // out.
                p.Text(r, 10 + k * 13, cells[k], cells[k][0] == '-' ? 0x08 : 0x0B);
            }
        }
    }
}

// Covers the rest of the page with tiles from a generator with a fixed seed, so the sequence
// repeats from run to run. The tiles share one sequence: an extra draw, or one fewer, changes the
// tiles after it.
void Mosaic(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "A mosaic of tiles, four cells by two, each tile one character in one colour pair, "
                 "chosen by a fixed random sequence; the row number is at the left.") +
            1;
    Random rnd(4711);
    static const uint8_t kChars[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xFE, 0x04, 0x0F, 0xC5, 0xCE, 0xF9};
    // A tile is two rows high, so a single row left at the bottom stays empty.
    for (int y = r; y + 1 < bottom; y += 2) {
        p.Text(y, 0, Right(std::to_string(y), 3), 0x08);
        // Starts at column 4 to leave the row number three cells and a blank. Columns 4 to 79 then
        // hold 19 tiles of four.
        for (int x = 4; x + 3 < 80; x += 4) {
            // The limit must equal the number of entries in kChars, 12 now; change both together.
            uint8_t ch = kChars[rnd.Below(12)];
            // Backgrounds come from the eight that leave the blink bit clear, and foregrounds
            // start at 1, which leaves out black.
            auto a = Attr(rnd.Below(8), 1 + rnd.Below(15));
            p.Fill(y, x, 2, 4, ch, a);
        }
    }
}

} // namespace magazine::specimen
