// SPDX-License-Identifier: MIT
// The one-pass scaler against the two passes it replaces: a sharp integer
// multiple, then a smooth scale to the place.
#include "host/sdl/scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace sdlhost {
namespace {

// Channel 0 is the lowest byte of the pixel, channel 3 the highest.
uint8_t Channel(uint32_t pixel, int c) { return static_cast<uint8_t>(pixel >> (8 * c)); }

// The two passes, written plainly: nearest to the integer multiple that
// covers the place, then bilinear sampling at the output pixels' centres.
std::vector<uint32_t> TwoPass(const std::vector<uint32_t>& src, int w, int h, int ow, int oh) {
    // Rounds the division up, so the enlarged picture is never smaller than the place: 40 lines
    // into 54 give (54 + 39) / 40 = 2, that is 80 lines.
    const int mx = (ow + w - 1) / w, my = (oh + h - 1) / h;
    const int bw = w * mx, bh = h * my;
    auto big = [&](int x, int y) {
        // The neighbour x0 + 1 can be one past the edge: at a whole multiple the last centre falls
        // exactly on bw - 1. Clamping repeats the edge pixel there.
        x = std::clamp(x, 0, bw - 1);
        y = std::clamp(y, 0, bh - 1);
        return src[static_cast<size_t>(y / my) * w + x / mx];
    };
    std::vector<uint32_t> out(static_cast<size_t>(ow) * oh);
    for (int y = 0; y < oh; ++y) {
        const double v = (y + 0.5) * bh / oh - 0.5;
        const int y0 = static_cast<int>(std::floor(v));
        const double ty = y0 < 0 ? 0 : v - y0;
        for (int x = 0; x < ow; ++x) {
            const double u = (x + 0.5) * bw / ow - 0.5;
            const int x0 = static_cast<int>(std::floor(u));
            const double tx = x0 < 0 ? 0 : u - x0;
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                const double top = Channel(big(x0, y0), c) * (1 - tx) + Channel(big(x0 + 1, y0), c) * tx;
                const double bottom = Channel(big(x0, y0 + 1), c) * (1 - tx) + Channel(big(x0 + 1, y0 + 1), c) * tx;
                // The blend stays in doubles until this point and is rounded once per channel.
                pixel |= static_cast<uint32_t>(std::lround(top * (1 - ty) + bottom * ty)) << (8 * c);
            }
            out[static_cast<size_t>(y) * ow + x] = pixel;
        }
    }
    return out;
}

// A source of w x h pixels and the place of ow x oh it is scaled into.
struct SizeCase {
    int w, h, ow, oh;
};

class ScalerSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(ScalerSizes, MatchesTheTwoPassesWithinRounding) {
    const SizeCase c = GetParam();
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint32_t> src(static_cast<size_t>(c.w) * c.h);
    for (auto& p : src) p = random();
    // Written into a wider buffer: the pitch is honoured, nothing beyond the place is touched.
    const int pitch = c.ow + 3;
    std::vector<uint32_t> out(static_cast<size_t>(pitch) * c.oh, 0xDEADBEEF);
    SharpScaler scaler;
    scaler.Scale(src.data(), c.w, c.h, c.w, out.data(), c.ow, c.oh, pitch);
    const auto want = TwoPass(src, c.w, c.h, c.ow, c.oh);
    for (int y = 0; y < c.oh; ++y) {
        for (int x = 0; x < c.ow; ++x) {
            const uint32_t got = out[static_cast<size_t>(y) * pitch + x];
            const uint32_t exp = want[static_cast<size_t>(y) * c.ow + x];
            for (int ch = 0; ch < 4; ++ch) {
                // The reference works in doubles, while the scaler's taps carry whole-number
                // weights below 256, so a difference of up to 3 in 255 is accepted.
                ASSERT_NEAR(Channel(got, ch), Channel(exp, ch), 3) << "at " << x << "," << y << " channel " << ch;
            }
        }
        for (int x = c.ow; x < pitch; ++x) ASSERT_EQ(out[static_cast<size_t>(y) * pitch + x], 0xDEADBEEFu);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ScalerSizes,
                         testing::Values(SizeCase{72, 40, 72, 54},   // text mode's 4:3 at scale 1, shrunk 10x
                                         SizeCase{72, 40, 144, 108}, // at scale 2
                                         SizeCase{64, 48, 72, 54},   // mode 101h at scale 1
                                         SizeCase{64, 48, 128, 96},  // whole multiple
                                         SizeCase{72, 40, 50, 30},   // smaller than the frame
                                         SizeCase{9, 7, 100, 61}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             // Test names may hold only letters, digits and underscores; the first
                             // case becomes 72x40_into_72x54.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_into_" +
                                    std::to_string(info.param.ow) + "x" + std::to_string(info.param.oh);
                         });

TEST(Scaler, WholeMultipleIsPlainNearestNeighbour) {
    std::vector<uint32_t> src = {1, 2, 3, 4, 5, 6}; // 3 x 2
    std::vector<uint32_t> out(9 * 4);
    SharpScaler scaler;
    // 9 / 3 = 3 and 4 / 2 = 2, both whole, so each source pixel becomes a block 3 wide and 2 high
    // with no blending. The small pixel values would show any mixing at once.
    scaler.Scale(src.data(), 3, 2, 3, out.data(), 9, 4, 9);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) EXPECT_EQ(out[y * 9 + x], src[(y / 2) * 3 + x / 3]) << x << "," << y;
    }
}

TEST(Scaler, TapsBlendOnlyWhereBlocksMeet) {
    // 400 lines to 540: a multiple of 2 (800) sampled at 540 places.
    const auto taps = SharpScaler::Taps(400, 540);
    ASSERT_EQ(taps.size(), 540u);
    int blended = 0;
    for (size_t o = 0; o < taps.size(); ++o) {
        const auto& t = taps[o];
        if (t.weight == 0) {
            // Weight 0 means that one source line is enough, and then both taps must name it.
            EXPECT_EQ(t.first, t.second);
        } else {
            ++blended;
            EXPECT_EQ(t.second, t.first + 1);
            EXPECT_LT(t.weight, 256u);
        }
        if (o > 0) {
            // Taps must never step back, or lines would appear out of order.
            EXPECT_GE(t.first, taps[o - 1].first);
        }
    }
    EXPECT_GT(blended, 0);
    EXPECT_LT(blended, 540);
    EXPECT_EQ(taps.back().first, 399);
}

} // namespace
} // namespace sdlhost
