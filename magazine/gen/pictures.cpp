// SPDX-License-Identifier: MIT
// magazine-pictures: draws the issue's ten pictures as indexed PNGs.
//
//   magazine-pictures OUT_DIR
//
// Each picture is 640 x 480 palette indices with a 256-entry palette of its
// own. Palettes are made on the display's 6-bit scale and stored as
// (v << 2) | (v >> 4), so that the packer's v >> 2 gives them back exactly.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "font5x7.h"
#include "image/png.h"

namespace fs = std::filesystem;

namespace {

// Each drawing function builds a fresh Picture, sets its palette, paints its pixels and returns it
// by value; main hands each result to WritePng, which widens the palette to 8 bits and saves the
// file. Pixels hold palette indices, so the index arithmetic in a loop must match the Ramp ranges
// set at the top of the same function. Layers go back to front, as a later Set overwrites an
// earlier one. The scattered stars come from fixed seeds, so a rerun draws the same pictures.
constexpr int kWidthPx = 640;
constexpr int kHeightPx = 480;
constexpr double kPi = 3.14159265358979323846;

struct Rgb6 {
    int r, g, b; // 0 to 63
};

// Pixels lie row by row from the top left, (x, y) at y * 640 + x. Palette entries that nothing
// sets stay black.
struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>(kWidthPx * kHeightPx, 0);
    std::array<Rgb6, 256> palette{};

