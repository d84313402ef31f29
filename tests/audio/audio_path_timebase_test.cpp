// SPDX-License-Identifier: MIT
// With a timebase the audio path counts as queued only the samples whose
// time the wall clock has reached, so a host that runs the emulation ahead
// in bursts sees a steady queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/audio/audio_path.h"

namespace {

constexpr uint32_t kCardHz = 16129;
constexpr uint32_t kDeviceHz = 48000;

int64_t g_wall_ns = 0;
int64_t SimulatedWallNs() { return g_wall_ns; }

TEST(AudioPathTimebase, CountsOnlySamplesWhoseTimeHasCome) {
    audio::AudioPath path(kDeviceHz, kCardHz, {}, SimulatedWallNs);
    std::vector<uint8_t> block(kCardHz / 10, 128); // 100 ms from virtual 1 s
    g_wall_ns = 5'000'000'000;
    path.SetTimebase(g_wall_ns - 1'000'000'000); // wall 5 s is virtual 1 s
    path.Push(block.data(), block.size(), kCardHz, 1'000'000'000);
    EXPECT_NEAR(path.FillMs(), 1000.0 / kCardHz, 1e-9) << "only the first sample is due";
    g_wall_ns += 40'000'000;
    EXPECT_NEAR(path.FillMs(), 40.0, 1000.0 / kCardHz);
    g_wall_ns += 1'000'000'000;
    EXPECT_NEAR(path.FillMs(), 1000.0 * block.size() / kCardHz, 1e-9) << "all due, none beyond";
    // Moving the timebase (the host went on from the present) moves the count.
    path.SetTimebase(g_wall_ns - 1'000'000'000);
    EXPECT_NEAR(path.FillMs(), 1000.0 / kCardHz, 1e-9);
}

struct BurstCase {
    bool timebase;
    double device_speed;
};

class AudioPathBursts : public testing::TestWithParam<BurstCase> {};

// The emulation runs 25 ms ahead, then waits for the wall clock; the device
// takes 1024 frames (21 ms) at a time. With the timebase the fill is the
// sound's delay, which holds at the target through bursts and pulls alike;
// without one the fill swings by both.
TEST_P(AudioPathBursts, DelayHoldsThroughBurstsAndPulls) {
    const BurstCase c = GetParam();
    audio::AudioPath path(kDeviceHz, kCardHz, {}, SimulatedWallNs);
    constexpr double kBurstS = 0.025;
    constexpr size_t kFrames = 1024;
    const double pull_s = kFrames / (kDeviceHz * c.device_speed);
    const double card_period_s = 1.0 / kCardHz;
    uint64_t card_index = 0;
    double next_burst_s = 0, next_pull_s = 0;
    std::vector<uint8_t> block;
    std::vector<float> frames(kFrames);
    if (c.timebase) path.SetTimebase(0);
    for (double wall = 0; wall < 60; wall += 0.0005) {
        g_wall_ns = static_cast<int64_t>(wall * 1e9);
        if (wall >= next_burst_s) {
            // Everything up to the end of the next burst, pushed now.
            next_burst_s += kBurstS;
            block.clear();
            const uint64_t first = card_index;
            while ((card_index + 1) * card_period_s <= next_burst_s) {
                block.push_back(static_cast<uint8_t>(128 + 90 * std::sin(0.2 * static_cast<double>(card_index))));
                ++card_index;
            }
            path.Push(block.data(), block.size(), kCardHz, static_cast<uint64_t>(first * card_period_s * 1e9));
        }
        if (wall >= next_pull_s) {
            path.Pull(frames.data(), frames.size());
            next_pull_s += pull_s;
        }
    }
    const audio::AudioPathStats s = path.Stats();
    EXPECT_EQ(s.underruns, 0u);
    EXPECT_EQ(s.dropped_samples, 0u);
    EXPECT_EQ(s.starts, 1u);
    const double swing = s.max_fill_ms - s.min_fill_ms;
    const double pull_ms = 1000 * pull_s;
    if (c.timebase) {
        // The delay: the due samples and the device's buffer still playing.
        EXPECT_NEAR(s.min_fill_ms, path.target_ms(), 2);
        EXPECT_NEAR(s.max_fill_ms, path.target_ms(), 2);
    } else {
        EXPECT_GT(swing, pull_ms + 1000 * kBurstS / 2) << s.min_fill_ms << " to " << s.max_fill_ms;
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, AudioPathBursts,
                         testing::Values(BurstCase{true, 0.99}, BurstCase{true, 1.05}, BurstCase{false, 1.0}),
                         [](const ::testing::TestParamInfo<BurstCase>& info) {
                             return std::string(info.param.timebase ? "timebase" : "no_timebase") + "_speed_" +
                                    std::to_string(static_cast<int>(info.param.device_speed * 100 + 0.5)) + "_percent";
                         });

} // namespace
