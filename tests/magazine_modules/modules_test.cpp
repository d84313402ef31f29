// SPDX-License-Identifier: MIT
// The four modules that the build composes, read back from their files and
// played through the reader's own replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/files.h"
#include "music/mixer.h"
#include "music/mod_layout.h"
#include "music/replay.h"
#include "music/replay_ticks.h"
#include "render.h"
#include "songs.h"

namespace {

// The replay's notes of the three octaves, C-1 = 856 to B-3 = 113.
const uint16_t* const kNotes = PeriodTable;
const uint16_t* const kNotesEnd = PeriodTable + 36;

struct SampleHeader {
    uint32_t length_bytes = 0;
    uint32_t loopStart_bytes = 0;
    uint32_t loopLength_bytes = 0;
    uint8_t volume = 0;
    bool looped() const { return loopLength_bytes > 2; }
};

struct CellView {
    int sample, period, command, param;
};

struct ModFile {
    std::vector<uint8_t> bytes;
    int songLength = 0;
    int restart = 0;
    std::array<uint8_t, 128> orders{};
    int highest = 0;
    std::array<SampleHeader, 31> samples{};

    CellView cell(int pattern, int row, int channel) const {
        const size_t at = mod_layout::kHeaderBytes + static_cast<size_t>(pattern) * mod_layout::kPatternBytes +
                          static_cast<size_t>(row) * mod_layout::kRowBytes +
                          static_cast<size_t>(channel) * mod_layout::kCellBytes;
        const uint8_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
        return {(b0 & 0xF0) | (b2 >> 4), (b0 & 0x0F) * 256 + b1, b2 & 0x0F, b3};
    }
};

int Word(const std::vector<uint8_t>& b, size_t at) { return b[at] * 256 + b[at + 1]; }

ModFile Load(int song) {
    const std::string path = std::string(NUBRO_BINARY_DIR) + "/magazine/modules/song" + std::to_string(song) + ".mod";
    const std::string contents = files::Contents(path);
    EXPECT_FALSE(contents.empty()) << "cannot read " << path;
    ModFile m;
    m.bytes.assign(contents.begin(), contents.end());
    if (m.bytes.size() < mod_layout::kHeaderBytes) {
        ADD_FAILURE() << path << " is only " << m.bytes.size() << " bytes";
        m.bytes.resize(mod_layout::kHeaderBytes, 0);
    }
    m.songLength = m.bytes[mod_layout::kSongLength];
    m.restart = m.bytes[mod_layout::kRestart];
    for (size_t k = 0; k < mod_layout::kOrderCount; ++k) m.orders[k] = m.bytes[mod_layout::kOrders + k];
    m.highest = *std::max_element(m.orders.begin(), m.orders.end());
    for (size_t n = 0; n < 31; ++n) {
        const size_t at = mod_layout::kFirstSampleHeader + mod_layout::kSampleHeaderBytes * n;
        m.samples[n].length_bytes = 2u * static_cast<uint32_t>(Word(m.bytes, at + mod_layout::kSampleLengthWord));
        m.samples[n].volume = m.bytes[at + mod_layout::kSampleVolume];
        m.samples[n].loopStart_bytes =
            2u * static_cast<uint32_t>(Word(m.bytes, at + mod_layout::kSampleRepeatStartWord));
        m.samples[n].loopLength_bytes =
            2u * static_cast<uint32_t>(Word(m.bytes, at + mod_layout::kSampleRepeatLengthWord));
    }
    return m;
}

struct ChannelState {
    int sample = 0;
    int volume = 0;
};

struct Walk {
    bool ended = false;    // the replay found the song at its end
    bool looped = false;   // it jumped back to a position it had played
    int loop_pattern = -1; // the pattern and row the next pass starts with
    int loop_row = -1;
    double seconds = 0.0;   // until the end, or one pass until the loop
    std::set<int> commands; // 0x00 arpeggio only with a parameter; 0xF0 speed, 0xF1 tempo
    std::array<ChannelState, 4> channels{};
    std::vector<std::string> problems;
    int rowsPlayed = 0;
};

// Plays the song through the reader's own loader, replay and mixer, tick by
// tick, for at most 20 minutes, until its end or its first jump back; looks
// at every row the replay reads (its cells as the file holds them) and at the
// channels as the pass leaves them.
Walk Play(const ModFile& m) {
    Walk w;
    const musictest::Replay replay = musictest::PlayTicks(m.bytes, 16000ull * 1200);
    if (!replay.loaded) {
        w.problems.push_back("the loader does not take the file");
        return w;
    }
    // The mixer's step of each note, as the replay's InitPlayer built the table.
    std::set<uint16_t> note_steps;
    for (const uint16_t* note = kNotes; note != kNotesEnd; ++note) note_steps.insert(StepTable[*note]);
    uint8_t position = 0;
    bool jumped_back = false;
    const musictest::Tick* last_of_pass = nullptr;
    for (const musictest::Tick& tick : replay.ticks) {
        if (tick.ended) {
            w.ended = true;
            w.seconds = static_cast<double>(tick.samples_before + tick.samples) / 16000.0;
            last_of_pass = &tick;
            break;
        }
        // A jump back moves the position of the next pattern down; the
        // pass ends where the next row begins.
        if (jumped_back && tick.row >= 0) {
            w.looped = true;
            w.loop_pattern = tick.pattern;
            w.loop_row = tick.row;
            w.seconds = static_cast<double>(tick.samples_before) / 16000.0;
            break;
        }
        jumped_back = jumped_back || tick.position < position;
        position = tick.position;
        last_of_pass = &tick;
        if (tick.row < 0) continue;
        ++w.rowsPlayed;
        for (int ch = 0; ch < 4; ++ch) {
            const CellView cell = m.cell(tick.pattern, tick.row, ch);
            const musictest::ChannelTick& played = tick.channels[ch];
            const std::string where = "pattern " + std::to_string(tick.pattern) + " row " + std::to_string(tick.row) +
                                      " channel " + std::to_string(ch + 1);
            if (cell.sample > 31) w.problems.push_back(where + ": sample number above 31");
            if (cell.sample != 0 && cell.sample <= 31 &&
                m.samples[static_cast<size_t>(cell.sample - 1)].length_bytes < 16)
                w.problems.push_back(where + ": names an empty sample");
            if (cell.period != 0 && std::find(kNotes, kNotesEnd, cell.period) == kNotesEnd)
                w.problems.push_back(where + ": period " + std::to_string(cell.period) + " is not a note");
            if (cell.command == 0 && cell.param != 0) {
                w.commands.insert(0);
                // The three steps the replay set up must each play a note of the three octaves.
                for (uint16_t step : played.arpeggio)
                    if (note_steps.count(step) == 0) {
                        w.problems.push_back(where + ": arpeggio leaves the three octaves");
                        break;
                    }
            } else if (cell.command == 0xF) {
                if (cell.param != 0) w.commands.insert(cell.param < 32 ? 0xF0 : 0xF1);
            } else if (cell.command != 0) {
                w.commands.insert(cell.command);
            }
        }
    }
    if (last_of_pass == nullptr) return w;
    for (int ch = 0; ch < 4; ++ch) {
        const musictest::ChannelTick& last = last_of_pass->channels[ch];
        w.channels[static_cast<size_t>(ch)] = {last.sample, last.volume};
    }
    return w;
}

struct Slot {
    int song;
    size_t size_bytes;
    double minSeconds;
    double maxSeconds;
};

constexpr Slot kSlots[] = {
    {1, 208336, 120.0, 180.0},
    {2, 127840, 60.0, 120.0},
    {3, 113676, 60.0, 120.0},
    {4, 195912, 20.0, 35.0},
};

class DemoModule : public ::testing::TestWithParam<Slot> {};

TEST_P(DemoModule, HasTheLayoutTheLoaderReads) {
    const Slot slot = GetParam();
    const ModFile m = Load(slot.song);
    EXPECT_LE(m.bytes.size(), slot.size_bytes);
    EXPECT_EQ(std::string(m.bytes.begin() + mod_layout::kTag, m.bytes.begin() + mod_layout::kHeaderBytes), "M.K.");
    EXPECT_GE(m.songLength, 1);
    EXPECT_LE(m.songLength, 128);
    EXPECT_GE(m.restart, m.songLength) << "the restart byte must not be usable: the song loops by its own jump";
    EXPECT_LE(m.highest, 62);
    size_t sample_bytes = 0;
    for (size_t n = 0; n < 31; ++n) {
        const SampleHeader& s = m.samples[n];
        sample_bytes += s.length_bytes;
        EXPECT_LE(s.volume, 64) << "sample " << n + 1;
        if (s.length_bytes != 0) {
            EXPECT_GE(s.length_bytes, 16u) << "sample " << n + 1;
        }
        if (s.looped()) {
            EXPECT_LE(s.loopStart_bytes + s.loopLength_bytes, s.length_bytes) << "sample " << n + 1;
        }
    }
    EXPECT_EQ(m.bytes.size(),
              mod_layout::kHeaderBytes + static_cast<size_t>(m.highest + 1) * mod_layout::kPatternBytes + sample_bytes);
}

// Every song ends its pass with a jump back to its first pattern's first
// row, so it plays as long as the visit lasts, and in silence, so the next
// pass starts as the first did.
TEST_P(DemoModule, LoopsBackToItsStartAfterAPassOfItsLengthEndingSilent) {
    const Slot slot = GetParam();
    const ModFile m = Load(slot.song);
    const Walk w = Play(m);
    ASSERT_FALSE(w.ended) << "song " << slot.song << " ends instead of looping";
    ASSERT_TRUE(w.looped) << "song " << slot.song << " does not loop within 20 minutes";
    EXPECT_EQ(w.loop_pattern, m.bytes[mod_layout::kOrders]) << "the next pass starts with the first position";
    EXPECT_EQ(w.loop_row, 0);
    EXPECT_GE(w.seconds, slot.minSeconds);
    EXPECT_LE(w.seconds, slot.maxSeconds);
    for (const std::string& problem : w.problems) ADD_FAILURE() << "song " << slot.song << ": " << problem;
    for (size_t ch = 0; ch < 4; ++ch) {
        const ChannelState& c = w.channels[ch];
        const bool looped = c.sample != 0 && m.samples[static_cast<size_t>(c.sample - 1)].looped();
        EXPECT_FALSE(looped && c.volume != 0) << "song " << slot.song << ": channel " << ch + 1
                                              << " keeps sounding into the next pass at volume " << c.volume;
    }
}

TEST_P(DemoModule, FileIsWhatTheComposerMakesEveryTime) {
    const Slot slot = GetParam();
    compose::Module (*const songs[4])() = {compose::Song1, compose::Song2, compose::Song3, compose::Song4};
    const std::vector<uint8_t> first = songs[slot.song - 1]().Serialize();
    const std::vector<uint8_t> second = songs[slot.song - 1]().Serialize();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, Load(slot.song).bytes);
}

