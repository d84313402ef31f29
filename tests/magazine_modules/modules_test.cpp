// The four modules that the build composes, read back from their files and
// played through by walking the rows with the replay's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "music/mod_layout.h"
#include "music/replay.h"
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
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    ModFile m;
    m.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
        m.samples[n].loopStart_bytes = 2u * static_cast<uint32_t>(Word(m.bytes, at + mod_layout::kSampleRepeatStartWord));
        m.samples[n].loopLength_bytes = 2u * static_cast<uint32_t>(Word(m.bytes, at + mod_layout::kSampleRepeatLengthWord));
    }
    return m;
}

struct ChannelState {
    int sample = 0;
    int volume = 0;
    int command = 0;
    int param = 0;
    int notePeriod = 0;
};

struct Walk {
    bool ended = false;
    double seconds = 0.0;
    std::set<int> commands;  // 0x00 arpeggio only with a parameter; 0xF0 speed, 0xF1 tempo
    std::array<ChannelState, 4> channels{};
    std::vector<std::string> problems;
    int rowsPlayed = 0;
};

// Walks the song tick by tick: each tick is SamplesPerTick samples at 16000 Hz,
// mixed before the tick advances, as the mixer does; follows speed, tempo,
// position jumps, pattern breaks, volumes and volume slides, until the song ends.
Walk Play(const ModFile& m) {
    Walk w;
    int position = 0, speed = 6, tickCounter = 6, rowCounter = 64, breakRow = 0, samplesPerTick = 320;
    int pattern = 0, rowIndex = 0;
    const int restart = m.restart < m.songLength ? m.restart : 127;
    uint64_t samples = 0;
    auto slide = [](ChannelState& c, int xy) {
        int v = c.volume - (xy & 15);
        if (v < 0) v = 0;
        v += xy >> 4;
        c.volume = std::min(v, 64);
    };
    while (samples < 16000ull * 1200) {
        samples += static_cast<uint64_t>(samplesPerTick);
        if (--tickCounter != 0) {
            for (ChannelState& c : w.channels) {
                if (c.command == 0xA || c.command == 5 || c.command == 6) slide(c, c.param);
            }
            continue;
        }
        tickCounter = speed;
        if (rowCounter >= 64) {
            if (position >= m.songLength) {
                position = restart;
                if (position >= m.songLength) {
                    w.ended = true;
                    w.seconds = static_cast<double>(samples) / 16000.0;
                    return w;
                }
            }
            pattern = m.orders[static_cast<size_t>(position)];
            rowIndex = breakRow > 63 ? 0 : breakRow;
            rowCounter = rowIndex;
            breakRow = 0;
            ++position;
        }
        ++rowCounter;
        const int row = rowIndex++;
        ++w.rowsPlayed;
        for (int ch = 0; ch < 4; ++ch) {
            const CellView cell = m.cell(pattern, row, ch);
            ChannelState& c = w.channels[static_cast<size_t>(ch)];
            const std::string where = "pattern " + std::to_string(pattern) + " row " + std::to_string(row) +
                                      " channel " + std::to_string(ch + 1);
            if (cell.sample > 31) w.problems.push_back(where + ": sample number above 31");
            if (cell.sample != 0 && cell.sample <= 31) {
                const SampleHeader& s = m.samples[static_cast<size_t>(cell.sample - 1)];
                if (s.length_bytes < 16) w.problems.push_back(where + ": names an empty sample");
                c.sample = cell.sample;
                c.volume = std::min<int>(s.volume, 64);
            }
            if (cell.period != 0) {
                if (std::find(kNotes, kNotesEnd, cell.period) == kNotesEnd) {
                    w.problems.push_back(where + ": period " + std::to_string(cell.period) + " is not a note");
                }
                if (cell.command != 3 && cell.command != 5) c.notePeriod = cell.period;
            }
            c.command = cell.command;
            c.param = cell.param;
            switch (cell.command) {
                case 0:
                    if (cell.param != 0) {
                        w.commands.insert(0);
                        const auto it = std::find(kNotes, kNotesEnd, c.notePeriod);
                        const int top = std::max(cell.param >> 4, cell.param & 15);
                        if (it == kNotesEnd || (it - kNotes) + top > 35) {
                            w.problems.push_back(where + ": arpeggio leaves the three octaves");
                        }
                    }
                    break;
                case 0xB:
                    w.commands.insert(0xB);
                    position = cell.param;
                    rowCounter = 64;
                    break;
                case 0xC:
                    w.commands.insert(0xC);
                    c.volume = std::min(cell.param, 64);
                    break;
                case 0xD:
                    w.commands.insert(0xD);
                    breakRow = (cell.param >> 4) * 10 + (cell.param & 15);
                    rowCounter = 64;
                    break;
                case 0xF:
                    if (cell.param == 0) break;
                    if (cell.param < 32) {
                        w.commands.insert(0xF0);
                        speed = tickCounter = cell.param;
                    } else {
                        w.commands.insert(0xF1);
                        samplesPerTick = 16000 / ((103 * cell.param) >> 8);
                    }
                    break;
                default:
                    w.commands.insert(cell.command);
                    break;
            }
        }
    }
    w.seconds = static_cast<double>(samples) / 16000.0;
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
    EXPECT_GE(m.restart, m.songLength) << "the restart byte must not be usable, so the song plays once";
    EXPECT_LE(m.highest, 62);
    size_t sampleBytes = 0;
    for (size_t n = 0; n < 31; ++n) {
        const SampleHeader& s = m.samples[n];
        sampleBytes += s.length_bytes;
        EXPECT_LE(s.volume, 64) << "sample " << n + 1;
        if (s.length_bytes != 0) {
            EXPECT_GE(s.length_bytes, 16u) << "sample " << n + 1;
        }
        if (s.looped()) {
            EXPECT_LE(s.loopStart_bytes + s.loopLength_bytes, s.length_bytes) << "sample " << n + 1;
        }
    }
    EXPECT_EQ(m.bytes.size(), mod_layout::kHeaderBytes + static_cast<size_t>(m.highest + 1) * mod_layout::kPatternBytes + sampleBytes);
}

