// SPDX-License-Identifier: MIT
// The audio path between a card and a device whose clocks disagree,
// simulated on one thread: the card pushes what falls due each millisecond
// of wall time, the device pulls its buffer whenever its own clock says.
#include "host/audio/audio_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kCardHz = 16129;
constexpr uint32_t kDeviceHz = 48000;
constexpr size_t kDeviceFrames = 512;

struct SimRun {
    audio::AudioPathStats stats;
    double queued_ms_at_end = 0;
    std::vector<float> out;
};

// Runs seconds of wall time. device_speed: the device's clock against the
// card's (1.05 = 5 % fast). stall_at_s / stall_s: the emulation stops that
// long (the card's stream goes on afterwards without a gap in virtual time).
// pause_at_s / pause_s: the card itself is silent that long.
SimRun Simulate(double seconds, double device_speed, double stall_at_s = -1, double stall_s = 0, double pause_at_s = -1,
                double pause_s = 0, bool keep_output = false) {
    audio::AudioPath path(kDeviceHz, kCardHz);
    SimRun run;
    const double card_period_s = 1.0 / kCardHz;
    const double device_period_s = kDeviceFrames / (kDeviceHz * device_speed);
    uint64_t card_index = 0; // next sample in virtual card time
    double virtual_s = 0;    // emulation's virtual time
    double next_pull_s = 0;
    std::vector<uint8_t> block;
    std::vector<float> frames(kDeviceFrames);
    const double tick_s = 0.001;
    for (double wall = 0; wall < seconds; wall += tick_s) {
        const bool stalled = stall_at_s >= 0 && wall >= stall_at_s && wall < stall_at_s + stall_s;
        if (!stalled) {
            virtual_s += tick_s;
            block.clear();
            uint64_t first = card_index;
            while ((card_index + 1) * card_period_s <= virtual_s) {
                const double t = card_index * card_period_s;
                const bool paused = pause_at_s >= 0 && t >= pause_at_s && t < pause_at_s + pause_s;
                if (paused) {
                    if (!block.empty()) {
                        path.Push(block.data(), block.size(), kCardHz,
                                  static_cast<uint64_t>(first * card_period_s * 1e9));
                        block.clear();
                    }
                    first = ++card_index;
                    continue;
                }
                block.push_back(static_cast<uint8_t>(128 + 100 * std::sin(2 * 3.14159265 * 440 * t)));
                ++card_index;
            }
            if (!block.empty())
                path.Push(block.data(), block.size(), kCardHz, static_cast<uint64_t>(first * card_period_s * 1e9));
        } else {
            // Virtual time stands still; the stream resumes where it stopped.
        }
        while (next_pull_s <= wall) {
            path.Pull(frames.data(), frames.size());
            if (keep_output) run.out.insert(run.out.end(), frames.begin(), frames.end());
            next_pull_s += device_period_s;
        }
    }
    run.stats = path.Stats();
    run.queued_ms_at_end = path.FillMs();
    return run;
}

class AudioPathClocks : public testing::TestWithParam<double> {};

TEST_P(AudioPathClocks, FollowsTheDeviceWithoutUnderrunsDropsOrRepeats) {
    const double speed = GetParam();
    const SimRun run = Simulate(120, speed);
    EXPECT_EQ(run.stats.underruns, 0u);
    EXPECT_EQ(run.stats.dropped_samples, 0u);
    EXPECT_EQ(run.stats.gap_silence_samples, 0u);
    EXPECT_EQ(run.stats.starts, 1u);
    // Every card sample went through once: played or still queued.
    const double queued = std::round(run.queued_ms_at_end * kCardHz / 1000.0);
    EXPECT_NEAR(static_cast<double>(run.stats.played_samples) + queued, static_cast<double>(run.stats.pushed_samples),
                1.0);
    EXPECT_GE(run.stats.min_fill_ms, 25.0);
    EXPECT_LE(run.stats.max_fill_ms, 50.0);
    // The factor has settled on the clock difference.
    EXPECT_NEAR(run.stats.factor, 1 / speed, 0.01);
}

INSTANTIATE_TEST_SUITE_P(DeviceSpeeds, AudioPathClocks, testing::Values(0.95, 0.99, 1.0, 1.01, 1.05),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "speed_" + std::to_string(static_cast<int>(info.param * 100 + 0.5)) + "_percent";
                         });

