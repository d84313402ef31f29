#include "host/video/sharp_scaler.h"

#include <algorithm>

#include <cmath>
#include <cstring>

namespace video {

SharpScaler::SharpScaler(int width_px, int height_px, AVPixelFormat format)
    : width_px_(width_px), height_px_(height_px), format_(format) {}

int SharpScaler::FactorFor(int source_px, int output_px) {
    if (source_px <= 0) return 1;
    const int factor = (output_px + source_px - 1) / source_px;
    return factor < 1 ? 1 : factor;
}

// Output pixel x covers [x, x + 1) * enlarged / output_px of the enlarged
// line, whose source pixel i covers [i, i + 1) * factor: in units of
// 1 / output_px both are whole numbers.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int source_px, int output_px) {
    const int64_t factor = FactorFor(source_px, output_px);
    const int64_t enlarged = factor * source_px;
    std::vector<Tap> taps(static_cast<size_t>(output_px));
    for (int x = 0; x < output_px; ++x) {
        const int64_t start = x * enlarged, end = start + enlarged; // units of 1 / output_px
        const int64_t pixel = factor * output_px;                   // one source pixel in those units
        const int64_t first = start / pixel;
        const int64_t first_end = std::min(end, (first + 1) * pixel);
        const int64_t share = ((first_end - start) * 256 + enlarged / 2) / enlarged;
        const int last = static_cast<int>(std::min<int64_t>(first + 1, source_px - 1));
        taps[static_cast<size_t>(x)] = Tap{static_cast<int>(first), last == first ? 256 : static_cast<int>(share)};
    }
    return taps;
}

// Each palette entry's three components in the order drawn: red, green and
// blue (or reversed), or BT.709's Y, Cb and Cr at video levels. A blend of
// colours is the same blend of their Y, Cb and Cr, so the picture can be
// drawn in YUV directly.
void SharpScaler::MakePalette(const platform::IndexedFrame& frame, Components components, uint8_t palette[256][3]) {
    for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = 0;
    for (int i = 0; i < frame.palette_entries && i < 256; ++i) {
        const uint8_t* rgb = frame.palette_rgb + 3 * i;
        switch (components) {
        case Components::kRgb:
            for (int c = 0; c < 3; ++c) palette[i][c] = rgb[c];
            break;
        case Components::kBgr:
            for (int c = 0; c < 3; ++c) palette[i][c] = rgb[2 - c];
            break;
        case Components::kYuv709: {
            const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
            const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            const double cb = (b - y) / 1.8556, cr = (r - y) / 1.5748;
            palette[i][0] = static_cast<uint8_t>(std::lround(16 + 219 * y));
            palette[i][1] = static_cast<uint8_t>(std::lround(128 + 224 * cb));
            palette[i][2] = static_cast<uint8_t>(std::lround(128 + 224 * cr));
            break;
        }
        }
    }
}

// One source row across: each output pixel the blend of at most two source
// pixels, written in the output's own layout, pixel_bytes apiece.
void SharpScaler::Across(const uint8_t* indices, const uint8_t palette[256][3], int pixel_bytes, uint8_t* out) const {
    for (int x = 0; x < width_px_; ++x, out += pixel_bytes) {
        const Tap tap = columns_[static_cast<size_t>(x)];
        const uint8_t* a = palette[indices[tap.first]];
        if (tap.weight_first == 256) {
            out[0] = a[0];
            out[1] = a[1];
            out[2] = a[2];
        } else {
            const uint8_t* b = palette[indices[tap.first + 1]];
            const unsigned wa = static_cast<unsigned>(tap.weight_first), wb = 256 - wa;
            out[0] = static_cast<uint8_t>((a[0] * wa + b[0] * wb + 128) >> 8);
            out[1] = static_cast<uint8_t>((a[1] * wa + b[1] * wb + 128) >> 8);
            out[2] = static_cast<uint8_t>((a[2] * wa + b[2] * wb + 128) >> 8);
        }
        if (pixel_bytes == 4) out[3] = 0;
    }
}

