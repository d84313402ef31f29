// SPDX-License-Identifier: MIT
// The delay the window's audio path steers to: as asked, but never shorter
// than the device's buffer allows.
#include <gtest/gtest.h>

#include "host/sdl/audio_device.h"

namespace {

struct DelayCase {
    double asked_ms;
    int frames, rate_hz;
    double expected_ms;
};

TEST(AudioDevice, DelayTargetIsNeverShorterThanTheDeviceBufferAllows) {
    const DelayCase cases[] = {
        {40, 1024, 48000, 40},              // the default, room to spare
        {10, 1024, 48000, 1024 / 48.0 + 8}, // the shortest asked for
        {10, 512, 48000, 512 / 48.0 + 8},   // a smaller buffer allows less
        {25, 2048, 44100, 2048 / 44.1 + 8}, // a device that chose a large buffer
        {1000, 8192, 48000, 1000},          // long ones stay as asked
        {30, 0, 48000, 30},                 // nothing known of the device
    };
    for (const DelayCase& c : cases) {
        EXPECT_NEAR(sdlhost::DelayTargetMs(c.asked_ms, c.frames, c.rate_hz), c.expected_ms, 1e-9)
            << c.asked_ms << " ms with " << c.frames << " frames at " << c.rate_hz << " Hz";
    }
}

} // namespace