    void Set(int x, int y, int index) {
        // Points outside the picture are dropped, so shapes may run over an edge. The index is cut
        // to a byte: 256 would turn into 0, and callers must stay within 0 to 255.
        if (x >= 0 && y >= 0 && x < kWidthPx && y < kHeightPx)
            px[static_cast<size_t>(y * kWidthPx + x)] = static_cast<uint8_t>(index);
    }
    // Unlike Set this has no range test: the caller loops within the picture or, as Sunset does,
    // clamps first.
    int Get(int x, int y) const { return px[static_cast<size_t>(y * kWidthPx + x)]; }
    // Entries first to last blend from a to b.
    void Ramp(int first, int last, Rgb6 a, Rgb6 b) {
        for (int i = first; i <= last; ++i) {
            // t is 0 at first and 1 at last, so both end colours come out exactly; a ramp of one
            // entry takes a and avoids 0 / 0. In the sky ramp of TitleA, entry 21 has t = 1/3 and
            // becomes {13, 3, 15}.
            double t = last == first ? 0 : static_cast<double>(i - first) / (last - first);
            palette[static_cast<size_t>(i)] = {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
                                               static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
                                               static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
        }
    }
};

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Flattens the palette into red, green, blue triples in index order. A failed write becomes an
// exception with the writer's own message, which main reports.
void WritePng(const Picture& pic, const fs::path& path) {
    std::array<uint8_t, 3 * 256> palette{};
    auto up = [](int v) {
        // The clamp comes before the shift, as 64 << 2 is 256 and would not fit the byte. Copying
        // the top bits into the low ones lets 63 reach 255; 32 becomes 130, and 130 >> 2 is 32
        // again.
        v = Clamp(v, 0, 63);
        return static_cast<uint8_t>((v << 2) | (v >> 4));
    };
    for (size_t i = 0; i < 256; ++i) {
        palette[3 * i] = up(pic.palette[i].r);
        palette[3 * i + 1] = up(pic.palette[i].g);
        palette[3 * i + 2] = up(pic.palette[i].b);
    }
    std::string error;
    if (!image::WritePngIndexed(path.string(), kWidthPx, kHeightPx, pic.px.data(), palette.data(), 256, &error))
        throw std::runtime_error(error);
}

// Big lettering from the 5 x 7 font: `scale` pixels a dot, the colour index
// given per pixel by `shade(x within the dot grid, y within the text 0..1)`.
template <typename Shade>
void Lettering(Picture& pic, int x0, int y0, const std::string& text, int scale, Shade shade, int shadow_index = -1,
               int shadow_px = 0) {
    // Pass 0 paints the shadow of the whole text and pass 1 the letters, so no letter is covered
    // by its neighbour's shadow. A negative shadow_index starts at pass 1.
    for (int pass = shadow_index >= 0 ? 0 : 1; pass < 2; ++pass) {
        int off = pass == 0 ? shadow_px : 0;
        int x = x0;
        for (char c : text) {
            const uint8_t* g = magazine::Glyph5x7(c);
            if (g) {
                // A glyph is seven bytes, one a row from the top, with bit 0x10 as the leftmost of
                // five dots.
                for (int gy = 0; gy < 7; ++gy)
                    for (int gx = 0; gx < 5; ++gx)
                        if (g[gy] & (0x10 >> gx))
                            for (int yy = 0; yy < scale; ++yy)
                                for (int xx = 0; xx < scale; ++xx) {
                                    // Rounded dots: leave the corners of each dot out.
                                    int dx = 2 * xx - scale + 1, dy = 2 * yy - scale + 1;
                                    if (dx * dx + dy * dy > scale * scale * 2 - scale) continue;
                                    int px = x + gx * scale + xx + off, py = y0 + gy * scale + yy + off;
                                    double t = (gy * scale + yy) / (7.0 * scale);
                                    // shade is given the x of the picture, not of the letter, so
                                    // stripes made from it run on across the word. t starts at 0
                                    // and stays below 1: the last row at scale 18 gives 125 / 126.
                                    pic.Set(px, py, pass == 0 ? shadow_index : shade(px, t));
                                }
            }
            // Five dots and a gap of one; a character without a glyph still takes up its place.
            x += 6 * scale;
        }
    }
}

// The gap after the last letter is taken off, so that centring comes out even: five letters at
// scale 18 give 540 - 18 = 522, and the text starts at x = 59.
int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

// ---------------------------------------------------------------- the pictures

// Title A: the name in gold over a night sky with a perspective grid.
Picture TitleA() {
    Picture p;
    p.Ramp(0, 63, {0, 0, 6}, {40, 8, 34});        // sky, top to horizon
    p.Ramp(64, 95, {10, 0, 20}, {63, 20, 50});    // grid lines, far to near
    p.Ramp(96, 159, {20, 8, 0}, {63, 63, 40});    // gold letters
    p.Ramp(160, 175, {0, 0, 0}, {12, 4, 16});     // shadow
    p.Ramp(176, 191, {20, 20, 30}, {63, 63, 63}); // stars
    p.Ramp(192, 255, {63, 30, 0}, {63, 60, 20});  // sun
    int horizon = 300;
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            if (y < horizon) {
                p.Set(x, y, y * 63 / horizon);
            } else {
                // The floor: lines at equal distances in depth.
                double depth = 4000.0 / (y - horizon + 20);
                // Depth is 200 at the horizon, where the + 20 keeps the divisor above zero, and
                // about 20 on the bottom row. Scaling x by it makes the upright lines meet at x =
                // 320.
                double u = (x - 320) * depth / 400.0;
                // The + 1000 is a multiple of 20, so it moves no line, and it keeps fmod's
                // argument positive, as u does not go below -160. Line widths grow with depth
                // because a pixel near the horizon spans more floor.
                bool line =
                    std::fmod(depth, 20.0) < 2.0 * depth / 60 || std::fabs(std::fmod(u + 1000, 20.0)) < depth / 40;
                p.Set(x, y,
                      line ? 64 + Clamp((y - horizon) * 31 / 180, 0, 31) : 160 + Clamp((y - horizon) / 12, 0, 15) / 4);
            }
        }
    // A setting sun with bands cut out of it.
    for (int y = horizon - 130; y < horizon; ++y)
        for (int x = 190; x < 450; ++x) {
            double dx = x - 320, dy = y - horizon;
            if (dx * dx + dy * dy < 125.0 * 125.0) {
                int band = (horizon - y);
                // Skipped pixels keep the sky. The gaps widen upwards: 2 rows from 12 above the
                // horizon, 3 from 24, 4 from 36 and 5 from 48.
                if (band < 60 && (band / 6) % 2 == 0 && band % 6 < band / 12 + 1) continue;
                p.Set(x, y, 192 + Clamp((horizon - y) * 63 / 130, 0, 63));
            }
        }
    uint32_t seed = 7;
    for (int k = 0; k < 260; ++k) {
        // The generator needs the wrap of unsigned arithmetic. Its lowest bits repeat after a few
        // steps, so the draws below shift them away.
        seed = seed * 1103515245u + 12345u;
        int x = static_cast<int>((seed >> 8) % kWidthPx);
        seed = seed * 1103515245u + 12345u;
        int y = static_cast<int>((seed >> 8) % (horizon - 140));
        p.Set(x, y, 176 + static_cast<int>((seed >> 4) % 16));
    }
    auto gold = [](int, double t) { return 96 + Clamp(static_cast<int>(63 - std::fabs(t - 0.35) * 120), 0, 63); };
    std::string name = "NUBRO";
    Lettering(p, (kWidthPx - TextWidth(name, 18)) / 2, 40, name, 18, gold, 160, 8);
    std::string issue = "ISSUE 1";
    auto pink = [](int, double t) { return 64 + Clamp(static_cast<int>(31 - t * 12), 0, 31); };
    Lettering(p, (kWidthPx - TextWidth(issue, 7)) / 2, 186, issue, 7, pink, 160, 4);
    return p;
}

