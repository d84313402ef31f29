// SPDX-License-Identifier: MIT
// A display frame (palette indices) to a video frame of any size, as a 4:3
// monitor shows it: each pixel enlarged by the next whole factor that
// reaches the output size on each axis, then averaged down to it over the
// area each output pixel covers. The text screen's 720 x 400 and the
// pictures' 640 x 480 both fill the frame, and the pixels stay sharp (the
// page draws the same way). An output pixel covers less than one source
// pixel on each axis, so it blends at most two of them on each: the weights
// are worked out once per size.
#pragma once
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "pc/machine.h"

namespace video {

class SharpScaler {
public:
    // format: BGR24, RGB24, BGR0, or YUV420P / YUV444P in BT.709 at video
    // levels, as the H.264 stream says it is.
    SharpScaler(int width_px, int height_px, AVPixelFormat format);
    SharpScaler(const SharpScaler&) = delete;
    SharpScaler& operator=(const SharpScaler&) = delete;

    // Draws frame into out (allocated by the caller with the size and
    // format above); false when the format cannot be made.
    bool Scale(const platform::IndexedFrame& frame, AVFrame* out);

    // The whole factor that enlarges source_px to at least output_px.
    static int FactorFor(int source_px, int output_px);

    // One output pixel's share of the source pixels on an axis: first and
    // the next one, weight_first / 256 of it from the first.
    struct Tap {
        int first;
        int weight_first; // 0-256
    };
    static std::vector<Tap> Taps(int source_px, int output_px);

private:
    enum class Components { kRgb, kBgr, kYuv709 };
    // Where the components go: packed, pixel_bytes a pixel in plane[0], or
    // planar, a plane each.
    struct Layout {
        int planes;
        int pixel_bytes;
        uint8_t* plane[3];
        int stride[3];
    };
    static void MakePalette(const platform::IndexedFrame& frame, Components components, uint8_t palette[256][3]);
    void Draw(const platform::IndexedFrame& frame, const uint8_t palette[256][3], const Layout& layout);
    void Across(const uint8_t* indices, const uint8_t palette[256][3], const Layout& layout, uint8_t* out) const;

    int width_px_, height_px_;
    AVPixelFormat format_;
    int source_width_px_ = 0, source_height_px_ = 0; // of the taps below
    std::vector<Tap> columns_, rows_;
    std::vector<uint8_t> line_a_, line_b_; // two source rows drawn across, in the output's layout
    std::vector<uint8_t> chroma_;          // 4:2:0's Cb and Cr at full size, before they are averaged
};

} // namespace video
