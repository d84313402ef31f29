// SPDX-License-Identifier: MIT
// The mixer: one-shot and looped samples, steps, volumes, and the stream of
// ticks handed out in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hand_module.h"

namespace {

using musictest::Cell;
using musictest::HandModule;

// A channel playing bytes from position 0 at volume 64 and the given step.
Channel Playing(const std::vector<uint8_t>& bytes, uint16_t step, uint16_t repeat_start = 0,
                uint16_t repeat_length = 0) {
    Channel c{};
    // The channel only borrows the bytes, so the vector must outlive it. They are read as signed:
    // 0x40 is 64, 0x80 is -128.
    c.sampleData = reinterpret_cast<const int8_t*>(bytes.data());
    c.sampleLength = uint16_t(bytes.size());
    // Both lengths start equal; tests that need them to differ overwrite one afterwards.
    c.loadedLength = uint16_t(bytes.size());
    c.repeatStart = repeat_start;
    c.repeatLength = repeat_length;
    c.volume = 64;
    c.step = step;
    return c;
}

// Bytes 4 x i: at volume 64 byte i contributes exactly i (for i below 32).
std::vector<uint8_t> Ramp(size_t n) {
    std::vector<uint8_t> v(n);
    // The wrap at 32 holds every byte at 124 or less, so none turns negative when read as signed.
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(4 * (i % 32));
    return v;
}

std::vector<uint8_t> Mix(Channel* c, size_t n) {
    // 128 is the silent level. The mixer adds to what the buffer already holds, so the output
    // minus 128 is this channel's share.
    std::vector<uint8_t> out(n, 128);
    MixChannel(c, out.data(), uint16_t(n));
    return out;
}

class Mixer : public ::testing::Test {
protected:
    HandModule m; // builds the tables
};

TEST_F(Mixer, ChannelThatNeverHadASampleAddsNothing) {
    Channel c{};
    c.volume = 64;
    c.step = 256;
    const auto out = Mix(&c, 500);
    EXPECT_EQ(out, std::vector<uint8_t>(500, 128));
    // 3000 samples are more than nine ticks of 320, so the stream gets past the six silent opening
    // ticks and into the rows.
    std::vector<uint8_t> stream(3000);
    FillSamples(stream.data(), 3000);
    EXPECT_EQ(stream, std::vector<uint8_t>(3000, 128));
}

TEST_F(Mixer, StepsReadBytesOnceTwiceOrSkipping) {
    const auto bytes = Ramp(32);
    Channel once = Playing(bytes, 256);
    const auto a = Mix(&once, 8);
    EXPECT_EQ(a, (std::vector<uint8_t>{128, 129, 130, 131, 132, 133, 134, 135}));
    // A step counts 256ths of a byte per output sample. Eight samples at 128 advance 1024, which
    // is 4 whole bytes and no fraction.
    Channel twice = Playing(bytes, 128);
    const auto b = Mix(&twice, 8);
    EXPECT_EQ(b, (std::vector<uint8_t>{128, 128, 129, 129, 130, 130, 131, 131}));
    EXPECT_EQ(twice.position, 4);
    EXPECT_EQ(twice.positionFraction, 0);
    // Six steps of 509 make 3054 = 11 x 256 + 238, the position and fraction expected below. The
    // reads fall at 0, 1, 3, 5, 7 and 9: the fraction's first addition carries nothing, the later
    // ones each carry one.
    Channel skip = Playing(bytes, 509); // 1.99 bytes per sample: 253/256 carries mostly
    const auto c = Mix(&skip, 6);
    EXPECT_EQ(c, (std::vector<uint8_t>{128, 129, 131, 133, 135, 137}));
    EXPECT_EQ(skip.position, 11);
    EXPECT_EQ(skip.positionFraction, 238);
}

TEST_F(Mixer, OneShotEndsInsideTheTickAndStaysSilent) {
    const std::vector<uint8_t> bytes(100, 0x40);
    // A repeat length of 2 must act like 0, as no loop at all.
    for (uint16_t repeat_length : {0, 2}) {
        Channel c = Playing(bytes, 256, 0, repeat_length);
        auto out = Mix(&c, 320);
        // At volume 64 a byte of 0x40 contributes 64 / 4 = 16, hence 144.
        for (int i = 0; i < 320; ++i) ASSERT_EQ(out[i], i < 100 ? 144 : 128) << i;
        EXPECT_EQ(c.position, 100);
        out = Mix(&c, 320);
        EXPECT_EQ(out, std::vector<uint8_t>(320, 128));
        // The end is judged from the position alone; no separate finished state may keep the
        // channel silent.
        c.position = 98; // moved back, it plays again up to its end
        out = Mix(&c, 4);
        EXPECT_EQ(out, (std::vector<uint8_t>{144, 144, 128, 128}));
    }
}

TEST_F(Mixer, LoopedSamplePlaysOnceThenCirclesThroughTheLoop) {
    std::vector<uint8_t> bytes(1000, 0x04);           // contributes 1
    for (int i = 600; i < 1000; ++i) bytes[i] = 0x08; // contributes 2
    bytes[999] = 0x0C;                                // contributes 3: the loop's last byte
    Channel c = Playing(bytes, 256, 600, 400);
    const auto out = Mix(&c, 2000);
    for (int i = 0; i < 2000; ++i) {
        // The first pass runs through all 1000 bytes, then output 1000 reads byte 600 again, and
        // so does output 1400. The odd last byte would expose a loop that turns one byte early or
        // late.
        const int source = i < 1000 ? i : 600 + (i - 1000) % 400;
        const int expected = 128 + (source == 999 ? 3 : source >= 600 ? 2 : 1);
        ASSERT_EQ(out[i], expected) << "output " << i;
    }
    EXPECT_EQ(c.position, 600 + (2000 - 1000) % 400);
}

TEST_F(Mixer, LoopOverTheWholeSample) {
    const auto bytes = Ramp(32);
    Channel c = Playing(bytes, 256, 0, 32);
    const auto out = Mix(&c, 96);
    for (int i = 0; i < 96; ++i) ASSERT_EQ(out[i], 128 + i % 32) << i;
}

TEST_F(Mixer, LoopedSampleIgnoresItsLength) {
    const auto bytes = Ramp(32);
    Channel c = Playing(bytes, 256, 8, 8);
    // With a loop set, the end is repeat start plus repeat length, 8 + 8 = 16. Stopping at 4 would
    // silence the rest.
    c.sampleLength = 4;
    const auto out = Mix(&c, 24);
    for (int i = 0; i < 24; ++i) ASSERT_EQ(out[i], 128 + (i < 16 ? i : 8 + (i - 16) % 8)) << i;
}

TEST_F(Mixer, BytesBeyondTheLoadedDataReadAsZero) {
    const auto bytes = Ramp(32);
    Channel c = Playing(bytes, 256, 0, 64); // a loop that reaches beyond the data
    // Bytes 16 to 31 exist in the vector and are not zero, so silence there shows that
    // loadedLength is the limit. The position still walks the gap: output 64 is byte 0 again.
    c.loadedLength = 16;
    const auto out = Mix(&c, 80);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(out[i], 128 + (i % 64 < 16 ? i % 64 : 0)) << i;
    Channel none = Playing(bytes, 256);
    // Even without data the position advances, and it stops at the sample length of 40.
    none.sampleData = nullptr;
    none.sampleLength = 40;
    EXPECT_EQ(Mix(&none, 50), std::vector<uint8_t>(50, 128));
    EXPECT_EQ(none.position, 40);
}

TEST_F(Mixer, FourChannelsAtFullVolumeSpanTheRange) {
    const std::vector<uint8_t> low(400, 0x80), high(400, 0x7F);
    // The lowest byte gives -128 / 4 = -32, and four channels reach 128 - 128 = 0. The highest
    // gives 127 / 4 rounded down to 31, so 128 + 124 = 252. Neither end wraps around the byte.
    for (auto [bytes, expected] : {std::pair{&low, 0}, std::pair{&high, 252}}) {
        std::vector<uint8_t> out(300, 128);
        for (int k = 0; k < 4; ++k) {
            Channel c = Playing(*bytes, 256);
            MixChannel(&c, out.data(), 300);
        }
        EXPECT_EQ(out, std::vector<uint8_t>(300, uint8_t(expected)));
    }
}

// A module whose every tick sounds different: a note that slides in volume
// and pitch, on a looped ramp.
void SlidingModule(HandModule& m) {
    std::vector<uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = uint8_t(i);
    m.SetSample(1, ramp, 40, 0, 256);
    m.SetCell(0, 0, 1, {428, 1, 0x1, 0x03});
    m.SetCell(0, 0, 2, {300, 1, 0xA, 0x0F});
    // Parameters from 0x20 up change the tick length, smaller ones the ticks per row, so the tick
    // boundaries shift during the stream.
    m.SetCell(0, 1, 3, {0, 0, 0xF, 0x40});
    m.SetCell(0, 2, 4, {200, 1, 0x0, 0x37});
    m.SetCell(0, 3, 1, {0, 0, 0xF, 0x02});
}

TEST(FillSamples, FirstSixTicksAreSilentAndTheFirstNoteSoundsAtTheSeventh) {
    HandModule m;
    m.SetSample(1, std::vector<uint8_t>(4000, 0x40), 64, 0, 4000);
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    std::vector<uint8_t> out(2000);
    FillSamples(out.data(), 2000);
    // 1920 is six ticks of 320 samples.
    for (int i = 0; i < 1920; ++i) ASSERT_EQ(out[i], 128) << i;
    for (int i = 1920; i < 2000; ++i) ASSERT_EQ(out[i], 144) << i;
}

TEST(FillSamples, ARowsChangesAreHeardFromTheNextTick) {
    HandModule m;
    m.SetSample(1, std::vector<uint8_t>(4000, 0x40), 64, 0, 4000);
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    m.SetCell(0, 0, 2, {0, 0, 0xF, 0x01}); // one tick per row
    // The cell has no period or sample, so the note from row 0 plays on and only its volume
    // changes: 64 x 32 / 256 = 8, hence 136.
    m.SetCell(0, 1, 1, {0, 0, 0xC, 0x20}); // half volume
    m.SetCell(0, 1, 2, {0, 0, 0xF, 0x20}); // 1333 samples per tick
    m.SetCell(0, 2, 1, {0, 0, 0xC, 0x00}); // silence
    std::vector<uint8_t> out(1920 + 320 + 1333 + 10);
    FillSamples(out.data(), uint16_t(out.size()));
    for (size_t i = 0; i < 1920; ++i) ASSERT_EQ(out[i], 128) << i;
    for (size_t i = 1920; i < 2240; ++i) ASSERT_EQ(out[i], 144) << i;
    for (size_t i = 2240; i < 2240 + 1333; ++i) ASSERT_EQ(out[i], 136) << i;
    for (size_t i = 2240 + 1333; i < out.size(); ++i) ASSERT_EQ(out[i], 128) << i;
    EXPECT_EQ(SamplesPerTick, 1333);
}

TEST(FillSamples, PiecesOf1024CrossTickBoundariesSeamlessly) {
    std::vector<uint8_t> whole(20 * 1024);
    {
        // The player's state is global, so this module's scope ends before the second one starts
        // the same song from the beginning.
        HandModule m;
        SlidingModule(m);
        for (size_t at = 0; at < whole.size(); at += 4096) FillSamples(whole.data() + at, 4096);
    }
    HandModule m;
    SlidingModule(m);
    std::vector<uint8_t> piece(1024);
    FillSamples(piece.data(), 1024);
    // 1024 = 3 x 320 + 64: four ticks mixed, 256 bytes of the fourth wait.
    EXPECT_EQ(TickBufferRead, 64);
    EXPECT_EQ(TickBufferLeft, 256);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), whole.begin()));
    for (size_t at = 1024; at < whole.size(); at += 1024) {
        FillSamples(piece.data(), 1024);
        ASSERT_TRUE(std::equal(piece.begin(), piece.end(), whole.begin() + at)) << "piece at " << at;
    }
    // The stream is not trivially silent.
    EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](uint8_t b) { return b != 128; }), 10000);
}

