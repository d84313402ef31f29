// SPDX-License-Identifier: MIT
// The window's size and where a frame goes in it.
#include <gtest/gtest.h>

#include "host/sdl/layout.h"

namespace sdlhost {

// Found by the test framework next to Rect.
void PrintTo(const Rect& r, std::ostream* os) { *os << r.x << "," << r.y << " " << r.width_px << "x" << r.height_px; }

namespace {

TEST(Layout, ScaleFitsTheScreen) {
    struct Case {
        Size usable;
        bool aspect;
        int expected;
    };
    for (const Case c : {Case{{1920, 1050}, true, 1}, Case{{1920, 1080}, true, 2}, Case{{2560, 1400}, true, 2},
                         Case{{3840, 2100}, true, 3}, Case{{640, 480}, true, 1}, Case{{1920, 1050}, false, 2},
                         Case{{1440, 959}, false, 1}}) {
        EXPECT_EQ(FitScale(c.usable, c.aspect), c.expected) << c.usable.width_px << "x" << c.usable.height_px;
    }
}

TEST(Layout, FrameRectangles) {
    struct Case {
        Size frame, window;
        bool aspect;
        Rect expected;
    };
    const Case cases[] = {
        // 4:3: both modes fill the base window exactly.
        {{720, 400}, {720, 540}, true, {0, 0, 720, 540}},
        {{640, 480}, {720, 540}, true, {0, 0, 720, 540}},
        {{720, 400}, {1440, 1080}, true, {0, 0, 1440, 1080}},
        // A wide full screen gets bars at the sides.
        {{720, 400}, {1920, 1080}, true, {240, 0, 1440, 1080}},
        // Square pixels: integer scale, centred.
        {{720, 400}, {720, 480}, false, {0, 40, 720, 400}},
        {{640, 480}, {720, 480}, false, {40, 0, 640, 480}},
        {{640, 480}, {1920, 1080}, false, {320, 60, 1280, 960}},
        // A window smaller than the frame shrinks it.
        {{720, 400}, {360, 400}, false, {0, 100, 360, 200}},
        {{720, 400}, {0, 0}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameRect(c.frame, c.window, c.aspect), c.expected);
}

// A full screen without a window manager: the drawing area is the screen's
// size, the window stays 720 x 540, and the frame goes whole into the part
// that shows.
TEST(Layout, FrameStaysWholeInTheWindowThatReallyShows) {
    struct Case {
        Size drawn, real;
        bool origin_at_bottom;
        Rect expected;
    };
    const Case cases[] = {
        // The window is what it is drawn for: as FrameRect.
        {{1024, 768}, {1024, 768}, false, {0, 0, 1024, 768}},
        {{1920, 1080}, {0, 0}, false, {240, 0, 1440, 1080}},
        // The window stayed 720 x 540 under a 1024 x 768 drawing area.
        {{1024, 768}, {720, 540}, false, {0, 0, 720, 540}},
        {{1024, 768}, {720, 540}, true, {0, 228, 720, 540}},
        // A wide screen, a window of another shape: bars within the window.
        {{1920, 1080}, {800, 540}, false, {40, 0, 720, 540}},
        {{1920, 1080}, {800, 540}, true, {40, 540, 720, 540}},
        // A window larger than the drawing area shows all of it.
        {{720, 540}, {1024, 768}, false, {0, 0, 720, 540}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleFrameRect({640, 480}, c.drawn, c.real, true, c.origin_at_bottom), c.expected)
            << c.drawn.width_px << "x" << c.drawn.height_px << " showing " << c.real.width_px << "x"
            << c.real.height_px;
}

} // namespace
} // namespace sdlhost