// Title B: the name carved in a band of copper bars.
Picture TitleB() {
    Picture p;
    p.Ramp(0, 31, {0, 4, 8}, {0, 20, 24});      // background
    p.Ramp(32, 63, {63, 63, 63}, {16, 20, 30}); // silver letters, top to bottom
    for (int bar = 0; bar < 6; ++bar) {         // six copper bars, 32 entries each, dark edges
        static const Rgb6 kBar[6] = {{63, 20, 10}, {63, 50, 10}, {20, 63, 20},
                                     {10, 50, 63}, {40, 20, 63}, {63, 20, 50}};
        int first = 64 + bar * 32;
        for (int i = 0; i < 32; ++i) {
            // Half a sine wave: both edges are black and the middle two entries come close to the
            // full colour, 63 giving 62 because the cast cuts.
            double t = std::sin(i * kPi / 31);
            p.palette[static_cast<size_t>(first + i)] = {static_cast<int>(kBar[bar].r * t),
                                                         static_cast<int>(kBar[bar].g * t),
                                                         static_cast<int>(kBar[bar].b * t)};
        }
    }
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) p.Set(x, y, (y * 31 / kHeightPx + ((x / 16 + y / 16) % 2)) % 32);
    for (int bar = 0; bar < 6; ++bar) {
        int centre = 150 + bar * 36;
        for (int y = centre - 16; y < centre + 16; ++y)
            for (int x = 0; x < kWidthPx; ++x) {
                int wave = static_cast<int>(8 * std::sin(x / 50.0 + bar));
                // i is the entry within the bar. The wave slides the bar inside its fixed 32 rows,
                // and what falls outside is not painted: with wave = 7 the top seven rows keep
                // what lies beneath.
                int i = y - (centre - 16) - wave;
                if (i >= 0 && i < 32) p.Set(x, y, 64 + bar * 32 + i);
            }
    }
    auto silver = [](int, double t) { return 32 + Clamp(static_cast<int>(t * 31), 0, 31); };
    std::string name = "NUBRO";
    Lettering(p, (kWidthPx - TextWidth(name, 16)) / 2, 170, name, 16, silver, 0, 7);
    auto light = [](int x, double) { return 64 + 3 * 32 + 16 + (x / 8) % 8; };
    std::string top = "A DISK MAGAZINE";
    Lettering(p, (kWidthPx - TextWidth(top, 5)) / 2, 50, top, 5, light, 0, 3);
    std::string issue = "ISSUE 1";
    auto warm = [](int x, double) { return 64 + 32 + 12 + (x / 6) % 10; };
    Lettering(p, (kWidthPx - TextWidth(issue, 6)) / 2, 400, issue, 6, warm, 0, 3);
    return p;
}

