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
// pixels. Packed (planes == 1): pixel_bytes apiece in the output's own
// layout. Planar (planes == 3): the three components one after the other,
// a line of each.
void SharpScaler::Across(const uint8_t* indices, const uint8_t palette[256][3], const Layout& layout,
                         uint8_t* out) const {
    const size_t step = layout.planes == 1 ? static_cast<size_t>(layout.pixel_bytes) : 1;
    const size_t next = layout.planes == 1 ? 1 : static_cast<size_t>(width_px_); // to the next component
    for (int x = 0; x < width_px_; ++x, out += step) {
        const Tap tap = columns_[static_cast<size_t>(x)];
        const uint8_t* a = palette[indices[tap.first]];
        if (tap.weight_first == 256) {
            out[0] = a[0];
            out[next] = a[1];
            out[2 * next] = a[2];
        } else {
            const uint8_t* b = palette[indices[tap.first + 1]];
            const unsigned wa = static_cast<unsigned>(tap.weight_first), wb = 256 - wa;
            out[0] = static_cast<uint8_t>((a[0] * wa + b[0] * wb + 128) >> 8);
            out[next] = static_cast<uint8_t>((a[1] * wa + b[1] * wb + 128) >> 8);
            out[2 * next] = static_cast<uint8_t>((a[2] * wa + b[2] * wb + 128) >> 8);
        }
        if (layout.pixel_bytes == 4) out[3] = 0;
    }
}

// Each source row is drawn across once; an output row is a copy of one, or
// the blend of two neighbours, into each plane.
void SharpScaler::Draw(const platform::IndexedFrame& frame, const uint8_t palette[256][3], const Layout& layout) {
    const size_t plane_bytes = static_cast<size_t>(width_px_) * (layout.planes == 1 ? layout.pixel_bytes : 1);
    const size_t line_bytes = plane_bytes * static_cast<size_t>(layout.planes);
    line_a_.resize(line_bytes);
    line_b_.resize(line_bytes);
    int in_a = -1, in_b = -1;
    auto line_of = [&](int y, std::vector<uint8_t>& line, int* held) {
        Across(frame.indices.data() + static_cast<size_t>(y) * frame.width_px, palette, layout, line.data());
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
        const bool blend = tap.weight_first != 256;
        if (blend && in_b != tap.first + 1) line_of(tap.first + 1, line_b_, &in_b);
        const unsigned wa = static_cast<unsigned>(tap.weight_first), wb = 256 - wa;
        for (int c = 0; c < layout.planes; ++c) {
            uint8_t* row = layout.plane[c] + static_cast<ptrdiff_t>(y) * layout.stride[c];
            const uint8_t* a = line_a_.data() + c * plane_bytes;
            const uint8_t* b = line_b_.data() + c * plane_bytes;
            if (!blend) {
                std::memcpy(row, a, plane_bytes);
                continue;
            }
            for (size_t i = 0; i < plane_bytes; ++i) row[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
        }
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
    Layout packed{1, 3, {out->data[0]}, {out->linesize[0]}};
    switch (format_) {
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_BGR0:
        MakePalette(frame, Components::kBgr, palette);
        packed.pixel_bytes = format_ == AV_PIX_FMT_BGR0 ? 4 : 3;
        Draw(frame, palette, packed);
        return true;
    case AV_PIX_FMT_RGB24:
        MakePalette(frame, Components::kRgb, palette);
        Draw(frame, palette, packed);
        return true;
    case AV_PIX_FMT_YUV444P:
        MakePalette(frame, Components::kYuv709, palette);
        Draw(frame, palette,
             Layout{3,
                    1,
                    {out->data[0], out->data[1], out->data[2]},
                    {out->linesize[0], out->linesize[1], out->linesize[2]}});
        return true;
    case AV_PIX_FMT_YUV420P: break;
    default: return false;
    }
    // 4:2:0: the luma straight into its plane, the chroma at full size
    // first, then the mean of each two by two block.
    MakePalette(frame, Components::kYuv709, palette);
    const size_t full = static_cast<size_t>(width_px_) * height_px_;
    chroma_.resize(2 * full);
    Draw(frame, palette,
         Layout{3, 1, {out->data[0], chroma_.data(), chroma_.data() + full}, {out->linesize[0], width_px_, width_px_}});
    for (int c = 0; c < 2; ++c) {
        const uint8_t* plane = chroma_.data() + c * full;
        for (int y = 0; y < height_px_ / 2; ++y) {
            const uint8_t* top = plane + static_cast<size_t>(2 * y) * width_px_;
            const uint8_t* bottom = top + width_px_;
            uint8_t* row = out->data[1 + c] + static_cast<ptrdiff_t>(y) * out->linesize[1 + c];
            for (int x = 0; x < width_px_ / 2; ++x) {
                row[x] =
                    static_cast<uint8_t>((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) >> 2);
            }
        }
    }
    return true;
}

} // namespace video
