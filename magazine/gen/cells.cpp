#include "cells.h"

#include <stdexcept>

namespace magazine {
namespace {

constexpr char32_t kTable[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Corner and line characters of each frame style: tl, tr, bl, br, h, v.
struct FrameChars { uint8_t tl, tr, bl, br, h, v; };
FrameChars CharsOf(Frame f) {
    switch (f) {
    case Frame::Single: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case Frame::Double: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case Frame::DoubleTop: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    case Frame::SingleTop: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    }
    return {};
}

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
    std::u32string s = DecodeUtf8(utf8);
    int column = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c == '{') {
            if (i + 1 < s.size() && s[i + 1] == '{') {
                emit(U'{', attr);
                ++column;
                ++i;
            } else if (i + 1 < s.size() && s[i + 1] == '}') {
                attr = 0x07;
                ++i;
            } else if (i + 3 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0 && s[i + 3] == '}') {
                attr = static_cast<uint8_t>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
                i += 3;
            } else {
                throw std::runtime_error("bad markup at column " + std::to_string(column + 1));
            }
        } else if (c == '\t') {
            do {
                emit(U' ', attr);
                ++column;
            } while (column % 8 != 0);
        } else {
            emit(c, attr);
            ++column;
        }
    }
}

} // namespace

const char* const kColourNames[16] = {
    "black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white",
};

char32_t Cp437ToUnicode(uint8_t byte) { return kTable[byte]; }

int UnicodeToCp437(char32_t cp) {
    for (int i = 0; i < 256; ++i)
        if (kTable[i] == cp) return i;
    return -1;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<uint8_t>(utf8[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0) throw std::runtime_error("bad UTF-8 at byte " + std::to_string(i));
        char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= utf8.size()) throw std::runtime_error("bad UTF-8 at byte " + std::to_string(i));
            auto c = static_cast<uint8_t>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) throw std::runtime_error("bad UTF-8 at byte " + std::to_string(i));
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void AppendUtf8(char32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string ToCp437(std::string_view utf8) {
    std::string out;
    for (char32_t cp : DecodeUtf8(utf8)) {
        int b = UnicodeToCp437(cp);
        if (b < 0) {
            std::string name;
            AppendUtf8(cp, &name);
            throw std::runtime_error("character '" + name + "' has no place in code page 437");
        }
        out.push_back(static_cast<char>(b));
    }
    return out;
}

Page::Page(int rows, uint8_t fill_attr) : rows_(rows), cells_(static_cast<size_t>(rows) * kColumns) {
    for (Cell& c : cells_) c.attr = fill_attr;
}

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

int Page::Text(int row, int col, std::string_view utf8, uint8_t attr) {
    return Bytes(row, col, ToCp437(utf8), attr);
}

int Page::TextCentred(int row, std::string_view utf8, uint8_t attr) {
    std::string b = ToCp437(utf8);
    return Bytes(row, (kColumns - static_cast<int>(b.size())) / 2, b, attr);
}

int Page::Bytes(int row, int col, std::string_view cp437, uint8_t attr) {
    for (char c : cp437) Put(row, col++, static_cast<uint8_t>(c), attr);
    return col;
}

int Page::Markup(int row, int col, std::string_view utf8, uint8_t attr) {
    WalkMarkup(utf8, attr, [&](char32_t cp, uint8_t a) {
        int b = UnicodeToCp437(cp);
        if (b < 0) throw std::runtime_error("character without a place in code page 437");
        Put(row, col++, static_cast<uint8_t>(b), a);
    });
    return col;
}

void Page::Fill(int row, int col, int height, int width, uint8_t ch, uint8_t attr) {
    for (int r = row; r < row + height; ++r)
        for (int c = col; c < col + width; ++c) Put(r, c, ch, attr);
}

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
    for (int c = col; c < col + width; ++c)
        if (Inside(row, c)) At(row, c).attr = attr;
}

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
        while (end > 0) {
            const Cell& c = At(r, end - 1);
            if (c.ch == 0x20 && (c.attr & 0x70) == 0 && !(c.attr & 0x80)) --end;
            else break;
        }
        for (int col = 0; col < end; ++col) {
            const Cell& c = At(r, col);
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
                current = c.attr;
            }
            char32_t cp = Cp437ToUnicode(c.ch);
            // 00h has no character of its own in text; such a page is written as cells.
            if (cp == 0) throw std::runtime_error("a .txt page cannot hold character 00h");
            if (cp == U'{') out += "{{";
            else AppendUtf8(cp, &out);
        }
        out += '\n';
    }
    return out;
}

int MarkupColumns(std::string_view utf8_line) {
    int n = 0;
    WalkMarkup(utf8_line, 0x07, [&](char32_t, uint8_t) { ++n; });
    return n;
}

} // namespace magazine