// Gallery 1: a test card with a grid, colour bars, palette ramps and a circle.
Picture TestCard() {
    Picture p;
    static const Rgb6 kText[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                                   {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                   {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i) p.palette[static_cast<size_t>(i)] = kText[i];
    p.Ramp(16, 79, {0, 0, 0}, {63, 63, 63});    // grey
    p.Ramp(80, 127, {0, 0, 0}, {63, 0, 0});     // red
    p.Ramp(128, 175, {0, 0, 0}, {0, 63, 0});    // green
    p.Ramp(176, 223, {0, 0, 0}, {0, 0, 63});    // blue
    p.Ramp(224, 255, {63, 0, 63}, {63, 63, 0}); // magenta to yellow
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) p.Set(x, y, 8);
    // Grid every 40 pixels, white lines.
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x)
            if (x % 40 == 0 || y % 40 == 0 || x == kWidthPx - 1 || y == kHeightPx - 1) p.Set(x, y, 15);
    // Colour bars of the sixteen text colours.
    for (int y = 120; y < 200; ++y)
        for (int x = 80; x < 560; ++x) p.Set(x, y, (x - 80) * 16 / 480);
    // Ramps: grey, red, green, blue, and the rainbow entries.
    struct {
        // These must repeat the Ramp calls above. The last pixel of the grey bar gives 16 + 479 *
        // 64 / 480 = 79, the end of its ramp.
        int first, count;
    } kRamps[] = {{16, 64}, {80, 48}, {128, 48}, {176, 48}, {224, 32}};
    for (int k = 0; k < 5; ++k)
        for (int y = 210 + k * 24; y < 230 + k * 24; ++y)
            for (int x = 80; x < 560; ++x) p.Set(x, y, kRamps[k].first + (x - 80) * kRamps[k].count / 480);
    // Resolution wedges: lines 1, 2 and 4 pixels apart.
    for (int k = 0; k < 3; ++k)
        for (int y = 340; y < 400; ++y)
            for (int x = 80 + k * 160; x < 80 + k * 160 + 150; ++x) p.Set(x, y, ((x >> k) & 1) ? 15 : 0);
    // The circle that shows the aspect.
    for (int a = 0; a < 3600; ++a) {
        // 3600 steps on a circumference of about 1382 pixels lie under half a pixel apart, so the
        // rounded points leave no gaps; three radii thicken the line.
        double t = a * 2 * kPi / 3600;
        for (int w = 0; w < 3; ++w)
            p.Set(320 + static_cast<int>(std::lround((220 - w) * std::cos(t))),
                  240 + static_cast<int>(std::lround((220 - w) * std::sin(t))), 14);
    }
    auto white = [](int, double) { return 15; };
    std::string caption = "NUBRO TEST CARD";
    Lettering(p, (kWidthPx - TextWidth(caption, 4)) / 2, 60, caption, 4, white, 0, 2);
    std::string sub = "640 X 480 - 256 COLOURS";
    Lettering(p, (kWidthPx - TextWidth(sub, 2)) / 2, 420, sub, 2, white);
    return p;
}

// Gallery 2: a plasma with a palette of four hues round the circle.
Picture Plasma() {
    Picture p;
    for (int i = 0; i < 256; ++i) {
        // Three sines a third of a turn apart. The table closes on itself: entry 255 runs smoothly
        // into entry 0.
        double t = i * 2 * kPi / 256;
        p.palette[static_cast<size_t>(i)] = {static_cast<int>(31.5 + 31.5 * std::sin(t)),
                                             static_cast<int>(31.5 + 31.5 * std::sin(t + 2 * kPi / 3)),
                                             static_cast<int>(31.5 + 31.5 * std::sin(t + 4 * kPi / 3))};
    }
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double v = std::sin(x / 37.0) + std::sin(y / 23.0) + std::sin((x + y) / 41.0) +
                       std::sin(std::sqrt((x - 420.0) * (x - 420.0) + (y - 150.0) * (y - 150.0)) / 29.0);
            // v lies between -4 and 4, so the product runs from 0 to 512 and the mask takes it
            // twice round the palette; v = 0 gives 256 and lands on entry 0.
            p.Set(x, y, static_cast<int>((v + 4) * 64) & 255);
        }
    return p;
}

// Gallery 3: the Mandelbrot set, coloured by a smooth escape count.
Picture Mandelbrot() {
    Picture p;
    p.palette[0] = {0, 0, 0};
    p.Ramp(1, 64, {0, 0, 10}, {0, 30, 63});
    p.Ramp(65, 128, {0, 30, 63}, {63, 63, 63});
    p.Ramp(129, 192, {63, 63, 63}, {63, 40, 0});
    p.Ramp(193, 255, {63, 40, 0}, {20, 0, 10});
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double cr = -2.3 + x * 3.2 / kWidthPx, ci = -1.2 + y * 2.4 / kHeightPx;
            double zr = 0, zi = 0;
            int n = 0;
            const int limit = 256;
            // Going on to radius 16, well past the 2 that already proves escape, makes the
            // fractional count below more even.
            while (n < limit && zr * zr + zi * zi < 256) {
                // t holds the new real part until zi has used the old one.
                double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
                ++n;
            }
            if (n == limit) {
                p.Set(x, y, 0);
            } else {
                // Takes off the overshoot of the last step: a squared size of 256 gives log2(8 /
                // 2) = 2 and so n - 1, while 65536 gives 3 and so n - 2. This evens out the jump
                // between neighbouring counts.
                double smooth = n + 1 - std::log2(std::log2(zr * zr + zi * zi) / 2);
                // Six entries a step; fmod stays under 255, so the result is 1 to 255 and never
                // the inside colour 0.
                p.Set(x, y, 1 + static_cast<int>(std::fmod(smooth * 6, 255.0)));
            }
        }
    return p;
}