// Each source row is drawn across once; an output row is a copy of one, or
// the blend of two neighbours.
void SharpScaler::Draw(const platform::IndexedFrame& frame, const uint8_t palette[256][3], uint8_t* out, int stride,
                       int pixel_bytes) {
    const size_t row_bytes = static_cast<size_t>(width_px_) * pixel_bytes;
    line_a_.resize(row_bytes);
    line_b_.resize(row_bytes);
    int in_a = -1, in_b = -1;
    auto line_of = [&](int y, std::vector<uint8_t>& line, int* held) {
        Across(frame.indices.data() + static_cast<size_t>(y) * frame.width_px, palette, pixel_bytes, line.data());
        *held = y;
    };
    for (int y = 0; y < height_px_; ++y) {
        const Tap tap = rows_[static_cast<size_t>(y)];
        if (in_a != tap.first) {
            if (in_b == tap.first) {
                std::swap(line_a_, line_b_);
                std::swap(in_a, in_b);
            } else {
                line_of(tap.first, line_a_, &in_a);
            }
        }
        uint8_t* row = out + static_cast<ptrdiff_t>(y) * stride;
        if (tap.weight_first == 256) {
            std::memcpy(row, line_a_.data(), row_bytes);
            continue;
        }
        if (in_b != tap.first + 1) line_of(tap.first + 1, line_b_, &in_b);
        const unsigned wa = static_cast<unsigned>(tap.weight_first), wb = 256 - wa;
        const uint8_t* a = line_a_.data();
        const uint8_t* b = line_b_.data();
        for (size_t i = 0; i < row_bytes; ++i) row[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
    }
}

bool SharpScaler::Scale(const platform::IndexedFrame& frame, AVFrame* out) {
    if (frame.width_px <= 0 || frame.height_px <= 0 ||
        frame.indices.size() < static_cast<size_t>(frame.width_px) * frame.height_px) {
        return false;
    }
    if (frame.width_px != source_width_px_ || frame.height_px != source_height_px_) {
        columns_ = Taps(frame.width_px, width_px_);
        rows_ = Taps(frame.height_px, height_px_);
        source_width_px_ = frame.width_px;
        source_height_px_ = frame.height_px;
    }
    uint8_t palette[256][3];
    switch (format_) {
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_BGR0:
        MakePalette(frame, Components::kBgr, palette);
        Draw(frame, palette, out->data[0], out->linesize[0], format_ == AV_PIX_FMT_BGR0 ? 4 : 3);
        return true;
    case AV_PIX_FMT_RGB24:
        MakePalette(frame, Components::kRgb, palette);
        Draw(frame, palette, out->data[0], out->linesize[0], 3);
        return true;
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUV444P: break;
    default: return false;
    }
    // Y, Cb and Cr side by side, then into their planes: the chroma of
    // 4:2:0 is the mean of each two by two block.
    MakePalette(frame, Components::kYuv709, palette);
    yuv_.resize(static_cast<size_t>(width_px_) * height_px_ * 3);
    Draw(frame, palette, yuv_.data(), width_px_ * 3, 3);
    for (int y = 0; y < height_px_; ++y) {
        const uint8_t* src = yuv_.data() + static_cast<size_t>(y) * width_px_ * 3;
        uint8_t* luma = out->data[0] + static_cast<ptrdiff_t>(y) * out->linesize[0];
        for (int x = 0; x < width_px_; ++x) luma[x] = src[3 * x];
    }
    if (format_ == AV_PIX_FMT_YUV444P) {
        for (int y = 0; y < height_px_; ++y) {
            const uint8_t* src = yuv_.data() + static_cast<size_t>(y) * width_px_ * 3;
            uint8_t* cb = out->data[1] + static_cast<ptrdiff_t>(y) * out->linesize[1];
            uint8_t* cr = out->data[2] + static_cast<ptrdiff_t>(y) * out->linesize[2];
            for (int x = 0; x < width_px_; ++x) {
                cb[x] = src[3 * x + 1];
                cr[x] = src[3 * x + 2];
            }
        }
        return true;
    }
    for (int y = 0; y < height_px_ / 2; ++y) {
        const uint8_t* top = yuv_.data() + static_cast<size_t>(2 * y) * width_px_ * 3;
        const uint8_t* bottom = top + static_cast<size_t>(width_px_) * 3;
        uint8_t* cb = out->data[1] + static_cast<ptrdiff_t>(y) * out->linesize[1];
        uint8_t* cr = out->data[2] + static_cast<ptrdiff_t>(y) * out->linesize[2];
        for (int x = 0; x < width_px_ / 2; ++x) {
            const int i = 6 * x;
            cb[x] = static_cast<uint8_t>((top[i + 1] + top[i + 4] + bottom[i + 1] + bottom[i + 4] + 2) >> 2);
            cr[x] = static_cast<uint8_t>((top[i + 2] + top[i + 5] + bottom[i + 2] + bottom[i + 5] + 2) >> 2);
        }
    }
    return true;
}

} // namespace video
