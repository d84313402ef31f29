// SPDX-License-Identifier: MIT
// The composer's note notation and its MOD writer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/test_name.h"
#include "modfile.h"
#include "songs.h"

namespace {

using compose::Cell;
using compose::Pattern;

// One text, the cell it must leave at the given row, and the row that Track must return. The
// checked row may lie after a note's first one, so a case can look at held rows.
struct TokenCase {
    const char* text;
    int row; // the row checked
    int sample, period, command, param;
    int endRow;
};

class TrackToken : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TrackToken, WritesTheCell) {
    const TokenCase c = GetParam();
    Pattern p;
    // Sample 7 is what a note gets without @; "A-2@12" replaces it and "A-2@0" writes sample 0.
    EXPECT_EQ(compose::Track(p, 2, 7, c.text), c.endRow);
    const Cell& cell = p.at(c.row, 2);
    EXPECT_EQ(cell.sample, c.sample);
    EXPECT_EQ(cell.period, c.period);
    EXPECT_EQ(cell.command, c.command);
    EXPECT_EQ(cell.param, c.param);
}

using testnames::TestNameOf;

// Both *4 and /4 stretch a token over four rows, but /4 repeats the effect on the held rows: row 3
// is empty after "E-3~447*4" and carries 4 with 0x47 after "E-3~447/4". The bar sign takes no row,
// so ".*62 | C-1 B-3" puts B-3 on row 63.
INSTANTIATE_TEST_SUITE_P(
    Notation, TrackToken,
    ::testing::Values(TokenCase{"C-2", 0, 7, 428, 0, 0, 1}, TokenCase{"C#1", 0, 7, 808, 0, 0, 1},
                      TokenCase{"B-3", 0, 7, 113, 0, 0, 1}, TokenCase{"A-2@12", 0, 12, 254, 0, 0, 1},
                      TokenCase{"A-2@0~304", 0, 0, 254, 3, 0x04, 1}, TokenCase{". E-3~447", 1, 7, 170, 4, 0x47, 2},
                      TokenCase{"E-3~447*4", 3, 0, 0, 0, 0, 4}, TokenCase{"E-3~447/4", 3, 0, 0, 4, 0x47, 4},
                      TokenCase{"~A0f/3 .", 2, 0, 0, 0xA, 0x0F, 4}, TokenCase{"^*2 G-1", 0, 0, 0, 0xC, 0, 3},
                      TokenCase{".*62 | C-1 B-3", 63, 7, 113, 0, 0, 64}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return TestNameOf(info.param.text); });

TEST(TrackErrors, NameTheProblem) {
    // The last text fails on its total length: 1 + 64 rows is one more than a pattern holds.
    const char* bad[] = {"H-2", "C-4", "C+2", "C-2~3", "C-2~30G", "C-2@32", ".*0", ".*65", "~A01 ~A02*64"};
    for (const char* text : bad) {
        // A fresh pattern for each text keeps cells left by an earlier failure from causing the
        // exception.
        Pattern p;
        EXPECT_THROW(compose::Track(p, 0, 1, text), std::runtime_error) << text;
    }
    Pattern p;
    compose::Track(p, 0, 1, "~C20");
    EXPECT_THROW(compose::Track(p, 0, 1, "~A01"), std::runtime_error) << "a second effect in one cell";
}

TEST(Helpers, BassBarAndBrokenChordSpellTheirNotes) {
    Pattern p;
    EXPECT_EQ(compose::Track(p, 0, 3, compose::BassBar("A-1", "R.O.F.4.m.M.7d^u")), 16);
    // One character of the bar is one row. Counted in semitones above A-1, O is 12, F 7, 4 is 5, m
    // 3, M 4 and 7 is 10, so F gives E-2 with period 339.
    const int expected[] = {508, 0, 254, 0, 339, 0, 381, 0, 428, 0, 404, 0, 285, 0, 0, 0};
    for (int row = 0; row < 16; ++row) EXPECT_EQ(p.at(row, 0).period, expected[row]) << "row " << row;
    EXPECT_EQ(p.at(13, 0).command, 2);
    EXPECT_EQ(p.at(14, 0).command, 0xC);
    EXPECT_EQ(p.at(15, 0).command, 1);
    EXPECT_EQ(compose::BrokenChord("D-2", true), "D-2*2 A-2*2 D-3*2 F-3*2 D-3*2 A-2*2 F-2*2 A-2*2");
    // Twelve semitones lead to A#2 and two more to C-3; B-3 is the top note, so one step above it
    // must throw.
    EXPECT_EQ(compose::Transpose("A#1", 14), "C-3");
    EXPECT_THROW(compose::Transpose("B-3", 1), std::runtime_error);
}

