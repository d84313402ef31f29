// SPDX-License-Identifier: MIT
// Where the emulated display goes in the window: the window's size for an
// integer scale, and the rectangle a frame fills in a window of any size.
#pragma once

namespace sdlhost {

struct Size {
    int width_px = 0;
    int height_px = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0, y = 0, width_px = 0, height_px = 0;
    bool operator==(const Rect&) const = default;
};

// The window at scale 1. With aspect correction both modes fill a 4:3
// picture 720 pixels wide (text mode's 400 lines stretched to 540); with
// square pixels the window holds either mode unstretched (720 x 480).
Size BaseSize(bool aspect);

// The largest integer scale at which BaseSize(aspect) fits into the usable
// area of the screen; at least 1.
int FitScale(Size usable, bool aspect);

// The rectangle a frame of frame_size fills in a window of window_size:
// with aspect correction the largest centred 4:3 rectangle; with square
// pixels the frame at the largest integer scale that fits (or shrunk to fit
// when even scale 1 does not), centred.
Rect FrameRect(Size frame_size, Size window_size, bool aspect);

// Where the frame goes in a drawing area of drawn_size of which only the
// window's real size (real_size; {0, 0} when not known) shows: a full screen
// that no window manager carried out leaves the window as it was while the
// drawing area takes the screen's size. The frame is then placed in the part
// that shows, whole: at the top left of the area, or its bottom left where
// the drawing's origin is at the bottom (OpenGL).
Rect VisibleFrameRect(Size frame_size, Size drawn_size, Size real_size, bool aspect, bool origin_at_bottom);

} // namespace sdlhost