TEST(FillSamples, AnyPieceSizesMakeTheSameStream) {
    std::vector<uint8_t> whole(12000);
    {
        HandModule m;
        SlidingModule(m);
        FillSamples(whole.data(), uint16_t(whole.size()));
    }
    HandModule m;
    SlidingModule(m);
    std::vector<uint8_t> joined;
    // The sizes lie inside a tick, just around its 320 samples, and across several ticks.
    const uint16_t sizes[] = {1, 7, 319, 320, 321, 1024, 640, 1333, 2};
    for (size_t k = 0; joined.size() < whole.size(); ++k) {
        std::vector<uint8_t> piece(sizes[k % 9]);
        FillSamples(piece.data(), uint16_t(piece.size()));
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    // The last piece overshoots: three rounds of 3967 bytes plus 1, 7 and 319 make 12228, so 228
    // are cut off.
    joined.resize(whole.size());
    EXPECT_EQ(joined, whole);
}

TEST(FillSamples, CountZeroWritesNothingAndMixesNothing) {
    HandModule m;
    uint8_t byte = 7;
    FillSamples(&byte, 0);
    EXPECT_EQ(byte, 7);
    // Nothing was mixed ahead, and the counter still has its starting value, so no tick has run.
    EXPECT_EQ(TickBufferLeft, 0);
    EXPECT_EQ(TickCounter, 6);
}

} // namespace