TEST(Serialize, PacksCellsAndHeaders) {
    compose::Module m;
    m.title = "t";
    m.samples[16].name = "x";
    m.samples[16].data.assign(32, 5);
    m.samples[16].volume = 40;
    m.samples[16].loopStart_bytes = 8;
    m.samples[16].loopLength_bytes = 24;
    m.patterns.resize(2);
    Cell& cell = m.patterns[1].at(1, 3);
    cell.sample = 17;
    cell.period = 428;
    cell.command = 0xF;
    cell.param = 0x7D;
    m.orders = {1, 0};
    const std::vector<uint8_t> b = m.Serialize();
    ASSERT_EQ(b.size(), 1084u + 2 * 1024 + 32);
    // Skips the headers, pattern 0, one row of four 4-byte cells and three channels.
    const size_t at = 1084 + 1024 + 16 + 12;
    // The sample number is split over two bytes: 17 is 0x11, its high nibble shares byte 0 with
    // the top of period 0x1AC, its low nibble shares byte 2 with the command.
    EXPECT_EQ(b[at], 0x11);
    EXPECT_EQ(b[at + 1], 0xAC);
    EXPECT_EQ(b[at + 2], 0x1F);
    EXPECT_EQ(b[at + 3], 0x7D);
    const size_t header = 20 + 30 * 16;
    EXPECT_EQ(b[header + 23], 16); // length in words
    EXPECT_EQ(b[header + 25], 40);
    EXPECT_EQ(b[header + 27], 4);
    EXPECT_EQ(b[header + 29], 12);
    EXPECT_EQ(b[20 + 29], 1) << "an unused sample has the one-shot repeat length of one word";
    EXPECT_EQ(b[950], 2);
    EXPECT_EQ(b[951], 127);
    EXPECT_EQ(b[952], 1);
    EXPECT_EQ(b[1084 + 2048], 5);
}

TEST(Serialize, RefusesWhatTheReaderCannotLoad) {
    compose::Module m;
    m.patterns.resize(1);
    m.orders = {0};
    EXPECT_NO_THROW(m.Serialize());
    m.orders = {1};
    EXPECT_THROW(m.Serialize(), std::runtime_error) << "orders reach a pattern that does not exist";
    m.orders = {63};
    // Pattern 63 exists here, so the refusal is due to its number and not to a missing pattern.
    m.patterns.resize(64);
    EXPECT_THROW(m.Serialize(), std::runtime_error) << "pattern 63";
    m.patterns.resize(1);
    m.orders = {0};
    m.samples[0].data.assign(10, 0);
    EXPECT_THROW(m.Serialize(), std::runtime_error) << "a sample too short to load";
    m.samples[0].data.assign(20, 0);
    m.samples[0].loopStart_bytes = 10;
    // The loop would end at byte 22 of 20.
    m.samples[0].loopLength_bytes = 12;
    EXPECT_THROW(m.Serialize(), std::runtime_error) << "a loop beyond the data";
}

TEST(PlaySeconds, FollowsSpeedTempoBreakAndJump) {
    compose::Module m;
    m.patterns.resize(2);
    m.orders = {0, 1, 0};
    // Pattern 0: tempo 125 stays 320 samples a tick, speed 3, then a break to row 62 of the next.
    compose::Effect(m.patterns[0], 0, 0, 0xF, 3);
    compose::Effect(m.patterns[0], 0, 1, 0xF, 125);
    // The parameter is read as two decimal digits, so 0x62 means row 62, not 98.
    compose::Effect(m.patterns[0], 9, 2, 0xD, 0x62);
    // Pattern 1 at row 62: jump past the end of the song.
    compose::Effect(m.patterns[1], 62, 0, 0xB, 10);
    // 5 silent ticks before the first row, 10 rows and 1 row of 3 ticks, 1 tick to find the end.
    const double ticks = 5 + 10 * 3 + 3 + 1;
    EXPECT_DOUBLE_EQ(compose::PlaySeconds(m), ticks * 320 / 16000.0);
}

} // namespace