TEST_P(DemoModule, ComposerPlayTimeIsWhatTheReplayPlays) {
    // The reader's own replay, through nubro-render's path: it stops at the
    // end of the 1024-sample piece in which the song jumped back.
    const Slot slot = GetParam();
    compose::Module (*const songs[4])() = {compose::Song1, compose::Song2, compose::Song3, compose::Song4};
    nubro_render::Request request;
    request.file = std::string(NUBRO_BINARY_DIR) + "/magazine/modules/song" + std::to_string(slot.song) + ".mod";
    const nubro_render::Outcome played = nubro_render::Render(request);
    ASSERT_TRUE(played.loaded) << played.failure;
    ASSERT_FALSE(played.song_ended);
    ASSERT_EQ(played.loops, 1u) << "one pass, to the first jump back";
    const double replay_seconds = double(played.samples.size()) / nubro_render::kRateHz;
    const double piece_seconds = double(nubro_render::kPieceSamples) / nubro_render::kRateHz;
    const double composer_seconds = compose::PlaySeconds(songs[slot.song - 1]());
    EXPECT_GE(replay_seconds, composer_seconds - 0.05);
    EXPECT_LE(replay_seconds, composer_seconds + piece_seconds + 0.1);
}

INSTANTIATE_TEST_SUITE_P(Songs, DemoModule, ::testing::ValuesIn(kSlots),
                         [](const auto& info) { return "song" + std::to_string(info.param.song); });

