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

} // namespace
} // namespace sdlhost
