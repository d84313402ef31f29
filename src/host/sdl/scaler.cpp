/*
 * Scaling runs from two tables of taps, one for columns and one for rows, which Prepare rebuilds
 * only when a size changes. For each output row, Scale takes the one or two source lines its tap
 * names, stretches them across through the column taps, and blends them by the row's weight.
 * Stretched lines are kept in two buffers during a call, since neighbouring output rows often need
 * the same ones. SwapRedAndBlue stands apart and only converts the pixel format.
 */
#include "host/sdl/scaler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace sdlhost {
namespace {

// Blends two channels per multiplication. The weights add up to 256, so a channel's sum is at most
// 255 * 256 = 65280 and cannot carry into its neighbour. The odd channels are shifted down first,
// which leaves their result already in place; the masks drop the fractions.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    if (weight == 0 || a == b) return a;
    const uint32_t keep = 256 - weight;
    const uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const uint32_t odd = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return even | odd;
}

// a and b blended into out, byte by byte: b's share is weight / 256. Plain
// byte arithmetic, so the compiler does sixteen or more bytes at a time.
void BlendLines(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int pixels) {
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    auto* po = reinterpret_cast<uint8_t*>(out);
    const uint16_t w = static_cast<uint16_t>(weight), keep = static_cast<uint16_t>(256 - weight);
    const int bytes = pixels * 4;
    for (int i = 0; i < bytes; ++i) po[i] = static_cast<uint8_t>((pa[i] * keep + pb[i] * w) >> 8);
}

} // namespace

void SwapRedAndBlue(const uint8_t* rgba, uint32_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, rgba + i * 4, 4);
        // Bytes 11 22 33 44 (hex) load as 0x44332211 and become 0xFF112233: red and blue trade
        // places, green stays, and the source's alpha is dropped.
        if constexpr (std::endian::native == std::endian::little) {
            out[i] = 0xFF000000u | (p & 0x0000FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        } else {
            out[i] = 0xFF000000u | uint32_t{rgba[i * 4]} << 16 | uint32_t{rgba[i * 4 + 1]} << 8 | rgba[i * 4 + 2];
        }
    }
}

// Source 2 to output 3 gives multiple 2 and a virtual line of 4. The centres fall at 0.17, 1.5 and
// 2.83, so the taps are source 0 alone, 0 and 1 at weight 128, then 1 alone.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int source_size, int out_size) {
    std::vector<Tap> taps(static_cast<size_t>(std::max(out_size, 0)));
    if (source_size <= 0 || out_size <= 0) return taps;
    // The integer multiple that covers the place, as a sharp first pass
    // would make it; a smooth second pass samples it at pixel centres.
    const int multiple = std::max(1, (out_size + source_size - 1) / source_size);
    const int big = source_size * multiple;
    for (int o = 0; o < out_size; ++o) {
        const double u = (o + 0.5) * big / out_size - 0.5;
        const double base = std::floor(u);
        int i0 = static_cast<int>(base);
        double t = u - base;
        int i1 = i0 + 1;
        if (i0 < 0) i0 = 0, t = 0;
        // At a whole multiple of 1 the last centre falls exactly on the last pixel, and its right
        // neighbour would lie past the end.
        if (i1 > big - 1) i1 = big - 1;
        Tap tap;
        tap.first = i0 / multiple;
        tap.second = i1 / multiple;
        tap.weight = tap.first == tap.second ? 0 : static_cast<uint32_t>(std::lround(t * 256));
        // Taps leave here in one form: weight is 0 to 255, and 0 means both indices are equal.
        // Scale relies on this to copy unblended rows and to recognise repeated ones by
        // comparison.
        if (tap.weight == 256) tap.first = tap.second, tap.weight = 0;
        if (tap.weight == 0) tap.second = tap.first;
        taps[static_cast<size_t>(o)] = tap;
    }
    return taps;
}

void SharpScaler::Prepare(int width, int height, int out_width, int out_height) {
    if (width == width_ && height == height_ && out_width == out_width_ && out_height == out_height_) return;
    width_ = width;
    height_ = height;
    out_width_ = out_width;
    out_height_ = out_height;
    columns_ = Taps(width, out_width);
    rows_ = Taps(height, out_height);
    line_a_.assign(static_cast<size_t>(out_width), 0);
    line_b_.assign(static_cast<size_t>(out_width), 0);
    // The same width each way (a frame 720 wide in a place 720 wide): the
    // source lines serve as they are.
    same_width_ = true;
    for (int x = 0; x < out_width; ++x) {
        const Tap& c = columns_[static_cast<size_t>(x)];
        if (c.first != x || c.weight != 0) same_width_ = false;
    }
}

void SharpScaler::Scale(const uint32_t* source, int width, int height, int source_pitch, uint32_t* out, int out_width,
                        int out_height, int out_pitch) {
    if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0) return;
    Prepare(width, height, out_width, out_height);
    // The buffers are labelled by line number only, and the source's pixels may have changed since
    // the last call, so nothing carries over.
    line_a_source_ = line_b_source_ = -1;
    const auto scale_across = [&](int source_line, std::vector<uint32_t>* line) {
        const uint32_t* in = source + static_cast<size_t>(source_line) * source_pitch;
        uint32_t* to = line->data();
        for (int x = 0; x < out_width; ++x) {
            const Tap& c = columns_[static_cast<size_t>(x)];
            to[x] = Blend(in[c.first], in[c.second], c.weight);
        }
    };
    // The two source lines scaled across that the current output line needs.
    // keep: the source line the other tap of this output line needs.
    const auto across = [&](int source_line, int keep) -> const uint32_t* {
        if (same_width_) return source + static_cast<size_t>(source_line) * source_pitch;
        if (line_a_source_ == source_line) return line_a_.data();
        if (line_b_source_ == source_line) return line_b_.data();
        const bool use_b = line_a_source_ == keep;
        scale_across(source_line, use_b ? &line_b_ : &line_a_);
        (use_b ? line_b_source_ : line_a_source_) = source_line;
        return use_b ? line_b_.data() : line_a_.data();
    };
    const size_t row_bytes = static_cast<size_t>(out_width) * sizeof(uint32_t);
    for (int y = 0; y < out_height; ++y) {
        const Tap& r = rows_[static_cast<size_t>(y)];
        uint32_t* to = out + static_cast<size_t>(y) * out_pitch;
        // Equal row taps mean equal pixels, so an enlarged frame mostly copies its previous output
        // row.
        if (y > 0 && r == rows_[static_cast<size_t>(y - 1)]) {
            std::memcpy(to, to - out_pitch, row_bytes);
            continue;
        }
        if (r.weight == 0) {
            std::memcpy(to, across(r.first, -1), row_bytes);
            continue;
        }
        // The pointer to the second line stays valid through the next call, because that call
        // names it as the line to keep.
        const uint32_t* second = across(r.second, r.first);
        const uint32_t* first = across(r.first, r.second);
        BlendLines(first, second, r.weight, to, out_width);
    }
}

} // namespace sdlhost
