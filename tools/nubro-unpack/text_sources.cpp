#include "nubro-unpack/text_sources.h"

#include <cstdio>
#include <vector>

#include "layout/layout.h"
#include "pc/cp437.h"

namespace tools::unpack {
namespace {

using layout::kColumns;
using layout::kRowBytes;

constexpr uint8_t kBlankCharacter = 0x20;
constexpr uint8_t kBlankAttribute = 0x07;

uint8_t Character(std::string_view bytes, uint32_t row, uint32_t column) {
    return uint8_t(bytes[size_t(row) * kRowBytes + 2 * column]);
}
uint8_t Attribute(std::string_view bytes, uint32_t row, uint32_t column) {
    return uint8_t(bytes[size_t(row) * kRowBytes + 2 * column + 1]);
}

// The number of cells of a row up to its last one that is not a plain blank
// (20h, 07h); the packer fills the rest of a row with plain blanks itself.
uint32_t UsedColumns(std::string_view bytes, uint32_t row) {
    uint32_t used = kColumns;
    while (used > 0 && Character(bytes, row, used - 1) == kBlankCharacter &&
           Attribute(bytes, row, used - 1) == kBlankAttribute)
        --used;
    return used;
}

uint32_t UsedRows(std::string_view bytes, uint32_t rows) {
    uint32_t used = rows;
    while (used > 0 && UsedColumns(bytes, used - 1) == 0) --used;
    return used;
}

// The character a .txt line writes for a CP437 byte, when the packer reads
// it back as that byte: the display's own glyph, controls never.
std::optional<char32_t> TextCharacter(uint8_t byte) {
    char32_t cp = platform::Cp437ToUnicode(byte);
    if (cp < 0x20 || cp == 0x7F) return std::nullopt;
    std::optional<uint8_t> back = platform::UnicodeToCp437(cp);
    if (!back || *back != byte) return std::nullopt;
    return cp;
}

std::string Hex2(uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// The screen's colour numbers (1 blue, 4 red) and ANSI's (1 red, 4 blue)
// swap bits 0 and 2; the table is its own inverse.
constexpr uint8_t kScreenToAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool AnsiCanDraw(uint8_t byte) { return byte != '\t' && byte != '\n' && byte != '\r' && byte != 0x1A && byte != 0x1B; }

// The SGR sequence that turns attribute `from` into `to`, "" when equal.
std::string SgrChange(uint8_t from, uint8_t to) {
    if (from == to) return "";
    std::vector<std::string> params;
    if ((from ^ to) & 0x08) params.push_back(to & 0x08 ? "1" : "22");
    if ((from ^ to) & 0x80) params.push_back(to & 0x80 ? "5" : "25");
    if ((from ^ to) & 0x07) params.push_back(std::to_string(30 + kScreenToAnsiColour[to & 0x07]));
    if ((from ^ to) & 0x70) params.push_back(std::to_string(40 + kScreenToAnsiColour[(to >> 4) & 0x07]));
    std::string out = "\x1b[";
    for (size_t i = 0; i < params.size(); ++i) out += (i ? ";" : "") + params[i];
    return out + "m";
}

} // namespace

std::optional<std::string> CellsAsMarkedText(std::string_view bytes, uint32_t rows) {
    std::string out;
    uint8_t attribute = kBlankAttribute; // carries over from line to line, as the packer reads it
    for (uint32_t r = 0; r < rows; ++r) {
        uint32_t used = UsedColumns(bytes, r);
        for (uint32_t c = 0; c < used; ++c) {
            uint8_t cell_attribute = Attribute(bytes, r, c);
            if (cell_attribute != attribute) {
                out += cell_attribute == kBlankAttribute ? "{}" : "{" + Hex2(cell_attribute) + "}";
                attribute = cell_attribute;
            }
            std::optional<char32_t> cp = TextCharacter(Character(bytes, r, c));
            if (!cp) return std::nullopt;
            if (*cp == '{') out += '{';
            platform::AppendUtf8(*cp, &out);
        }
        out += '\n';
    }
    return out;
}

std::optional<std::string> CellsAsAnsi(std::string_view bytes, uint32_t rows) {
    std::string out;
    uint8_t attribute = kBlankAttribute;
    uint32_t used_rows = UsedRows(bytes, rows);
    for (uint32_t r = 0; r < used_rows; ++r) {
        uint32_t used = UsedColumns(bytes, r);
        for (uint32_t c = 0; c < used; ++c) {
            uint8_t character = Character(bytes, r, c);
            if (!AnsiCanDraw(character)) return std::nullopt;
            out += SgrChange(attribute, Attribute(bytes, r, c));
            attribute = Attribute(bytes, r, c);
            out += char(character);
        }
        // A full row wraps only when the next character comes, so LF after
        // it makes no empty row.
        if (r + 1 < used_rows) out += '\n';
    }
    if (used_rows < rows) {
        // The text's size is the last row drawn or erased on: erase the
        // slot's last row with plain blanks, so the text keeps its size.
        out += SgrChange(attribute, kBlankAttribute);
        out += "\x1b[" + std::to_string(rows) + "H\x1b[K";
    }
    return out;
}

} // namespace tools::unpack
