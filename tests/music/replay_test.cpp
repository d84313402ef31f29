// SPDX-License-Identifier: MIT
// The replay routine on a module set up by hand: rows, effects, song end.
#include <gtest/gtest.h>

#include <cctype>

#include "hand_module.h"

namespace {

using musictest::Cell;
using musictest::HandModule;

// Cells are set by channel numbers that start at 1, while the replay's array starts at 0, so
// channel 1 of a cell is this entry.
Channel& C1() { return Channels[0]; }

// The replay works on global state, which the module object sets up for each test. The two samples
// differ in length, data and volume, so a test can tell which one a channel has taken.
class Replay : public ::testing::Test {
protected:
    HandModule m;
    void SetUp() override {
        m.SetSample(1, std::vector<uint8_t>(20000, 0x10), 50);
        m.SetSample(2, std::vector<uint8_t>(3000, 0x20), 20);
    }
};

TEST_F(Replay, FirstFiveTicksChangeNothingAndTheSixthReadsRowZero) {
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    // The null pointer also shows that the five ticks before the first row leave it alone.
    RowPointer = nullptr; // InitPlayer leaves it alone
    for (int i = 0; i < 5; ++i) PlayerTick();
    for (const Channel& c : Channels) EXPECT_TRUE(musictest::IsZero(c));
    EXPECT_EQ(RowCounter, 64);
    EXPECT_EQ(SongPosition, 0);
    EXPECT_EQ(RowPointer, nullptr);
    PlayerTick();
    EXPECT_EQ(C1().period, 428);
    EXPECT_EQ(C1().step, 134);
    EXPECT_EQ(C1().volume, 50);
    // The row counter and the song position are already one ahead after a row is read: row 0 of
    // position 0 leaves 1 and 1. The row pointer too stands on the next row, 4 channels x 4 bytes
    // further.
    EXPECT_EQ(RowCounter, 1);
    EXPECT_EQ(SongPosition, 1);
    EXPECT_EQ(TickCounter, 6);
    EXPECT_EQ(RowPointer, PatternData + 16);
}

// A note of a sample with its stored volume, with or without a set-volume
// command (Cxx) on the same row: the volume the channel plays at.
struct VolumeCase {
    const char* what;
    uint8_t stored_volume;
    uint8_t command;   // 0: none, 0xC: set volume
    uint8_t parameter; // of the command
    uint8_t volume;    // the channel's after the row
};

// Named by what it shows, in the test's name and in messages.
void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.what; }

class NoteVolume : public ::testing::TestWithParam<VolumeCase> {};

