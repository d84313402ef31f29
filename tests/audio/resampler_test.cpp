// SPDX-License-Identifier: MIT
// The resampler keeps a tone's pitch and level and takes exactly the input
// its ratio says.
#include "host/audio/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ToneCase {
    uint32_t in_hz, out_hz;
    double tone_hz;
    double least_db = 0; // how far below the tone everything else stays (0: unchecked)
};

class ResamplerTone : public testing::TestWithParam<ToneCase> {};

// Goertzel-style correlation of the output with the tone expected at the
// output rate: amplitude near 1, residual (everything else) small.
TEST_P(ResamplerTone, KeepsPitchAndLevel) {
    const ToneCase c = GetParam();
    audio::Resampler r(c.in_hz, c.out_hz);
    const double step = static_cast<double>(c.in_hz) / c.out_hz;
    std::vector<float> out;
    size_t fed = 0;
    while (out.size() < 20000) {
        while (!r.Ready()) {
            r.Feed(static_cast<float>(0.5 * std::sin(2 * kPi * c.tone_hz * fed / c.in_hz)));
            ++fed;
        }
        out.push_back(r.Next(step));
    }
    // Skip the start, then fit a sine of the tone's frequency (any phase).
    double ss = 0, sc = 0, energy = 0;
    const size_t from = 2000;
    for (size_t i = from; i < out.size(); ++i) {
        const double w = 2 * kPi * c.tone_hz * i / c.out_hz;
        ss += out[i] * std::sin(w);
        sc += out[i] * std::cos(w);
        energy += out[i] * out[i];
    }
    const double n = static_cast<double>(out.size() - from);
    const double amplitude = 2 * std::sqrt(ss * ss + sc * sc) / n;
    EXPECT_NEAR(amplitude, 0.5, 0.01);
    const double residual = energy / n - amplitude * amplitude / 2;
    EXPECT_LT(residual, 1e-4) << "distortion or aliasing energy";
    // The tone's power over everything else's (distortion, aliasing, the
    // kernel's phases), from a least-squares fit of the tone and what is
    // left of the output after it: near what the resampler really gives, so
    // that a coarser interpolation fails.
    if (c.least_db > 0) {
        double s2 = 0, c2 = 0, sc2 = 0, ys = 0, yc = 0;
        for (size_t i = from; i < out.size(); ++i) {
            const double w = 2 * kPi * c.tone_hz * i / c.out_hz;
            s2 += std::sin(w) * std::sin(w);
            c2 += std::cos(w) * std::cos(w);
            sc2 += std::sin(w) * std::cos(w);
            ys += out[i] * std::sin(w);
            yc += out[i] * std::cos(w);
        }
        const double det = s2 * c2 - sc2 * sc2;
        const double a = (ys * c2 - yc * sc2) / det, b = (yc * s2 - ys * sc2) / det;
        double tone = 0, rest = 0;
        for (size_t i = from; i < out.size(); ++i) {
            const double w = 2 * kPi * c.tone_hz * i / c.out_hz;
            const double fit = a * std::sin(w) + b * std::cos(w);
            tone += fit * fit;
            rest += (out[i] - fit) * (out[i] - fit);
        }
        const double below_db = 10 * std::log10(tone / rest);
        EXPECT_GT(below_db, c.least_db) << c.tone_hz << " Hz";
    }
    // Input taken: the ratio, up to the kernel's look-ahead.
    EXPECT_NEAR(static_cast<double>(fed), out.size() * step + r.half_width(), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, ResamplerTone,
                         testing::Values(ToneCase{16129, 48000, 440, 100}, ToneCase{16129, 48000, 2000, 99},
                                         ToneCase{16129, 48000, 5000, 84}, ToneCase{16129, 44100, 3000},
                                         ToneCase{16129, 48000, 6500}, ToneCase{16129, 8000, 1000},
                                         ToneCase{16129, 16129, 2000}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             return std::to_string(info.param.in_hz) + "_to_" + std::to_string(info.param.out_hz) +
                                    "_Hz_tone_" + std::to_string(static_cast<int>(info.param.tone_hz)) + "_Hz";
                         });

TEST(Resampler, ConstantStaysConstantAtAnyStep) {
    audio::Resampler r(16129, 48000);
    for (double step : {0.30, 0.3360, 0.3629, 0.41}) {
        for (int i = 0; i < 500; ++i) {
            while (!r.Ready()) r.Feed(0.25f);
            const float v = r.Next(step);
            if (i > 250) {
                ASSERT_NEAR(v, 0.25f, 1e-4) << "step " << step;
            }
        }
    }
}

TEST(Resampler, ClearForgetsTheHistory) {
    audio::Resampler r(16129, 48000);
    for (int i = 0; i < 200; ++i) {
        while (!r.Ready()) r.Feed(1.0f);
        r.Next(0.336);
    }
    r.Clear();
    EXPECT_FALSE(r.Ready());
    while (!r.Ready()) r.Feed(0.0f);
    EXPECT_EQ(r.Next(0.336), 0.0f);
}

} // namespace