TEST(AudioPath, SilenceUntilTheTargetIsQueued) {
    audio::AudioPath path(kDeviceHz, kCardHz);
    std::vector<uint8_t> loud(100, 255);
    path.Push(loud.data(), loud.size(), kCardHz, 0); // 6 ms: below the target
    std::vector<float> out(256, 1.0f);
    path.Pull(out.data(), out.size());
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(path.Stats().starts, 0u);
    EXPECT_EQ(path.Stats().played_samples, 0u);
}

TEST(AudioPath, ShortPauseOfTheCardBecomesSilenceOfItsLength) {
    const SimRun run = Simulate(10, 1.0, -1, 0, 3.0, 0.010);
    EXPECT_EQ(run.stats.underruns, 0u);
    EXPECT_EQ(run.stats.starts, 1u);
    EXPECT_NEAR(static_cast<double>(run.stats.gap_silence_samples), 0.010 * kCardHz, 2.0);
}

TEST(AudioPath, LongPauseStartsAgainWithoutCountingAnUnderrun) {
    const SimRun run = Simulate(10, 1.0, -1, 0, 3.0, 0.5);
    EXPECT_EQ(run.stats.underruns, 0u);
    EXPECT_EQ(run.stats.starts, 2u);
    EXPECT_EQ(run.stats.dropped_samples, 0u);
}

TEST(AudioPath, StalledEmulationCountsAnUnderrun) {
    const SimRun run = Simulate(10, 1.0, 3.0, 0.2);
    EXPECT_EQ(run.stats.underruns, 1u);
    EXPECT_EQ(run.stats.starts, 2u);
}

TEST(AudioPath, OverfullQueueIsCutBackAndCounted) {
    audio::AudioPath path(kDeviceHz, kCardHz);
    std::vector<uint8_t> block(kCardHz / 2, 128); // 500 ms at once
    path.Push(block.data(), block.size(), kCardHz, 0);
    std::vector<float> out(512);
    path.Pull(out.data(), out.size());
    EXPECT_GT(path.Stats().dropped_samples, 0u);
    EXPECT_LE(path.FillMs(), path.target_ms());
}

TEST(AudioPath, FullRingDropsTheNewestAndCountsThem) {
    audio::AudioPath path(kDeviceHz, kCardHz);
    std::vector<uint8_t> block(40000, 128);
    path.Push(block.data(), block.size(), kCardHz, 0);
    EXPECT_EQ(path.Stats().dropped_samples, 40000u - (1u << 15));
    EXPECT_EQ(path.Stats().pushed_samples, 40000u);
}

TEST(AudioPath, PlaysTheToneContinuously) {
    const SimRun run = Simulate(3, 1.03, -1, 0, -1, 0, true);
    // Past the priming, the output is the 440 Hz tone without a click: no
    // step between neighbours larger than the tone's own slope allows.
    const double max_step = 2 * 3.14159265 * 440 / kDeviceHz * (100.0 / 128) * 1.25;
    size_t first = 0;
    while (first < run.out.size() && run.out[first] == 0.0f) ++first;
    ASSERT_LT(first + 48000, run.out.size());
    for (size_t i = first + 100; i + 1 < run.out.size(); ++i) {
        ASSERT_LE(std::abs(run.out[i + 1] - run.out[i]), max_step) << "at frame " << i;
    }
}

TEST(AudioPath, Int16IsTheFloatScaled) {
    audio::AudioPath a(kDeviceHz, kCardHz), b(kDeviceHz, kCardHz);
    std::vector<uint8_t> block(2000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    a.Push(block.data(), block.size(), kCardHz, 0);
    b.Push(block.data(), block.size(), kCardHz, 0);
    std::vector<float> f(600);
    std::vector<int16_t> s(600);
    // The int16 pull goes through the float one in pieces of 256 frames.
    for (size_t i = 0; i < f.size(); i += 256) a.Pull(f.data() + i, std::min<size_t>(256, f.size() - i));
    b.PullInt16(s.data(), s.size());
    for (size_t i = 0; i < f.size(); ++i) {
        ASSERT_NEAR(s[i], std::clamp(f[i] * 32768.0f, -32768.0f, 32767.0f), 1.0);
    }
}

} // namespace
