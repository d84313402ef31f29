#include "host/video/sharp_scaler.h"

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace video {

SharpScaler::SharpScaler(int width_px, int height_px, AVPixelFormat format)
    : width_px_(width_px), height_px_(height_px), format_(format) {}

SharpScaler::~SharpScaler() { sws_freeContext(sws_); }

int SharpScaler::FactorFor(int source_px, int output_px) {
    if (source_px <= 0) return 1;
    const int factor = (output_px + source_px - 1) / source_px;
    return factor < 1 ? 1 : factor;
}

bool SharpScaler::Scale(const platform::IndexedFrame& frame, AVFrame* out) {
    const int fx = FactorFor(frame.width_px, width_px_);
    const int fy = FactorFor(frame.height_px, height_px_);
    const int big_w = frame.width_px * fx, big_h = frame.height_px * fy;
    if (!sws_ || frame.width_px != source_width_px_ || frame.height_px != source_height_px_) {
        sws_freeContext(sws_);
        // Exact factors need no smoothing; otherwise an area average of the
        // enlarged pixels, which keeps their edges as sharp as the size allows.
        const int flags = (big_w == width_px_ && big_h == height_px_) ? SWS_POINT : SWS_AREA;
        sws_ = sws_getContext(big_w, big_h, AV_PIX_FMT_PAL8, width_px_, height_px_, format_,
                              flags | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        if (format_ == AV_PIX_FMT_YUV420P || format_ == AV_PIX_FMT_YUV444P) {
            // BT.709 at video levels: what the stream says it is.
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(sws_, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
        }
        source_width_px_ = frame.width_px;
        source_height_px_ = frame.height_px;
        enlarged_.assign(static_cast<size_t>(big_w) * big_h, 0);
    }
    // Enlarge the indices: each source row fx times wider, fy times repeated.
    for (int y = 0; y < frame.height_px; ++y) {
        const uint8_t* src = frame.indices.data() + static_cast<size_t>(y) * frame.width_px;
        uint8_t* row = enlarged_.data() + static_cast<size_t>(y) * fy * big_w;
        if (fx == 1) {
            std::memcpy(row, src, frame.width_px);
        } else {
            for (int x = 0; x < frame.width_px; ++x) std::memset(row + x * fx, src[x], fx);
        }
        for (int r = 1; r < fy; ++r) std::memcpy(row + static_cast<size_t>(r) * big_w, row, big_w);
    }
    for (int i = 0; i < 256; ++i) {
        if (i < frame.palette_entries) {
            const uint8_t* rgb = frame.palette_rgb + 3 * i;
            palette_[i] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
        } else {
            palette_[i] = 0xFF000000u;
        }
    }
    const uint8_t* planes[4] = {enlarged_.data(), reinterpret_cast<const uint8_t*>(palette_), nullptr, nullptr};
    const int strides[4] = {big_w, 0, 0, 0};
    return sws_scale(sws_, planes, strides, 0, big_h, out->data, out->linesize) == height_px_;
}

} // namespace video
