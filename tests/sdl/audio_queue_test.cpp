// The audio queue's bounds: within them blocks pass unchanged; above, one
// sample in 32 is left out; below, one in 32 is played twice.
#include <gtest/gtest.h>

#include <numeric>

#include "host/sdl/audio_queue.h"

namespace sdlhost {
namespace {

TEST(AudioQueue, BoundsAtTheCardsRate) {
    AudioQueue queue(16129);
    EXPECT_EQ(queue.low_samples(), 483u);     // 30 ms
    EXPECT_EQ(queue.start_samples(), 806u);   // 50 ms
    EXPECT_EQ(queue.high_samples(), 1290u);   // 80 ms
}

TEST(AudioQueue, AdjustsOnlyOutsideTheBounds) {
    AudioQueue queue(16129);
    std::vector<uint8_t> block(64);
    std::iota(block.begin(), block.end(), 0);
    struct Case {
        size_t queued;
        size_t expected_size;
    };
    for (const Case c : {Case{483, 64}, Case{900, 64}, Case{1290, 64}, Case{1291, 62}, Case{482, 66}, Case{0, 66}}) {
        std::vector<uint8_t> got = block;
        queue.Adjust(c.queued, &got);
        EXPECT_EQ(got.size(), c.expected_size) << c.queued;
    }
    std::vector<uint8_t> shorter = block;
    queue.Adjust(5000, &shorter);
    EXPECT_EQ(shorter[30], 30);
    EXPECT_EQ(shorter[31], 32);  // sample 31 left out
    std::vector<uint8_t> longer = block;
    queue.Adjust(10, &longer);
    EXPECT_EQ(longer[31], 31);
    EXPECT_EQ(longer[32], 31);  // sample 31 twice
    EXPECT_EQ(longer[33], 32);
    std::vector<uint8_t> empty;
    queue.Adjust(0, &empty);
    EXPECT_TRUE(empty.empty());
}

} // namespace
} // namespace sdlhost
