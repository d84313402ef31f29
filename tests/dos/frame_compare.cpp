/*
 * Measures how far a DOSBox frame and a native screenshot differ, pixel by pixel or text cell by
 * text cell. The pixel count runs At and Close directly over two frames of equal size. The two
 * cell counts first insist on the exact text screen sizes, then reduce a cell to its set of
 * distinct colours with CellColours, so the shape of a glyph plays no part. A result of -1 means
 * the frames could not be compared, 0 that no difference was found.
 */
#include "frame_compare.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace dosbox {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellHeightPx = 16;
constexpr int kGlyphHeightPx = 14;
constexpr int kDosboxCellWidthPx = 8;
constexpr int kNativeCellWidthPx = 9;

struct Colour {
    int r, g, b;
};

// Pixels are four bytes apart and the fourth is ignored. Nothing is range-checked, so callers test
// the frame sizes first.
Colour At(const image::Image& frame, int x, int y) {
    const uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * frame.width_px + x) * 4];
    return {p[0], p[1], p[2]};
}

// The tolerance holds per component, not for their sum: (10,10,10) is close to (13,7,10) but not
// to (14,10,10).
bool Close(Colour a, Colour b) {
    return std::abs(a.r - b.r) <= kComponentTolerance && std::abs(a.g - b.g) <= kComponentTolerance &&
           std::abs(a.b - b.b) <= kComponentTolerance;
}

// The colours of the cell's first eight dots of each line (a 9-dot cell's
// ninth dot repeats the eighth or shows the background: no colour of its own).
std::vector<Colour> CellColours(const image::Image& frame, int column, int first_line, int end_line,
                                int cell_width_px) {
    std::vector<Colour> colours;
    for (int y = first_line; y < end_line; ++y) {
        for (int x = column * cell_width_px; x < column * cell_width_px + 8; ++x) {
            const Colour c = At(frame, x, y);
            bool known = false;
            // Colours are told apart exactly here, without the tolerance, and keep the order in
            // which they first appear.
            for (const Colour& k : colours) known = known || (k.r == c.r && k.g == c.g && k.b == c.b);
            if (!known) colours.push_back(c);
        }
    }
    return colours;
}

// One direction only: {black} is covered by {black, white}, but not the other way round, so a
// caller wanting equal sets must ask both ways.
bool Covers(const std::vector<Colour>& a, const std::vector<Colour>& b) {
    for (const Colour& x : a) {
        bool found = false;
        for (const Colour& y : b) found = found || Close(x, y);
        if (!found) return false;
    }
    return true;
}

std::string Describe(const std::vector<Colour>& colours) {
    std::string text;
    for (const Colour& c : colours) {
        char part[32];
        std::snprintf(part, sizeof part, "%s(%d,%d,%d)", text.empty() ? "" : " ", c.r, c.g, c.b);
        text += part;
    }
    return text;
}

} // namespace

long PictureDifferences(const image::Image& dosbox, const image::Image& native) {
    if (dosbox.width_px != native.width_px || dosbox.height_px != native.height_px) return -1;
    long differences = 0;
    for (int y = 0; y < native.height_px; ++y)
        for (int x = 0; x < native.width_px; ++x)
            if (!Close(At(dosbox, x, y), At(native, x, y))) ++differences;
    return differences;
}

int TextCellDifferences(const image::Image& dosbox, const image::Image& native, std::string* first) {
    if (dosbox.width_px != kColumns * kDosboxCellWidthPx || dosbox.height_px != kRows * kCellHeightPx) return -1;
    if (native.width_px != kColumns * kNativeCellWidthPx || native.height_px != kRows * kCellHeightPx) return -1;
    int differences = 0;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int top = row * kCellHeightPx, bottom = top + kCellHeightPx;
            const std::vector<Colour> theirs = CellColours(dosbox, column, top, bottom, kDosboxCellWidthPx);
            const std::vector<Colour> ours = CellColours(native, column, top, bottom, kNativeCellWidthPx);
            if (Covers(theirs, ours) && Covers(ours, theirs)) continue;
            // The increment sits in the condition so that later cells are counted too, while only
            // the first is described. *first stays untouched when no cell differs.
            if (differences++ == 0 && first != nullptr)
                *first = "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                         ": DOSBox shows " + Describe(theirs) + ", the native host " + Describe(ours);
        }
    }
    return differences;
}

int TextLayoutDifferences(const image::Image& dosbox, const image::Image& native) {
    if (dosbox.width_px != kColumns * kDosboxCellWidthPx || dosbox.height_px != kRows * kCellHeightPx) return -1;
    if (native.width_px != kColumns * kNativeCellWidthPx || native.height_px != kRows * kCellHeightPx) return -1;
    int differences = 0;
    for (int row = 0; row < kRows; ++row) {
        const int top = row * kCellHeightPx, bottom = top + kGlyphHeightPx;
        for (int column = 0; column < kColumns; ++column) {
            // Only whether a cell has a second colour matters, so a cell filled with one solid
            // colour counts as showing no character.
            const bool theirs = CellColours(dosbox, column, top, bottom, kDosboxCellWidthPx).size() > 1;
            const bool ours = CellColours(native, column, top, bottom, kNativeCellWidthPx).size() > 1;
            if (theirs != ours) ++differences;
        }
    }
    return differences;
}

} // namespace dosbox
