// SPDX-License-Identifier: MIT
// A small module that plays every effect of the replay once, on every
// channel, across two patterns, a pattern break and a position jump: the
// reader's replay and mixer play it exactly as its golden per-tick dump
// says (tests/golden/music_every_effect.txt; `make rebaseline` rewrites it).
#include <gtest/gtest.h>

#include <vector>

#include "harness/golden.h"
#include "music/module_builder.h"
#include "music/replay_ticks.h"

namespace {

std::vector<uint8_t> EveryEffectModule() {
    musictest::ModuleBuilder m;
    m.song_length = 3;
    m.orders[0] = 0;
    m.orders[1] = 1;
    m.orders[2] = 0; // never reached: the jump in pattern 1 ends the song
    std::vector<uint8_t> square(64), saw(400);
    for (size_t i = 0; i < square.size(); ++i) square[i] = i < 32 ? 0x40 : 0xC0;
    for (size_t i = 0; i < saw.size(); ++i) saw[i] = static_cast<uint8_t>(i * 5);
    auto& looped = m.Sample(1, square, 48);
    looped.repeat_start_words = 0;
    looped.repeat_length_words = 32;
    m.Sample(2, saw, 64); // one-shot
    struct Row {
        int pattern, row, channel;
        musictest::Cell cell;
    };
    const Row rows[] = {
        {0, 0, 1, {428, 1, 0x0, 0x37}}, // arpeggio
        {0, 0, 2, {320, 2, 0xC, 0x20}}, // set volume
        {0, 1, 3, {285, 1, 0x1, 0x03}}, // portamento up
        {0, 1, 4, {254, 2, 0x2, 0x04}}, // portamento down
        {0, 2, 1, {339, 0, 0x3, 0x08}}, // tone portamento towards C-2
        {0, 3, 1, {0, 0, 0x5, 0x02}},   // tone portamento and volume slide down
        {0, 2, 2, {0, 0, 0x4, 0x46}},   // vibrato
        {0, 3, 2, {0, 0, 0x6, 0x20}},   // vibrato and volume slide up
        {0, 4, 3, {214, 2, 0x9, 0x01}}, // sample offset 256
        {0, 5, 4, {0, 0, 0xA, 0x03}},   // volume slide down
        {0, 6, 1, {0, 0, 0xF, 0x03}},   // speed 3
        {0, 7, 2, {0, 0, 0xF, 0x96}},   // tempo 150
        {0, 8, 3, {0, 0, 0xD, 0x02}},   // pattern break to row 2 of the next pattern
        {1, 2, 1, {381, 1, 0x0, 0x00}}, {1, 3, 4, {190, 2, 0xC, 0x40}},
        {1, 5, 2, {0, 0, 0xB, 0x03}}, // position jump past the song: it ends
    };
    for (const Row& r : rows) m.At(r.pattern, r.row, r.channel) = r.cell;
    return m.Bytes();
}

TEST(ReplayDump, EveryEffectModulePlaysAsItsGoldenTickDump) {
    const musictest::Replay replay = musictest::PlayTicks(EveryEffectModule(), 16000 * 60);
    ASSERT_TRUE(replay.loaded);
    ASSERT_FALSE(replay.ticks.empty());
    EXPECT_TRUE(replay.ticks.back().ended) << "the position jump past the song ends it";
    harness::ExpectGoldenText("music_every_effect.txt", musictest::TickDump(replay));
}

} // namespace
