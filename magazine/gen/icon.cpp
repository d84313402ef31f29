// SPDX-License-Identifier: MIT
// magazine-icon: the reader's desktop icon, drawn from the title lettering.
//
//   magazine-icon SIZE_PX OUT.png
//
// The first letter of the name in the gold of title picture A, with its
// shadow, in rounded dots of the 5 x 7 font over that picture's night sky and
// setting sun, on a rounded square. Edges are smoothed by sampling each pixel
// 4 x 4 times; outside the square the icon is transparent.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "font5x7.h"
#include "image/png.h"

namespace {

struct Rgb {
    double r, g, b; // 0 to 1
};

// Colours on the display's 6-bit scale, as the title picture's palette has them.
Rgb Six(int r, int g, int b) { return {r / 63.0, g / 63.0, b / 63.0}; }
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

constexpr int kDotsWide = 5;
constexpr int kDotsHigh = 7;

// Whether the point (x, y), in units of the icon's side, lies in a dot of the
// letter drawn with its top left at (left, top) and dots `dot` wide.
bool InLetter(const uint8_t* glyph, double x, double y, double left, double top, double dot) {
    const int gx = static_cast<int>(std::floor((x - left) / dot));
    const int gy = static_cast<int>(std::floor((y - top) / dot));
    if (gx < 0 || gy < 0 || gx >= kDotsWide || gy >= kDotsHigh) return false;
    if (!(glyph[gy] & (0x10 >> gx))) return false;
    // Rounded dots, as the title lettering has them: the corners stay out.
    const double dx = (x - left) / dot - gx - 0.5, dy = (y - top) / dot - gy - 0.5;
    return dx * dx + dy * dy <= 0.5;
}

// The colour at (x, y) in units of the side, or false outside the rounded square.
bool Sample(const uint8_t* glyph, double x, double y, Rgb* out) {
    constexpr double kCorner = 0.18;
    const double cx = std::clamp(x, kCorner, 1 - kCorner), cy = std::clamp(y, kCorner, 1 - kCorner);
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > kCorner * kCorner) return false;

    constexpr double kHorizon = 0.86;
    Rgb colour = Mix(Six(0, 0, 6), Six(40, 8, 34), std::min(y / kHorizon, 1.0));
    // The sun sits on the horizon, cut by bands towards its foot.
    const double sx = x - 0.5, sy = y - kHorizon;
    if (sy < 0 && sx * sx + sy * sy < 0.36 * 0.36) {
        const double height = -sy / 0.36;
        const bool cut = height < 0.45 && std::fmod(height * 12, 1.0) < 0.45 - height;
        if (!cut) colour = Mix(Six(63, 30, 0), Six(63, 60, 20), height);
    }
    if (y >= kHorizon) colour = Six(12, 4, 16);

    constexpr double kDot = 0.105;
    const double left = 0.5 - kDot * kDotsWide / 2, top = 0.09;
    constexpr double kShadow = 0.035;
    if (InLetter(glyph, x - kShadow, y - kShadow, left, top, kDot)) colour = Six(4, 1, 6);
    if (InLetter(glyph, x, y, left, top, kDot)) {
        // The gold of the title: brightest a third of the way down.
        const double t = (y - top) / (kDot * kDotsHigh);
        colour = Mix(Six(20, 8, 0), Six(63, 63, 40), std::clamp(1 - std::fabs(t - 0.35) * 1.9, 0.0, 1.0));
    }
    *out = colour;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: magazine-icon SIZE_PX OUT.png\n";
        return 2;
    }
    const int size_px = std::atoi(argv[1]);
    if (size_px < 16 || size_px > 1024) {
        std::cerr << "magazine-icon: the size must be 16 to 1024 pixels, not \"" << argv[1] << "\"\n";
        return 2;
    }
    const uint8_t* glyph = magazine::Glyph5x7('N');
    constexpr int kSub = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(size_px) * size_px * 4);
    for (int py = 0; py < size_px; ++py) {
        for (int px = 0; px < size_px; ++px) {
            Rgb sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    Rgb colour;
                    const double x = (px + (sx + 0.5) / kSub) / size_px, y = (py + (sy + 0.5) / kSub) / size_px;
                    if (!Sample(glyph, x, y, &colour)) continue;
                    sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b};
                    ++covered;
                }
            }
            uint8_t* p = &rgba[(static_cast<size_t>(py) * size_px + px) * 4];
            if (covered > 0) {
                p[0] = static_cast<uint8_t>(std::lround(255 * sum.r / covered));
                p[1] = static_cast<uint8_t>(std::lround(255 * sum.g / covered));
                p[2] = static_cast<uint8_t>(std::lround(255 * sum.b / covered));
            }
            p[3] = static_cast<uint8_t>(std::lround(255.0 * covered / (kSub * kSub)));
        }
    }
    std::string error;
    if (!image::WritePngRgba(argv[2], size_px, size_px, rgba.data(), &error)) {
        std::cerr << "magazine-icon: " << error << "\n";
        return 1;
    }
    return 0;
}