// Gallery 4: a Julia set in ice blue.
Picture Julia() {
    Picture p;
    p.Ramp(0, 127, {0, 0, 4}, {10, 40, 63});
    p.Ramp(128, 255, {10, 40, 63}, {63, 63, 63});
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double zr = -1.6 + x * 3.2 / kWidthPx, zi = -1.2 + y * 2.4 / kHeightPx;
            int n = 0;
            while (n < 255 && zr * zr + zi * zi < 4) {
                double t = zr * zr - zi * zi - 0.8;
                zi = 2 * zr * zi + 0.156;
                zr = t;
                ++n;
            }
            // The square root spreads out the low counts: n = 64 already gives 127. Entry 255 is
            // left to points that last all 255 steps.
            p.Set(x, y, n >= 255 ? 255 : Clamp(static_cast<int>(std::sqrt(n / 255.0) * 254), 0, 254));
        }
    return p;
}

// Gallery 5: a tunnel of checks, darker with depth.
Picture Tunnel() {
    Picture p;
    p.Ramp(0, 127, {0, 0, 0}, {63, 30, 10});
    p.Ramp(128, 255, {0, 0, 0}, {20, 50, 63});
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double dx = x - 320.0, dy = (y - 240.0) * 1.0;
            double dist = std::sqrt(dx * dx + dy * dy) + 1;
            double depth = 8000.0 / dist;
            double angle = std::atan2(dy, dx) / kPi * 16;
            // The circle is cut into 32 sectors, an even number, so the checks also alternate
            // where atan2 jumps from pi to -pi. The + 32 keeps that term positive.
            int check = (static_cast<int>(std::floor(depth / 20)) + static_cast<int>(std::floor(angle + 32))) & 1;
            int light = Clamp(static_cast<int>(dist / 280 * 127), 0, 127);
            p.Set(x, y, check * 128 + light);
        }
    return p;
}

// Gallery 6: a spiral galaxy among stars.
Picture Starfield() {
    Picture p;
    p.Ramp(0, 63, {0, 0, 0}, {20, 8, 30});        // nebula
    p.Ramp(64, 191, {8, 3, 12}, {63, 55, 40});    // galaxy arms to core, from the nebula's brightest
    p.Ramp(192, 255, {10, 10, 20}, {63, 63, 63}); // stars
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double n = std::sin(x / 53.0) * std::cos(y / 41.0) + std::sin((x + 2 * y) / 97.0);
            p.Set(x, y, Clamp(static_cast<int>((n + 2) * 6), 0, 63));
        }
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double dx = (x - 320) / 1.0, dy = (y - 240) / 0.6;
            double r = std::sqrt(dx * dx + dy * dy);
            double a = std::atan2(dy, dx);
            // The 2 makes two arms; taking off r / 28 turns them further with distance, which
            // winds the spiral.
            double arm = std::cos(2 * a - r / 28.0);
            double v = std::exp(-r / 120.0) * (0.6 + 0.4 * arm) + std::exp(-r / 25.0);
            int index = 64 + Clamp(static_cast<int>((v - 0.08) * 150), 0, 127);
            // Paints only where the galaxy outshines the nebula. Get still reads the nebula, as
            // each pixel is visited once: v = 0.15 gives 10, above the nebula's limit of 24 / 4 =
            // 6.
            if (v > 0.08 && index - 64 > p.Get(x, y) / 4) p.Set(x, y, index);
        }
    uint32_t seed = 99;
    for (int k = 0; k < 900; ++k) {
        seed = seed * 1664525u + 1013904223u;
        int x = static_cast<int>((seed >> 10) % kWidthPx);
        seed = seed * 1664525u + 1013904223u;
        int y = static_cast<int>((seed >> 10) % kHeightPx);
        int b = static_cast<int>((seed >> 4) % 64);
        p.Set(x, y, 192 + b);
        if (b > 56) {
            p.Set(x + 1, y, 192 + b / 2);
            p.Set(x - 1, y, 192 + b / 2);
            p.Set(x, y + 1, 192 + b / 2);
            p.Set(x, y - 1, 192 + b / 2);
        }
    }
    return p;
}