TEST_P(DemoModule, PlaysOnceForItsLengthAndEndsSilent) {
    const Slot slot = GetParam();
    const ModFile m = Load(slot.song);
    const Walk w = Play(m);
    ASSERT_TRUE(w.ended) << "song " << slot.song << " does not end";
    EXPECT_GE(w.seconds, slot.minSeconds);
    EXPECT_LE(w.seconds, slot.maxSeconds);
    for (const std::string& problem : w.problems) ADD_FAILURE() << "song " << slot.song << ": " << problem;
    for (size_t ch = 0; ch < 4; ++ch) {
        const ChannelState& c = w.channels[ch];
        const bool looped = c.sample != 0 && m.samples[static_cast<size_t>(c.sample - 1)].looped();
        EXPECT_FALSE(looped && c.volume != 0) << "song " << slot.song << ": channel " << ch + 1
                                              << " keeps sounding after the end at volume " << c.volume;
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
    // The reader's own replay, through nubro-render's path: it stops one
    // second after the song has ended, found at the end of a 1024-sample piece.
    const Slot slot = GetParam();
    compose::Module (*const songs[4])() = {compose::Song1, compose::Song2, compose::Song3, compose::Song4};
    nubro_render::Request request;
    request.file = std::string(NUBRO_BINARY_DIR) + "/magazine/modules/song" + std::to_string(slot.song) + ".mod";
    const nubro_render::Outcome played = nubro_render::Render(request);
    ASSERT_TRUE(played.loaded) << played.failure;
    ASSERT_TRUE(played.song_ended);
    const double replay_seconds =
        double(played.samples.size() - nubro_render::kTailSamples) / nubro_render::kRateHz;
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
        {0x0, "arpeggio"},        {0x1, "portamento up"},     {0x2, "portamento down"},
        {0x3, "tone portamento"}, {0x4, "vibrato"},           {0x5, "tone portamento and volume slide"},
        {0x6, "vibrato and volume slide"}, {0x9, "sample offset"}, {0xA, "volume slide"},
        {0xB, "position jump"},   {0xC, "set volume"},        {0xD, "pattern break"},
        {0xF0, "set speed"},      {0xF1, "set tempo"},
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

}  // namespace
