// SPDX-License-Identifier: MIT
// The tables the replay and the mixer work from, and the initial state.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/visit.h"
#include "hand_module.h"
#include "music/mixer.h"
#include "music/replay.h"

namespace {

struct StepCase {
    uint16_t rate_hz;
    uint16_t period;
    uint16_t step;
};

class StepTableAt : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTableAt, HoldsTheStepOfThePeriod) {
    // MixRate is a global that other tests set too, and InitPlayer builds the table from it, so
    // each test sets it before the call.
    MixRate = GetParam().rate_hz;
    InitPlayer();
    EXPECT_EQ(StepTable[GetParam().period], GetParam().step);
}

// D is q times 256, and an entry is D over the period with the fraction dropped: 57,600 / 428 =
// 134.6 gives 134. At 8000 Hz D is 115,456, which does not fit 16 bits and leaves 49,920; half of
// it, 57,728, fits again.
INSTANTIATE_TEST_SUITE_P(Periods, StepTableAt,
                         ::testing::Values(
                             // 16000 Hz: q = 225, D = 57,600; period 0 takes D without division.
                             StepCase{16000, 0, 57600}, StepCase{16000, 1, 57600}, StepCase{16000, 2, 28800},
                             StepCase{16000, 113, 509}, StepCase{16000, 428, 134}, StepCase{16000, 856, 67},
                             // Periods above 856 play at their own pitch.
                             StepCase{16000, 857, 67}, StepCase{16000, 1000, 57}, StepCase{16000, 4095, 14},
                             // 8000 Hz: q = 451, q / 256 = 1, so periods 0 and 1 take D mod 65536.
                             StepCase{8000, 0, 49920}, StepCase{8000, 1, 49920}, StepCase{8000, 2, 57728},
                             StepCase{8000, 428, 269}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             // The rate is part of the name because periods such as 428 occur at
                             // both rates, and test names must differ.
                             return std::to_string(info.param.rate_hz) + "_Hz_period_" +
                                    std::to_string(info.param.period);
                         });

// Starts at 1, since period 0 has no quotient; the cases above cover it.
TEST(StepTable, IsTheQuotientForEveryPeriodAt16000) {
    MixRate = 16000;
    InitPlayer();
    for (uint32_t p = 1; p < kStepTableSize; ++p) ASSERT_EQ(StepTable[p], 57600u / p) << "period " << p;
}

// The byte is the table index, 0 to 255, and stands for a signed sample: 0x80 is -128 and 0xFF is
// -1.
struct VolumeCase {
    int volume;
    int byte;
    int value;
};

class VolumeTableAt : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeTableAt, HoldsTheHighByteOfTheProduct) {
    MixRate = 16000;
    InitPlayer();
    EXPECT_EQ(VolumeTable[GetParam().volume][GetParam().byte], GetParam().value);
}

// Taking the high byte rounds down, not toward zero: 64 * -5 = -320 gives -2, and 1 * -1 gives -1,
// while 1 * 127 gives 0.
INSTANTIATE_TEST_SUITE_P(Entries, VolumeTableAt,
                         ::testing::Values(VolumeCase{64, 0x80, -32}, VolumeCase{64, 0x7F, 31},
                                           VolumeCase{64, 0xFF, -1}, VolumeCase{1, 0xFF, -1}, VolumeCase{32, 0x80, -16},
                                           VolumeCase{1, 0x80, -1}, VolumeCase{1, 0x7F, 0}, VolumeCase{64, 0x01, 0},
                                           VolumeCase{64, 0x04, 1}, VolumeCase{64, 0xFC, -1}, VolumeCase{64, 0xFB, -2},
                                           VolumeCase{63, 0x7F, 31}, VolumeCase{33, 0x81, -17}),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) {
                             return "volume_" + std::to_string(info.param.volume) + "_byte_" +
                                    std::to_string(info.param.byte);
                         });

TEST(VolumeTable, RowZeroIsSilent) {
    MixRate = 16000;
    InitPlayer();
    for (int b = 0; b < 256; ++b) ASSERT_EQ(VolumeTable[0][b], 0) << b;
}

// The listed values pin the start of the curve without floating point; the loop then checks all 32
// entries against the sine, which peaks at entry 16 and falls back to 25 at entry 31.
TEST(VibratoTable, IsTheRoundedHalfSine) {
    const uint8_t listed[] = {0, 25, 50, 74, 98, 120};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(VibratoTable[i], listed[i]);
    EXPECT_EQ(VibratoTable[16], 255);
    EXPECT_EQ(VibratoTable[31], 25);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(VibratoTable[i], std::lround(255.0 * std::sin(M_PI * i / 32.0))) << "entry " << i;
}

TEST(PeriodTable, HoldsThreeOctavesThenTheHigherNotes) {
    // Twelve entries make an octave, which halves the period: 856, 428, 214, then 107 at entry 36,
    // where the higher notes begin. A value too few would leave a zero at the end and fail the
    // comparison.
    const uint16_t expected[kPeriodCount] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428,
                                             404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226, 214, 202,
                                             190, 180, 170, 160, 151, 143, 135, 127, 120, 113, 107, 101, 95,
                                             90,  85,  80,  76,  71,  67,  64,  60,  57,  53,  50,  47};
    for (int i = 0; i < kPeriodCount; ++i) EXPECT_EQ(PeriodTable[i], expected[i]) << "entry " << i;
}

// The values set first all differ from the start values, so a field that InitPlayer left alone
// would fail its check. TickCounter must come out equal to Speed.
TEST(InitPlayer, SetsTheStartState) {
    MixRate = 16000;
    SongPosition = 9;
    Speed = 3;
    TickCounter = 1;
    RowCounter = 12;
    BreakRow = 7;
    SongEnded = 1;
    TickBufferRead = 5;
    TickBufferLeft = 9;
    Channels[2].volume = 40;
    Channels[3].effect = 0x0A01;
    InitPlayer();
    EXPECT_EQ(SongPosition, 0);
    EXPECT_EQ(Speed, 6);
    EXPECT_EQ(TickCounter, 6);
    EXPECT_EQ(RowCounter, 64);
    EXPECT_EQ(BreakRow, 0);
    EXPECT_EQ(SamplesPerTick, 320);
    EXPECT_EQ(SongEnded, 0);
    EXPECT_EQ(TickBufferRead, 0);
    EXPECT_EQ(TickBufferLeft, 0);
    for (const Channel& c : Channels) EXPECT_TRUE(musictest::IsZero(c));
}

// Both lengths are a fiftieth of a second: 8000 / 50 = 160 and 16000 / 50 = 320. The second call
// shows that the length is worked out anew each time.
TEST(InitPlayer, TakesTheTickLengthFromTheRate) {
    MixRate = 8000;
    InitPlayer();
    EXPECT_EQ(SamplesPerTick, 160);
    MixRate = 16000;
    InitPlayer();
    EXPECT_EQ(SamplesPerTick, 320);
}

} // namespace