// The sample's own volume is loaded first and the command is applied after it, and neither may
// leave the channel above 64. 0x41 is 65 and 0x7F is 127, so both are cut.
TEST_P(NoteVolume, IsTheSamplesOrTheCommandsLimitedTo64) {
    const VolumeCase& c = GetParam();
    HandModule m;
    m.SetSample(1, std::vector<uint8_t>(20000, 0x10), c.stored_volume);
    m.SetCell(0, 0, 1, {428, 1, c.command, c.parameter});
    m.NextRow();
    EXPECT_EQ(C1().volume, c.volume) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteVolume,
                         ::testing::Values(VolumeCase{"set volume comes after the sample's own", 50, 0xC, 0x20, 32},
                                           VolumeCase{"set volume is limited to 64", 50, 0xC, 0x41, 64},
                                           VolumeCase{"a stored volume above 64 plays at 64", 0x7F, 0, 0, 64},
                                           VolumeCase{"the stored volume without a command", 50, 0, 0, 50}),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) {
                             std::string name = info.param.what;
                             // Test names may hold only letters, digits and underscores, so spaces
                             // and apostrophes are replaced. The cast keeps a negative char out of
                             // isalnum, where it would be undefined.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The offset counts in units of 256 bytes: 0x10 gives 4096. Parameter 0 uses the remembered one,
// and the command moves the position even on a row without a note. The fraction is not touched.
TEST_F(Replay, SampleOffsetComesAfterTheNoteAndIsRemembered) {
    m.SetCell(0, 0, 1, {428, 1, 0x9, 0x10});
    m.SetCell(0, 1, 1, {0, 0, 0x9, 0x00});
    m.SetCell(0, 2, 1, {428, 0, 0x9, 0x00});
    m.NextRow();
    EXPECT_EQ(C1().position, 4096);
    // The 7 is a marker: it would still be there after the row if the command had not set the
    // position again.
    C1().position = 7;
    C1().positionFraction = 99;
    m.NextRow();
    EXPECT_EQ(C1().position, 4096);
    EXPECT_EQ(C1().positionFraction, 99);
    C1().position = 7;
    m.NextRow();
    EXPECT_EQ(C1().position, 4096);
    EXPECT_EQ(C1().offsetParam, 0x10);
}

TEST_F(Replay, NoteRestartsAtZeroKeepingTheFraction) {
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    m.SetCell(0, 1, 1, {214, 0, 0, 0});
    m.NextRow();
    C1().position = 300;
    C1().positionFraction = 77;
    m.NextRow();
    EXPECT_EQ(C1().position, 0);
    EXPECT_EQ(C1().positionFraction, 77);
    // Half the period gives about twice the step: 134 at 428 and 269 at 214.
    EXPECT_EQ(C1().step, 269);
}

// Only the sample's data, length and volume are exchanged. The position stays, so the new sample
// is heard from the middle, at byte 1234 of its 3000.
TEST_F(Replay, SampleNumberWithoutNoteGoesOnAtThePositionInTheNewData) {
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    m.SetCell(0, 1, 1, {0, 2, 0, 0});
    m.NextRow();
    C1().position = 1234;
    m.NextRow();
    EXPECT_EQ(C1().position, 1234);
    EXPECT_EQ(C1().sampleData, SampleTable[2].sampleData);
    EXPECT_EQ(C1().sampleLength, 3000);
    EXPECT_EQ(C1().volume, 20);
    EXPECT_EQ(C1().period, 428);
}

TEST_F(Replay, SampleNumberAbove31MeansNoSample) {
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    // 0x21 is 33. Cut to five bits it would be sample 1, whose volume of 50 would then replace the
    // 10 set below; the volume that stays is what tells the two apart.
    m.SetCell(0, 1, 1, {214, 0x21, 0, 0});
    m.NextRow();
    C1().volume = 10;
    m.NextRow();
    EXPECT_EQ(C1().sampleData, SampleTable[1].sampleData);
    EXPECT_EQ(C1().volume, 10);
    EXPECT_EQ(C1().period, 214);
}

// The row takes the sample and its volume at once, but the note becomes a target and leaves
// period, step and position alone. The slide itself happens on the ticks between rows: five at
// speed 8 go from 428 to 388, two more to 372.
TEST_F(Replay, ToneportamentoNoteOnlySetsTheTarget) {
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    m.SetCell(0, 1, 1, {214, 2, 0x3, 0x08});
    m.SetCell(0, 2, 1, {0, 0, 0x3, 0x00});
    m.NextRow();
    C1().position = 50;
    C1().volume = 5;
    m.NextRow();
    EXPECT_EQ(C1().period, 428);
    EXPECT_EQ(C1().step, 134);
    EXPECT_EQ(C1().position, 50);
    EXPECT_EQ(C1().portaTarget, 214);
    EXPECT_EQ(C1().sampleData, SampleTable[2].sampleData);
    EXPECT_EQ(C1().volume, 20);
    EXPECT_EQ(C1().effect, 0x308);
    m.EffectTicks(5);
    EXPECT_EQ(C1().period, 428 - 5 * 8);
    EXPECT_EQ(C1().step, StepTable[428 - 5 * 8]);
    m.NextRow(); // 3 00 goes on at the remembered speed toward the same target
    EXPECT_EQ(C1().effect, 0x308);
    m.EffectTicks(2);
    EXPECT_EQ(C1().period, 428 - 7 * 8);
    EXPECT_EQ(C1().portaTarget, 214);
}

// The slide also goes upward: 200, 205, 210, and then 215 would pass the target, so it lands on
// 214.
TEST_F(Replay, ToneportamentoStopsAtTheTarget) {
    m.SetCell(0, 0, 1, {200, 1, 0, 0});
    m.SetCell(0, 1, 1, {214, 0, 0x3, 0x05});
    m.NextRow();
    m.NextRow();
    m.EffectTicks(2);
    EXPECT_EQ(C1().period, 210);
    m.EffectTicks(1);
    EXPECT_EQ(C1().period, 214);
    // A step of 1 is not the one for period 214, so a recalculation at the target would show.
    C1().step = 1;
    m.EffectTicks(1); // at the target nothing happens, step included
    EXPECT_EQ(C1().period, 214);
    EXPECT_EQ(C1().step, 1);
}

TEST_F(Replay, ToneportamentoPastZeroLandsOnTheTarget) {
    C1().period = 5;
    C1().portaTarget = 3;
    C1().effect = 0x30A;
    Speed = 6;
    // A row is read on the tick that finds the counter at 1, so a 6 here makes the next tick an
    // effect tick.
    TickCounter = 6;
    // 5 - 10 is below zero. A subtraction that wrapped would look like a period far above the
    // target, and the slide would not stop at 3.
    PlayerTick();
    EXPECT_EQ(C1().period, 3);
    EXPECT_EQ(C1().step, StepTable[3]);
}

// Command 5, unlike 3, does not turn the note into a target: it starts at once at position 0. The
// tick after it leaves the period alone and only the volume slides, 50 - 1 = 49.
TEST_F(Replay, NoteWithCommandFiveStartsLikeAPlainNote) {
    m.SetCell(0, 0, 1, {428, 1, 0, 0});
    m.SetCell(0, 1, 1, {214, 0, 0x5, 0x01});
    m.NextRow();
    C1().portaSpeed = 8;
    m.NextRow();
    EXPECT_EQ(C1().period, 214);
    EXPECT_EQ(C1().position, 0);
    m.EffectTicks(1);
    EXPECT_EQ(C1().period, 214);
    EXPECT_EQ(C1().volume, 49);
}

// A nibble of 0 keeps the old one and the other is replaced: 3A, then 50 gives 5A, then 07 gives
// 57. The effect word gets the completed parameter, so the ticks that follow need not look up the
// memory.
TEST_F(Replay, VibratoParametersAreRememberedByNibble) {
    m.SetCell(0, 0, 1, {428, 1, 0x4, 0x3A});
    m.SetCell(0, 1, 1, {0, 0, 0x4, 0x00});
    m.SetCell(0, 2, 1, {0, 0, 0x4, 0x50});
    m.SetCell(0, 3, 1, {0, 0, 0x4, 0x07});
    m.NextRow();
    EXPECT_EQ(C1().vibratoParam, 0x3A);
    m.NextRow();
    EXPECT_EQ(C1().vibratoParam, 0x3A);
    EXPECT_EQ(C1().effect, 0x43A);
    m.NextRow();
    EXPECT_EQ(C1().vibratoParam, 0x5A);
    EXPECT_EQ(C1().effect, 0x45A);
    m.NextRow();
    EXPECT_EQ(C1().vibratoParam, 0x57);
}

TEST_F(Replay, VibratoPhaseRestartsOnlyWithANoteAndCommandFour) {
    m.SetCell(0, 0, 1, {428, 1, 0x4, 0x48});
    m.SetCell(0, 1, 1, {0, 0, 0x4, 0x00});   // no note: phase goes on
    m.SetCell(0, 2, 1, {428, 0, 0x6, 0x00}); // note with 6: phase goes on
    m.SetCell(0, 3, 1, {428, 0, 0x4, 0x00}); // note with 4: phase 0
    m.NextRow();
    EXPECT_EQ(C1().vibratoPosition, 0);
    m.EffectTicks(1);
    // Phase 16: entry 4 = 98, depth 8: d = 98 * 8 >> 7 = 6, above the note.
    EXPECT_EQ(C1().vibratoPosition, 16);
    EXPECT_EQ(C1().step, StepTable[434]);
    // Vibrato bends the step only. The period stays at the note, so the swing has a fixed centre
    // and does not add up.
    EXPECT_EQ(C1().period, 428);
    m.EffectTicks(4);
    EXPECT_EQ(C1().vibratoPosition, 80);
    m.NextRow();
    // The row tick does not move the phase; each effect tick adds speed 4 x 4 = 16, under command
    // 6 too.
    EXPECT_EQ(C1().vibratoPosition, 80);
    m.EffectTicks(5);
    EXPECT_EQ(C1().vibratoPosition, 160);
    m.NextRow();
    EXPECT_EQ(C1().vibratoPosition, 160);
    m.EffectTicks(1);
    EXPECT_EQ(C1().vibratoPosition, 176);
    m.NextRow();
    EXPECT_EQ(C1().vibratoPosition, 0);
}

TEST_F(Replay, VibratoInTheSecondHalfGoesBelowAndIsLimited) {
    C1().period = 500;
    C1().vibratoPosition = 184;
    C1().effect = 0x41F; // speed 1, depth 15: phase 188, entry 15 = 254, d = 29
    // The counter goes down by one a tick, so a start at 6 leaves room for all three ticks below
    // without a row being read.
    TickCounter = 6;
    PlayerTick();
    EXPECT_EQ(C1().step, StepTable[500 - 29]);
    C1().period = 5;
    C1().vibratoPosition = 184;
    PlayerTick(); // 5 - 29 is negative: limited to 113
    EXPECT_EQ(C1().step, StepTable[113]);
    C1().period = 850;
    C1().vibratoPosition = 60; // phase 64, entry 16 = 255, d = 29: 879 is limited to 856
    PlayerTick();
    EXPECT_EQ(C1().step, StepTable[856]);
    EXPECT_EQ(C1().period, 850);
}

// Periods are held between 113 and 856 after a slide: 120 - 10 becomes 113, 850 + 10 becomes 856.
// A period that starts outside is pulled in, as 2000 is by a slide of 1. Parameter 0 has no memory
// and moves nothing.
TEST_F(Replay, PortamentoLimits) {
    struct Case {
        uint16_t from;
        uint16_t effect;
        uint16_t to;
    } cases[] = {{120, 0x10A, 113}, {130, 0x10A, 120},  {850, 0x20A, 856}, {400, 0x20A, 410},
                 {5, 0x1FF, 113},   {2000, 0x201, 856}, {300, 0x100, 300}};
    for (const Case& c : cases) {
        C1().period = c.from;
        C1().effect = c.effect;
        // With the step cleared, the check below shows that it is set again on every such tick,
        // even by 1 00, which leaves the period at 300.
        C1().step = 0;
        TickCounter = 6;
        PlayerTick();
        EXPECT_EQ(C1().period, c.to) << c.from << " " << std::hex << c.effect;
        EXPECT_EQ(C1().step, StepTable[c.to]);
    }
}

// Both nibbles act, down first and then up, each with its limit: 3 with 0x55 falls to 0 and rises
// to 5. The other order would give 3 + 5 - 5 = 3.
TEST_F(Replay, VolumeSlides) {
    struct Case {
        uint8_t from;
        uint8_t parameter;
        uint8_t to;
    } cases[] = {{10, 0x0F, 0}, {60, 0xF0, 64}, {3, 0x55, 5}, {64, 0x01, 63}, {0, 0x10, 1}, {40, 0x00, 40}};
    for (const Case& c : cases) {
        C1().volume = c.from;
        C1().effect = uint16_t(0xA00 | c.parameter);
        TickCounter = 6;
        PlayerTick();
        EXPECT_EQ(C1().volume, c.to) << int(c.from) << " " << std::hex << int(c.parameter);
    }
}

// Parameters from 1 to 0x1F set the speed, 0 changes nothing, and from 0x20 on they set the tempo.
// The ticks per second are rounded down before the division: 32 x 2 / 5 = 12, and 16000 / 12 =
// 1333; 64 gives 25 and 640.
TEST_F(Replay, SetSpeedAndTempo) {
    struct Case {
        uint8_t parameter;
        uint8_t speed;
        uint16_t samples_per_tick;
    } cases[] = {{0x00, 6, 320}, {0x1F, 31, 320}, {0x01, 1, 320}, {0x20, 6, 1333}, {0x7D, 6, 320},
                 {0x40, 6, 640}, {0x64, 6, 400},  {0x96, 6, 266}, {0xFF, 6, 156}};
    for (const Case& c : cases) {
        // Speed and tempo are global and outlast a row, so each case starts from a new module at
        // speed 6 and 320 samples a tick.
        HandModule fresh;
        fresh.SetCell(0, 0, 2, {0, 0, 0xF, c.parameter});
        fresh.NextRow();
        EXPECT_EQ(Speed, c.speed) << std::hex << int(c.parameter);
        EXPECT_EQ(TickCounter, c.speed);
        EXPECT_EQ(SamplesPerTick, c.samples_per_tick) << std::hex << int(c.parameter);
    }
}

// Channels are read in ascending order, so the later command overwrites the earlier one.
TEST_F(Replay, TwoSpeedCommandsInARowLeaveTheHigherChannel) {
    m.SetCell(0, 0, 2, {0, 0, 0xF, 0x03});
    m.SetCell(0, 0, 3, {0, 0, 0xF, 0x05});
    m.NextRow();
    EXPECT_EQ(Speed, 5);
}

class PatternBreak : public ::testing::TestWithParam<std::pair<uint8_t, uint8_t>> {};

// The parameter is read as tens and ones, the high nibble times 10 plus the low one, even when the
// low one is above 9: 0x1A is 10 + 10 = 20.
TEST_P(PatternBreak, StartsTheNextPatternAtTheDecimalRow) {
    HandModule m;
    SongLength = 2;
    OrderTable[1] = 3;
    m.SetCell(0, 0, 1, {0, 0, 0xD, GetParam().first});
    m.NextRow();
    // The break does not move the pointer itself. It sets the counter to 64, the value of a
    // finished pattern, and the next row tick then goes to the next position.
    EXPECT_EQ(RowCounter, 64);
    m.NextRow();
    EXPECT_EQ(SongPosition, 2);
    EXPECT_EQ(RowCounter, GetParam().second + 1);
    EXPECT_EQ(RowPointer, PatternData + 3 * 1024 + GetParam().second * 16 + 16);
    // The break row is used up by the change of pattern; if it stayed, the following pattern would
    // start there too.
    EXPECT_EQ(BreakRow, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, PatternBreak,
                         ::testing::Values(std::pair<uint8_t, uint8_t>{0x10, 10}, std::pair<uint8_t, uint8_t>{0x1A, 20},
                                           std::pair<uint8_t, uint8_t>{0x63, 63}, std::pair<uint8_t, uint8_t>{0x00, 0},
                                           // Rows beyond 63 start the pattern at row 0.
                                           std::pair<uint8_t, uint8_t>{0x64, 0}, std::pair<uint8_t, uint8_t>{0xFF, 0}),
                         [](const ::testing::TestParamInfo<std::pair<uint8_t, uint8_t>>& info) {
                             static const char kHex[] = "0123456789ABCDEF";
                             return std::string("parameter_") + kHex[info.param.first >> 4] +
                                    kHex[info.param.first & 15] + "h";
                         });

// The jump sets the position and the break the row, and neither may undo the other, whichever
// channel is read first. Position 5 holds pattern 2, and 0x20 is row 20.
TEST(PositionJump, WithPatternBreakInEitherChannelOrder) {
    for (int order = 0; order < 2; ++order) {
        HandModule m;
        SongLength = 8;
        OrderTable[5] = 2;
        m.SetCell(0, 0, order == 0 ? 1 : 2, {0, 0, 0xB, 0x05});
        m.SetCell(0, 0, order == 0 ? 2 : 1, {0, 0, 0xD, 0x20});
        m.NextRow();
        m.NextRow();
        EXPECT_EQ(SongPosition, 6);
        EXPECT_EQ(RowPointer, PatternData + 2 * 1024 + 20 * 16 + 16);
    }
}

// Position 16 is past a song of 3, so play goes on at restart position 1. The song position reads
// 2 because it is already one ahead.
TEST(PositionJump, BeyondTheSongGoesToTheRestartPosition) {
    HandModule m;
    SongLength = 3;
    RestartPosition = 1;
    OrderTable[1] = 4;
    m.SetCell(0, 0, 1, {0, 0, 0xB, 0x10});
    m.NextRow();
    m.NextRow();
    EXPECT_EQ(SongPosition, 2);
    EXPECT_EQ(RowPointer, PatternData + 4 * 1024 + 16);
}

TEST(PositionJump, BeyondTheSongWithoutRestartEndsIt) {
    HandModule m;
    SongLength = 3;
    // Position 3 is the first one past a song of length 3, so this also checks the exact boundary.
    m.SetCell(0, 0, 1, {0, 0, 0xB, 0x03});
    m.NextRow();
    const uint8_t* row = RowPointer;
    m.NextRow();
    EXPECT_EQ(SongEnded, 1);
    EXPECT_EQ(RowPointer, row);
}

// Speed 1: every tick is a row tick.
int RowTicksUntilEnd(int limit) {
    Speed = 1;
    TickCounter = 1;
    for (int ticks = 0; ticks < limit; ++ticks) {
        PlayerTick();
        // The tick that finds the end reads no row and is not counted, so the result is the number
        // of rows played.
        if (SongEnded) return ticks;
    }
    return -1;
}

TEST(SongEnd, SongWithoutUsableRestartPlaysOnceAndStaysEnded) {
    HandModule m;
    SongLength = 84;
    // A restart position counts only if it lies inside the song. 127 is not below 84, so the song
    // ends after 84 x 64 rows.
    RestartPosition = 127;
    m.SetCell(0, 63, 1, {0, 0, 0xC, 0x11});
    EXPECT_EQ(RowTicksUntilEnd(100000), 84 * 64);
    const uint8_t* row = RowPointer;
    const uint8_t position = SongPosition;
    // The last row sets volume 0x11. If it were read again, this 3 would become 17.
    Channels[0].volume = 3;
    for (int i = 0; i < 1000; ++i) PlayerTick();
    EXPECT_EQ(RowPointer, row);
    EXPECT_EQ(SongPosition, position);
    EXPECT_EQ(Channels[0].volume, 3);
    EXPECT_EQ(TickCounter, 1);
}

TEST(SongEnd, EndedSongKeepsApplyingTheLastEffect) {
    HandModule m;
    SongLength = 1;
    m.SetCell(0, 63, 1, {0, 0, 0xA, 0x01});
    Channels[0].volume = 64;
    Speed = 2;
    TickCounter = 1;
    // At speed 2 each row has one row tick and one effect tick, so 128 ticks play the 64 rows, and
    // the slide on row 63 has acted once.
    for (int i = 0; i < 64 * 2; ++i) PlayerTick();
    EXPECT_EQ(Channels[0].volume, 63);
    PlayerTick(); // the row tick that finds the end
    EXPECT_EQ(SongEnded, 1);
    for (int i = 0; i < 10; ++i) PlayerTick();
    // Nothing clears the effect after the end, and row ticks still alternate with effect ticks: 5
    // of the 10 slide, from 63 to 58.
    EXPECT_EQ(Channels[0].volume, 58);
}

// With 128 positions a restart at 127 does lie inside the song, so it never ends and plays its
// last position again and again.
TEST(SongEnd, FullSongWithRestart127RepeatsItsLastPosition) {
    HandModule m(3);
    SongLength = 128;
    RestartPosition = 127;
    OrderTable[127] = 2;
    EXPECT_EQ(RowTicksUntilEnd(128 * 64), -1);
    for (int round = 0; round < 3; ++round) {
        // This tick reads row 0 of position 127 again, and the 63 ticks below finish the pattern,
        // so every round starts at the same point.
        PlayerTick();
        EXPECT_EQ(RowPointer, PatternData + 2 * 1024 + 16);
        EXPECT_EQ(SongPosition, 128);
        for (int i = 0; i < 63; ++i) PlayerTick();
    }
    EXPECT_EQ(SongEnded, 0);
}

TEST(SongEnd, SongOfLengthZeroReadsNoRow) {
    HandModule m;
    SongLength = 0;
    RestartPosition = 127;
    RowPointer = nullptr;
    // The first row tick already finds the end, so no row is counted and the null row pointer is
    // never followed.
    EXPECT_EQ(RowTicksUntilEnd(10), 0);
    EXPECT_EQ(RowPointer, nullptr);
}

struct ArpeggioCase {
    uint16_t period;
    uint8_t parameter;
    uint16_t base, up_x, up_y; // periods whose steps the arpeggio plays
};

class Arpeggio : public ::testing::TestWithParam<ArpeggioCase> {};

TEST_P(Arpeggio, PlaysBaseThenXThenY) {
    const ArpeggioCase& a = GetParam();
    HandModule m;
    m.SetSample(1, std::vector<uint8_t>(100, 1));
    m.SetCell(0, 0, 1, {a.period, 1, 0x0, a.parameter});
    m.NextRow();
    Channel& c = Channels[0];
    EXPECT_EQ(c.step, StepTable[a.period]); // the row tick plays the note itself
    // The row tick works out all three steps in advance, and the effect ticks only pick one of
    // them in turn.
    EXPECT_EQ(c.arpeggioSteps[0], StepTable[a.base]);
    EXPECT_EQ(c.arpeggioSteps[1], StepTable[a.up_x]);
    EXPECT_EQ(c.arpeggioSteps[2], StepTable[a.up_y]);
    // Five effect ticks are the rest of a row at speed 6. The cycle starts at the base, so for a
    // period between two notes the row tick plays 430 itself and the next tick 428.
    const uint16_t order[] = {a.base, a.up_x, a.up_y, a.base, a.up_x};
    for (uint16_t p : order) {
        PlayerTick();
        EXPECT_EQ(c.step, StepTable[p]);
    }
    EXPECT_EQ(c.period, a.period);
}

// The nibbles count semitones up from the base: 428 with 0x47 plays 339, four up, and 285, seven
// up. A nibble of 0 repeats the base.
INSTANTIATE_TEST_SUITE_P(Notes, Arpeggio,
                         ::testing::Values(ArpeggioCase{428, 0x47, 428, 339, 285},
                                           // Between two notes the nearest higher note is the base.
                                           ArpeggioCase{430, 0x03, 428, 428, 360},
                                           ArpeggioCase{2000, 0x0C, 856, 856, 428},
                                           // Period 127 (entry 33) + 4 reaches beyond the three octaves.
                                           ArpeggioCase{127, 0x47, 127, 101, 85}, ArpeggioCase{113, 0xFF, 113, 47, 47},
                                           ArpeggioCase{113, 0x13, 113, 107, 95},
                                           // Past the last entry the arpeggio stays on it.
                                           ArpeggioCase{50, 0x3F, 50, 47, 47}, ArpeggioCase{30, 0x12, 47, 47, 47}),
                         [](const ::testing::TestParamInfo<ArpeggioCase>& info) {
                             return "period_" + std::to_string(info.param.period) + "_parameter_" +
                                    std::to_string(info.param.parameter);
                         });

TEST(ArpeggioWithoutNote, KeepsTheStepOfBeforeOnTheRowTick) {
    HandModule m;
    m.SetSample(1, std::vector<uint8_t>(100, 1));
    m.SetCell(0, 0, 1, {428, 1, 0x4, 0x48});
    m.SetCell(0, 1, 1, {0, 0, 0x0, 0x37});
    m.NextRow();
    m.EffectTicks(5);
    // The vibrato leaves a bent step behind. Without a new note the row tick keeps it, and the
    // arpeggio goes back to the period's own step only on the first effect tick.
    const uint16_t vibrato_step = Channels[0].step;
    m.NextRow();
    EXPECT_EQ(Channels[0].step, vibrato_step);
    m.EffectTicks(1);
    EXPECT_EQ(Channels[0].step, StepTable[428]);
    m.EffectTicks(1);
    EXPECT_EQ(Channels[0].step, StepTable[360]);
}

// The word is the command times 256 plus the parameter. An arpeggio with parameter 0 gives the
// same word as an empty cell, so it has no effect.
TEST(EffectWord, HoldsCommandAndParameterAndZeroMeansNone) {
    HandModule m;
    m.SetCell(0, 0, 1, {0, 0, 0x7, 0x12});
    m.SetCell(0, 0, 2, {0, 0, 0xE, 0x34});
    m.SetCell(0, 0, 3, {0, 0, 0x0, 0x00});
    m.NextRow();
    EXPECT_EQ(Channels[0].effect, 0x712);
    EXPECT_EQ(Channels[1].effect, 0xE34);
    EXPECT_EQ(Channels[2].effect, 0);
}

// The limit of 856 belongs to the slides, the vibrato and the arpeggio; a plain note takes its
// period and step as written.
TEST(NoteAbove856, PlaysAtItsOwnPitch) {
    HandModule m;
    m.SetCell(0, 0, 1, {1000, 0, 0, 0});
    m.NextRow();
    EXPECT_EQ(Channels[0].period, 1000);
    EXPECT_EQ(Channels[0].step, 57);
}

} // namespace
