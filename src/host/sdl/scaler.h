// SPDX-License-Identifier: MIT
// Scales a frame of 32-bit pixels to its place in the window in one pass,
// with the look of "sharp bilinear": each source pixel becomes a block of
// whole pixels at the smallest integer multiple that covers the place, and
// only where two blocks meet at a place that is not a whole multiple are
// neighbours blended, as a smooth filter would. At a whole multiple the
// result is plain nearest-neighbour. The channels are blended alike, so any
// 32-bit pixel layout works.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdlhost {

// RGBA bytes (as the emulated display makes them) to 32-bit BGRX pixels,
// the layout of most framebuffers, opaque.
void SwapRedAndBlue(const uint8_t* rgba, uint32_t* out, size_t count);

class SharpScaler {
public:
    // Writes the source (width x height, pitch in pixels) scaled to
    // out_width x out_height into out (pitch in pixels).
    void Scale(const uint32_t* source, int width, int height, int source_pitch, uint32_t* out, int out_width,
               int out_height, int out_pitch);

    // Where output pixel or line o takes its colour from: source index
    // first, then second blended in by weight / 256.
    struct Tap {
        int first = 0, second = 0;
        uint32_t weight = 0;
        bool operator==(const Tap&) const = default;
    };
    static std::vector<Tap> Taps(int source_size, int out_size);

private:
    void Prepare(int width, int height, int out_width, int out_height);

    int width_ = 0, height_ = 0, out_width_ = 0, out_height_ = 0;
    std::vector<Tap> columns_, rows_;
    std::vector<uint32_t> line_a_, line_b_; // source lines scaled across, by source line
    int line_a_source_ = -1, line_b_source_ = -1;
    bool same_width_ = false; // every column is its source column
};

} // namespace sdlhost
