// SPDX-License-Identifier: MIT
// What the generated pages are drawn with: text helpers, a canvas of half
// blocks, shading ramps and big letters. Shared by the page files of each kind.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "font5x7.h"
#include "issue.h"
#include "layout/layout.h"
#include "pages.h"

namespace magazine::specimen {

inline constexpr double kPi = 3.14159265358979323846;

inline std::string Hex(unsigned v, int digits = 2) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

inline std::string Pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

inline std::string Right(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A wrapped paragraph from `row`, columns 2 to 77; returns the row after it.
inline int Para(Page& p, int row, const std::string& text, uint8_t attr = 0x07, int col = 2, int width = 76) {
    for (const std::string& line : Wrap(text, width)) p.Text(row++, col, line, attr);
    return row;
}

// A one-row heading inside a page.
inline int Heading(Page& p, int row, const std::string& text, uint8_t attr = 0x0B) {
    p.Put(row, 1, 0xFE, attr);
    int end = p.Text(row, 3, text, attr);
    p.HLine(row, end + 1, 78 - end, Frame::Single, 0x08);
    return row + 1;
}

// Two pixels a cell: the upper one in the foreground of an upper half block,
// the lower one in its background. Backgrounds have only colours 0 to 7 (bit 7
// is blink), so a bright pixel is kept in the foreground where it can be.
class HalfCanvas {
public:
    HalfCanvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width * height), 0) {}
    void Set(int x, int y, int colour) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y * w_ + x)] = colour;
    }
    int Get(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
    void Draw(Page& p, int row, int col) const {
        for (int y = 0; y + 1 < h_; y += 2)
            for (int x = 0; x < w_; ++x) {
                int top = Get(x, y), low = Get(x, y + 1);
                // A full cell in a dark colour is a blank on that background, which
                // also covers the two scan lines below the 14-line font.
                if (top == low && top < 8) {
                    p.Put(row + y / 2, col + x, 0x20, Attr(top, 7));
                } else if (top == low) {
                    p.Put(row + y / 2, col + x, 0xDB, Attr(top & 7, top));
                } else if (low < 8) {
                    p.Put(row + y / 2, col + x, 0xDF, Attr(low, top));
                } else if (top < 8) {
                    p.Put(row + y / 2, col + x, 0xDC, Attr(top, low));
                } else {
                    p.Put(row + y / 2, col + x, 0xDF, Attr(low & 7, top));
                }
            }
    }

private:
    int w_, h_;
    std::vector<int> px_;
};

// Ramps from dark to bright made of (character, attribute), for values 0 to 1.
struct Shade {
    uint8_t ch, attr;
};
inline const std::vector<Shade>& FireRamp() {
    static const std::vector<Shade> r = {
        {0x20, 0x00}, {0xB0, 0x04}, {0xB1, 0x04}, {0xB2, 0x04}, {0xDB, 0x04}, {0xB0, 0x4C}, {0xB1, 0x4C}, {0xB2, 0x4C},
        {0xDB, 0x0C}, {0xB0, 0x6E}, {0xB1, 0x6E}, {0xB2, 0x6E}, {0xDB, 0x0E}, {0xB1, 0x7F}, {0xDB, 0x0F},
    };
    return r;
}
inline const std::vector<Shade>& SeaRamp() {
    static const std::vector<Shade> r = {
        {0x20, 0x00}, {0xB0, 0x01}, {0xB1, 0x01}, {0xB2, 0x01}, {0xDB, 0x01}, {0xB0, 0x19}, {0xB1, 0x19}, {0xB2, 0x19},
        {0xDB, 0x09}, {0xB0, 0x3B}, {0xB1, 0x3B}, {0xB2, 0x3B}, {0xDB, 0x0B}, {0xB1, 0x7F}, {0xDB, 0x0F},
    };
    return r;
}
inline Shade RampAt(const std::vector<Shade>& ramp, double v) {
    v = std::clamp(v, 0.0, 0.999);
    return ramp[static_cast<size_t>(v * static_cast<double>(ramp.size()))];
}

// The default text palette (6-bit DAC values) of the sixteen colours.
inline constexpr int kRgb[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
inline double Luma(int colour) { return 0.30 * kRgb[colour][0] + 0.59 * kRgb[colour][1] + 0.11 * kRgb[colour][2]; }

// Big letters from the 5 x 7 font, `sx` cells wide and `sy` rows tall a dot.
inline int BigText(Page& p, int row, int col, const std::string& text, int sx, int sy, uint8_t ch,
                   uint8_t (*colour)(int dot_row, int dot_col)) {
    for (char c : text) {
        const uint8_t* g = Glyph5x7(c);
        if (!g) continue;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g[y] & (0x10 >> x))
                    for (int yy = 0; yy < sy; ++yy)
                        for (int xx = 0; xx < sx; ++xx) p.Put(row + y * sy + yy, col + x * sx + xx, ch, colour(y, x));
        col += 6 * sx;
    }
    return col;
}

// The pages of each kind, one function each: rows top to bottom - 1.
// guide.cpp: the pages of sections A (keys, marker, slots, numbers, glossary)
void KeyChart(Page& p, int top, int bottom);
void StatusMarker(Page& p, int top, int bottom);
void EverySlot(Page& p, int top, int bottom);
void IssueNumbers(Page& p, int top, int bottom);
void Glossary(Page& p, int top, int bottom);
// art.cpp: section B, text-mode art
void FrameStyles(Page& p, int top, int bottom);
void ShadingRamps(Page& p, int top, int bottom);
void HalfBlocks(Page& p, int top, int bottom);
void TextPlasma(Page& p, int top, int bottom);
void TextFractal(Page& p, int top, int bottom);
void AnsiLogo(Page& p, int top, int bottom);
void NightCity(Page& p, int top, int bottom);
void Windows(Page& p, int top, int bottom);
void Patterns(Page& p, int top, int bottom);
void Landscape(Page& p, int top, int bottom);
// charts.cpp: section C, charts of colours, characters and numbers
void AttributeChart(Page& p, int top, int bottom);
void Foregrounds(Page& p, int top, int bottom);
void Backgrounds(Page& p, int top, int bottom);
void Cp437Table(Page& p, int top, int bottom);
void Cp437Groups(Page& p, int top, int bottom);
void PaletteChart(Page& p, int top, int bottom);
void CellFormat(Page& p, int top, int bottom);
void Numbers(Page& p, int top, int bottom);
void BoxJunctions(Page& p, int top, int bottom);
void ColourPairs(Page& p, int top, int bottom);
void Symbols(Page& p, int top, int bottom);
void BigLetters(Page& p, int top, int bottom);
void Gradients(Page& p, int top, int bottom);
void Tables(Page& p, int top, int bottom);
void Mosaic(Page& p, int top, int bottom);
// test_pages.cpp: section D, test pages, and the colophon of section E
void Ruler(Page& p, int top, int bottom);
void RowBoundaries(Page& p, int top, int bottom);
void MarkerCheck(Page& p, int top, int bottom);
void Rule30(Page& p, int top, int bottom);
void Rule90(Page& p, int top, int bottom);
void Rule110(Page& p, int top, int bottom);
void Life(Page& p, int top, int bottom);
void SineWave(Page& p, int top, int bottom);
void ColourLadder(Page& p, int top, int bottom);
void Maze(Page& p, int top, int bottom);
void Countdown(Page& p, int top, int bottom);
void Spiral(Page& p, int top, int bottom);
void Stripes(Page& p, int top, int bottom);
void Colophon(Page& p, int top, int bottom);

} // namespace magazine::specimen
