/*
 * Stateless integer arithmetic on pixel sizes. FitScale measures the usable screen against
 * BaseSize, while VisibleFrameRect cuts the drawing area down to the part that shows and leaves
 * the placing to FrameRect. Divisions round down, so a placed frame does not outgrow its area.
 */
#include "host/sdl/layout.h"

#include <algorithm>

namespace sdlhost {

Size BaseSize(bool aspect) { return aspect ? Size{720, 540} : Size{720, 480}; }

int FitScale(Size usable, bool aspect) {
    const Size base = BaseSize(aspect);
    // The tighter direction decides: 1920 x 1040 with aspect gives min(2, 1) = 1. An area smaller
    // than the base gives 0, hence the floor of 1 below.
    const int scale = std::min(usable.width_px / base.width_px, usable.height_px / base.height_px);
    return std::max(scale, 1);
}

Rect FrameRect(Size frame_size, Size window_size, bool aspect) {
    if (frame_size.width_px <= 0 || frame_size.height_px <= 0 || window_size.width_px <= 0 ||
        window_size.height_px <= 0) {
        return {};
    }
    int width, height;
    if (aspect) {
        // The monitor's picture is 4:3 whatever the mode's pixel count.
        width = std::min(window_size.width_px, window_size.height_px * 4 / 3);
        // A 1000 x 600 window gives width min(1000, 800) = 800 and height 600, placed at x 100, y
        // 0.
        height = width * 3 / 4;
    } else {
        const int scale =
            std::min(window_size.width_px / frame_size.width_px, window_size.height_px / frame_size.height_px);
        if (scale >= 1) {
            width = frame_size.width_px * scale;
            height = frame_size.height_px * scale;
        } else {
            // Smaller than the frame: shrink, keeping square pixels.
            const long long by_width =
                static_cast<long long>(frame_size.height_px) * window_size.width_px / frame_size.width_px;
            // A 720 x 400 frame in a 700 x 300 window would be 388 high at full width, so the
            // height limits it instead: 540 x 300.
            if (by_width <= window_size.height_px) {
                width = window_size.width_px;
                height = static_cast<int>(by_width);
            } else {
                height = window_size.height_px;
                width = static_cast<int>(static_cast<long long>(frame_size.width_px) * window_size.height_px /
                                         frame_size.height_px);
            }
        }
    }
    return {(window_size.width_px - width) / 2, (window_size.height_px - height) / 2, width, height};
}

Rect VisibleFrameRect(Size frame_size, Size drawn_size, Size real_size, bool aspect, bool origin_at_bottom) {
    if (real_size.width_px <= 0 || real_size.height_px <= 0) return FrameRect(frame_size, drawn_size, aspect);
    const Size shown{std::min(drawn_size.width_px, real_size.width_px),
                     std::min(drawn_size.height_px, real_size.height_px)};
    Rect place = FrameRect(frame_size, shown, aspect);
    if (origin_at_bottom) place.y += drawn_size.height_px - shown.height_px;
    return place;
}

} // namespace sdlhost
