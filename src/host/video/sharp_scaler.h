// A display frame (palette indices) to a video frame of any size, as a 4:3
// monitor shows it: each pixel enlarged by the next whole factor that
// reaches the output size on each axis, then smoothed down to it. The text
// screen's 720 x 400 and the pictures' 640 x 480 both fill the frame, and
// the pixels stay sharp (the page draws the same way).
#pragma once
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "pc/machine.h"

struct SwsContext;

namespace video {

class SharpScaler {
public:
    // limited_range_709: YUV output in BT.709 with video levels (16-235),
    // as the H.264 stream is tagged; ignored for RGB formats.
    SharpScaler(int width_px, int height_px, AVPixelFormat format);
    ~SharpScaler();
    SharpScaler(const SharpScaler&) = delete;
    SharpScaler& operator=(const SharpScaler&) = delete;

    // Draws frame into out (allocated by the caller with the size and
    // format above); false when the scaler cannot be made.
    bool Scale(const platform::IndexedFrame& frame, AVFrame* out);

    // The whole factors of a source of this size on each axis.
    static int FactorFor(int source_px, int output_px);

private:
    int width_px_, height_px_;
    AVPixelFormat format_;
    SwsContext* sws_ = nullptr;
    int source_width_px_ = 0, source_height_px_ = 0; // of the frames sws_ was made for
    std::vector<uint8_t> enlarged_;                  // indices at the whole factors
    uint32_t palette_[256] = {};                     // ARGB, as swscale reads PAL8
};

} // namespace video