TEST(DemoModules, TogetherUseEveryEffectOfTheReplay) {
    std::set<int> used;
    for (int song = 1; song <= 4; ++song) {
        const Walk w = Play(Load(song));
        used.insert(w.commands.begin(), w.commands.end());
    }
    struct Needed {
        int code;
        const char* name;
    };
    const Needed needed[] = {
        {0x0, "arpeggio"},
        {0x1, "portamento up"},
        {0x2, "portamento down"},
        {0x3, "tone portamento"},
        {0x4, "vibrato"},
        {0x5, "tone portamento and volume slide"},
        {0x6, "vibrato and volume slide"},
        {0x9, "sample offset"},
        {0xA, "volume slide"},
        {0xB, "position jump"},
        {0xC, "set volume"},
        {0xD, "pattern break"},
        {0xF0, "set speed"},
        {0xF1, "set tempo"},
    };
    for (const Needed& n : needed) EXPECT_TRUE(used.count(n.code)) << n.name << " is played by no song";
}

TEST(DemoModules, UseLoopedAndOneShotSamples) {
    for (int song = 1; song <= 4; ++song) {
        const ModFile m = Load(song);
        int looped = 0, oneShot = 0;
        for (const SampleHeader& s : m.samples) {
            if (s.length_bytes == 0) continue;
            (s.looped() ? looped : oneShot) += 1;
        }
        EXPECT_GE(looped, 3) << "song " << song;
        EXPECT_GE(oneShot, 3) << "song " << song;
    }
}

} // namespace