// Gallery 7: a sunset over the sea with mountains.
Picture Sunset() {
    Picture p;
    p.Ramp(0, 79, {8, 2, 20}, {63, 30, 10});      // sky
    p.Ramp(80, 111, {63, 50, 10}, {63, 63, 40});  // sun
    p.Ramp(112, 127, {4, 2, 8}, {14, 6, 14});     // mountains
    p.Ramp(128, 207, {2, 2, 14}, {40, 20, 20});   // sea
    p.Ramp(208, 255, {40, 30, 10}, {63, 55, 30}); // glitter
    int shore = 300;
    for (int y = 0; y < shore; ++y)
        for (int x = 0; x < kWidthPx; ++x) p.Set(x, y, y * 79 / shore);
    for (int y = 0; y < shore; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double dx = x - 400, dy = y - 250;
            if (dx * dx + dy * dy < 70 * 70)
                p.Set(x, y, 80 + Clamp(static_cast<int>((250 - y + 70) * 31 / 140), 0, 31));
        }
    for (int x = 0; x < kWidthPx; ++x) {
        int h = static_cast<int>(60 + 40 * std::sin(x / 70.0) + 25 * std::sin(x / 23.0 + 1) + 10 * std::sin(x / 7.0));
        // Lowers the range in front of the sun, which spans x = 330 to 470. h can fall below 0,
        // and the max then draws nothing.
        if (x > 300 && x < 520) h -= (x > 320 && x < 500) ? 60 : 30;
        for (int y = shore - std::max(0, h); y < shore; ++y) p.Set(x, y, 112 + Clamp((y - (shore - h)) / 6, 0, 15));
    }
    for (int y = shore; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            // Each sea row steps two rows up the picture, so the view is squeezed: row 400 looks
            // at row 99, give or take the ripple. Sources lie above the shore, where this loop
            // writes nothing.
            int src = shore - 1 - (y - shore) * 2 + static_cast<int>(4 * std::sin(x / 9.0 + y / 3.0));
            src = Clamp(src, 0, shore - 1);
            int v = p.Get(Clamp(x + static_cast<int>(3 * std::sin(y / 2.0)), 0, kWidthPx - 1), src);
            int idx;
            // Each part above the shore has its own stretch: sun to 208..255, mountains to
            // 128..143, sky from 144 up. The lowest sky entry on screen, 78, gives 206 and stays
            // inside the sea ramp.
            if (v >= 80 && v < 112) idx = 208 + (v - 80) * 47 / 31;
            else if (v >= 112 && v < 128) idx = 128 + (v - 112);
            else idx = 128 + 16 + v * 63 / 79;
            p.Set(x, y, idx);
        }
    return p;
}

// Gallery 8: rings from two sources that meet and interfere.
Picture Rings() {
    Picture p;
    p.Ramp(0, 63, {0, 10, 0}, {0, 63, 30});
    p.Ramp(64, 127, {0, 63, 30}, {63, 63, 0});
    p.Ramp(128, 191, {63, 63, 0}, {63, 0, 20});
    p.Ramp(192, 255, {63, 0, 20}, {0, 10, 0});
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            double a = std::hypot(x - 200.0, y - 200.0), b = std::hypot(x - 460.0, y - 300.0);
            double v = std::sin(a / 9.0) + std::sin(b / 11.0);
            // The factor is 63.9 and not 64 so that v = 2 gives 255 and not 256, which the mask
            // would turn into 0.
            p.Set(x, y, static_cast<int>((v + 2) * 63.9) & 255);
        }
    return p;
}

} // namespace

// Returns 0 when the whole table was written, 1 on an exception and 2 on a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: magazine-pictures OUT_DIR\n";
        return 2;
    }
    try {
        fs::path out = argv[1];
        fs::create_directories(out);
        struct Job {
            const char* name;
            Picture (*draw)();
        };
        static const Job kJobs[] = {{"title_a", TitleA},  {"title_b", TitleB},      {"gallery1", TestCard},
                                    {"gallery2", Plasma}, {"gallery3", Mandelbrot}, {"gallery4", Julia},
                                    {"gallery5", Tunnel}, {"gallery6", Starfield},  {"gallery7", Sunset},
                                    {"gallery8", Rings}};
        // A failed write throws and ends the loop, so files already written stay and later ones
        // are not made.
        for (const Job& job : kJobs) WritePng(job.draw(), out / (std::string(job.name) + ".png"));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "magazine-pictures: " << e.what() << "\n";
        return 1;
    }
}
