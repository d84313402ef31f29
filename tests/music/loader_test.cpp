// SPDX-License-Identifier: MIT
// LoadModule and FreeModule through the emulated DOS: layouts, the header
// rules, pattern and sample blocks, and where a load fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_name.h"
#include "flow/visit.h"
#include "in_machine.h"
#include "module_builder.h"
#include "music/module.h"
#include "platform/memory.h"

namespace {

using musictest::LargestFree;
using musictest::ModuleBuilder;
using musictest::RunInMachine;

// Test data that can be computed again for the comparison; different seeds keep the samples apart.
// The term i >> 8 is there because i * 7 repeats after 256 bytes: byte 256 is seed + 1 and not
// seed again, so data shifted by a whole page is noticed.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7 + (i >> 8));
    return v;
}

// Everything the load produced, pointers replaced by what they point at.
struct Loaded {
    uint16_t failed = 0;
    uint8_t stopped_at = 0;
    uint8_t stop_sample = 0;
    uint8_t song_length = 0, restart = 0;
    std::vector<uint8_t> orders;
    std::vector<uint8_t> patterns; // the whole pattern block
    uint16_t pattern_paragraphs = 0;
    struct Sample {
        bool has_block = false;
        uint16_t length = 0, repeat_start = 0, repeat_length = 0, volume = 0, loaded = 0;
        uint16_t block_paragraphs = 0;
        std::vector<uint8_t> data; // the loaded bytes
        // Compares the copied bytes and sizes. Segments are not kept, so two loads into different
        // blocks can be equal.
        bool operator==(const Sample&) const = default;
    };
    // Indexed like SampleTable, with sample n at n and entry 0 ahead of the 31 samples.
    std::vector<Sample> samples = std::vector<Sample>(32);
    bool operator==(const Loaded&) const = default;
};

// DOS keeps a memory control block in the paragraph just below an allocated block, with the size
// in paragraphs as a little-endian word at offset 3. Bytes 0x80 0x00 there mean 128 paragraphs,
// two patterns. The segment must be one that DosAllocate returned, or the word read is something
// else.
uint16_t BlockParagraphs(uint16_t segment) {
    const uint8_t* mcb = RealPointer(uint16_t(segment - 1), 0);
    return uint16_t(mcb[3] | mcb[4] << 8);
}

// Copies the loader's global state while its blocks are still allocated, so it has to run after
// LoadModule and before FreeModule.
Loaded Take() {
    Loaded l;
    l.failed = ModuleLoadFailed;
    l.stopped_at = ModuleLoadStoppedAt;
    l.stop_sample = ModuleLoadStopSample;
    l.song_length = SongLength;
    l.restart = RestartPosition;
    l.orders.assign(OrderTable, OrderTable + 128);
    // Without a pattern block there is no control block to read either; the fields then keep their
    // zeros.
    if (PatternData) {
        l.pattern_paragraphs = BlockParagraphs(PatternSegment);
        l.patterns.assign(PatternData, PatternData + l.pattern_paragraphs * 16);
    }
    for (int n = 0; n < 32; ++n) {
        const SampleEntry& e = SampleTable[n];
        Loaded::Sample& s = l.samples[n];
        s.has_block = e.sampleData != nullptr;
        s.length = e.sampleLength;
        s.repeat_start = e.repeatStart;
        s.repeat_length = e.repeatLength;
        s.volume = e.defaultVolume;
        s.loaded = e.loadedLength;
        if (e.sampleData) {
            s.block_paragraphs = BlockParagraphs(e.blockSegment);
            // Copies loadedLength bytes and not sampleLength: in a short file the header can
            // promise more than was read.
            s.data.assign(reinterpret_cast<const uint8_t*>(e.sampleData),
                          reinterpret_cast<const uint8_t*>(e.sampleData) + e.loadedLength);
        }
    }
    return l;
}

// Boots a fresh machine for the one load, so no state or memory is carried from one call to the
// next. The result is filled inside the machine and holds copies, which makes it usable after the
// machine is gone.
Loaded Load(const std::vector<uint8_t>& file, uint32_t offset = 0, uint32_t memory_kb = 640) {
    harness::Machine machine;
    machine.OwnDirectory();
    machine.WriteFile("SONG.MOD", file);
    Loaded l;
    RunInMachine(
        machine,
        [&] {
            // LoadModule takes the place of the module in the file from this global, so it is set
            // before the call.
            ModuleOffset = offset;
            LoadModule("SONG.MOD");
            l = Take();
            FreeModule();
        },
        memory_kb);
    return l;
}

// The module that many tests start from: two patterns, one marked cell in pattern 1, and two
// samples of different length, of which the second loops over its whole 64 bytes.
ModuleBuilder TwoSampleModule() {
    ModuleBuilder b;
    b.song_length = 2;
    b.restart = 0;
    b.orders[0] = 0;
    b.orders[1] = 1;
    b.At(1, 5, 2) = {428, 1, 0xC, 0x20};
    b.Sample(1, Bytes(100, 1), 48);
    b.Sample(2, Bytes(64, 9), 30).repeat_length_words = 32;
    return b;
}

TEST(LoadModule, ReadsThe31SampleLayout) {
    ModuleBuilder b = TwoSampleModule();
    const Loaded l = Load(b.Bytes());
    EXPECT_EQ(l.failed, 0);
    EXPECT_EQ(l.stopped_at, kLoadComplete);
    EXPECT_EQ(l.song_length, 2);
    EXPECT_EQ(l.restart, 0);
    EXPECT_EQ(l.orders[1], 1);
    // A pattern is 64 rows of 4 cells of 4 bytes, 1,024 bytes or 64 paragraphs.
    ASSERT_EQ(l.pattern_paragraphs, 2 * 64);
    const std::vector<uint8_t> file = b.Bytes();
    // The patterns begin at 1084 in this layout: 20 bytes of title, 31 sample headers of 30, song
    // length, restart, 128 orders and the 4-byte tag.
    EXPECT_TRUE(std::equal(l.patterns.begin(), l.patterns.end(), file.begin() + 1084));
    // Pattern 1, row 5, channel 2, second byte of the cell: the low byte of the period, 0xAC for
    // 428 = 0x1AC.
    EXPECT_EQ(l.patterns[1024 + 5 * 16 + 4 + 1], 428 & 0xFF);
    EXPECT_TRUE(l.samples[1].has_block);
    EXPECT_EQ(l.samples[1].length, 100);
    EXPECT_EQ(l.samples[1].volume, 48);
    EXPECT_EQ(l.samples[1].data, Bytes(100, 1));
    // The block is length / 16 + 1 paragraphs: 7 for 100 bytes, and 5 for 64, where 4 would have
    // held the data.
    EXPECT_EQ(l.samples[1].block_paragraphs, 100 / 16 + 1);
    EXPECT_EQ(l.samples[2].data, Bytes(64, 9));
    EXPECT_EQ(l.samples[2].repeat_length, 64);
    EXPECT_EQ(l.samples[2].block_paragraphs, 64 / 16 + 1);
    for (int n = 3; n <= 31; ++n) EXPECT_FALSE(l.samples[n].has_block) << n;
}

TEST(LoadModule, FLT4LoadsLikeMK) {
    ModuleBuilder b = TwoSampleModule();
    const Loaded mk = Load(b.Bytes());
    b.tag = "FLT4";
    EXPECT_EQ(Load(b.Bytes()), mk);
}

class OtherTag : public ::testing::TestWithParam<std::string> {};

TEST_P(OtherTag, ReadsThe15SampleLayout) {
    ModuleBuilder b = TwoSampleModule();
    // Sample 16's header lies at 470 to 499: read in the 15-sample layout its
    // zero name gives song length 0, and its length word the orders 20 and 21.
    b.samples[15].length_words = 0x0310;
    // The volume byte lies at 495. The orders of the 15-sample layout begin at 472, so it is read
    // as order 23, and being the highest order it makes 41 patterns.
    b.samples[15].volume = 40;
    b.tag = GetParam();
    const Loaded l = Load(b.Bytes());
    EXPECT_EQ(l.failed, 0);
    // Song length, restart and orders come from 470 to 599: sample 16's name is zero.
    EXPECT_EQ(l.song_length, 0);
    // The stored restart of 0 is not below the song length of 0, so the default of 127 is used.
    EXPECT_EQ(l.restart, 127);
    EXPECT_EQ(l.orders[20], 0x03);
    EXPECT_EQ(l.orders[21], 0x10);
    EXPECT_EQ(l.orders[23], 40);
    EXPECT_EQ(l.pattern_paragraphs, 41 * 64);
    for (int n = 16; n <= 31; ++n) {
        EXPECT_EQ(l.samples[n].length, 0) << n;
        EXPECT_EQ(l.samples[n].volume, 0) << n;
        EXPECT_FALSE(l.samples[n].has_block) << n;
    }
    EXPECT_EQ(l.samples[1].length, 100);
}

using testnames::TestNameOf;

// Near misses of the two tags: other case, other punctuation, another digit, too short, and one
// with a zero as its fourth byte. That last one is built from a string because a literal would end
// at the zero. googletest does not take dots or exclamation marks in a test name, so the names go
// through TestNameOf.
INSTANTIATE_TEST_SUITE_P(Tags, OtherTag,
                         ::testing::Values("m.k.", "M.K!", "M!K.", "MK..", "flt4", "FLT8", "M.K", "6CHN",
                                           std::string("M.K.").substr(0, 3) + '\0'),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestNameOf(info.param); });

TEST(LoadModule, Reads15SampleModulesFromTheirOwnOffsets) {
    ModuleBuilder b;
    b.fifteen_samples = true;
    b.song_length = 3;
    b.restart = 1;
    // Clears the whole table first, so the highest order is the 2 set below and the file has three
    // patterns.
    b.orders = {};
    b.orders[0] = 0;
    b.orders[1] = 2;
    b.orders[2] = 1;
    // The last cell of the last pattern, so a pattern read that ends early would miss it.
    b.At(2, 63, 4) = {113, 15, 0xF, 0x7D};
    b.Sample(1, Bytes(40, 3), 64);
    b.Sample(15, Bytes(30, 5), 12);
    const std::vector<uint8_t> file = b.Bytes();
    // Checks the builder before the loader: 20 + 15 x 30 + 2 + 128 makes a header of 600 bytes,
    // with no tag, and the file is 3,742 bytes long.
    ASSERT_EQ(file.size(), 600 + 3 * 1024 + 40 + 30u);
    const Loaded l = Load(file);
    EXPECT_EQ(l.failed, 0);
    EXPECT_EQ(l.song_length, 3);
    EXPECT_EQ(l.restart, 1);
    EXPECT_EQ(l.orders[1], 2);
    ASSERT_EQ(l.pattern_paragraphs, 3 * 64);
    EXPECT_TRUE(std::equal(l.patterns.begin(), l.patterns.end(), file.begin() + 600));
    EXPECT_EQ(l.samples[1].data, Bytes(40, 3));
    EXPECT_EQ(l.samples[15].data, Bytes(30, 5));
    EXPECT_EQ(l.samples[15].volume, 12);
    // This layout has no headers for samples 16 to 31, and their entries must be zero throughout.
    for (int n = 16; n <= 31; ++n) EXPECT_EQ(l.samples[n], Loaded::Sample{}) << n;
}

struct RestartCase {
    // Song length and restart byte as stored in the file, and the restart position expected after
    // the load.
    uint8_t length, stored, expected;
};

class Restart : public ::testing::TestWithParam<RestartCase> {};

// The limit is strict: with a length of 20, a stored 19 is kept while 20 becomes 127.
TEST_P(Restart, IsTheStoredByteOnlyWhenBelowTheSongLength) {
    ModuleBuilder b;
    b.song_length = GetParam().length;
    b.restart = GetParam().stored;
    const Loaded l = Load(b.Bytes());
    EXPECT_EQ(l.restart, GetParam().expected);
    // A stored length of 200 loads as 128, the size of the order table.
    EXPECT_EQ(l.song_length, std::min<int>(GetParam().length, 128));
}

INSTANTIATE_TEST_SUITE_P(Cases, Restart,
                         ::testing::Values(RestartCase{84, 120, 127}, RestartCase{84, 127, 127}, RestartCase{20, 5, 5},
                                           RestartCase{20, 20, 127}, RestartCase{20, 19, 19}, RestartCase{0, 0, 127},
                                           RestartCase{128, 127, 127}, RestartCase{128, 200, 127},
                                           // Lengths above 128 count as 128.
                                           RestartCase{200, 127, 127}, RestartCase{255, 130, 127}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) {
                             return "length_" + std::to_string(info.param.length) + "_stored_" +
                                    std::to_string(info.param.stored);
                         });

TEST(LoadModule, ReadsPatternsUpToTheHighestOfAll128Orders) {
    ModuleBuilder b;
    b.song_length = 2;
    b.orders[1] = 1;
    // Order 100 lies far beyond the song length of 2 but still raises the pattern count to 41. If
    // it were ignored, the sample data would be looked for in the middle of the patterns.
    b.orders[100] = 40;
    b.At(40, 63, 4) = {0xABC, 0x5D, 0xE, 0xF1};
    b.Sample(1, Bytes(32, 77));
    const Loaded l = Load(b.Bytes());
    EXPECT_EQ(l.failed, 0);
    ASSERT_EQ(l.pattern_paragraphs, 41 * 64);
    const uint8_t* last = &l.patterns[40 * 1024 + 63 * 16 + 12];
    // How a cell is packed: the sample number 0x5D is split, its 5 sharing the first byte with the
    // top digit of the period and its D sharing the third with the effect. So 0xABC, 0x5D, 0xE,
    // 0xF1 become 5A BC DE F1.
    EXPECT_EQ(last[0], 0x5A);
    EXPECT_EQ(last[1], 0xBC);
    EXPECT_EQ(last[2], 0xDE);
    EXPECT_EQ(last[3], 0xF1);
    EXPECT_EQ(l.samples[1].data, Bytes(32, 77));
}

// 64 patterns are 65,536 bytes, one more than a 16-bit count can hold; the 70 here are 71,680. The
// marked cells stand on both sides of the step from pattern 62 to 63, where 64,512 bytes have gone
// by, and the sample after the patterns shows that the file position is right at the end.
TEST(LoadModule, ReadsMoreThan63Patterns) {
    ModuleBuilder b;
    b.song_length = 1;
    b.orders[127] = 69;
    b.At(69, 0, 1) = {0x123, 0x45, 0x6, 0x78};
    b.At(62, 63, 4) = {0x321, 0x00, 0x1, 0x01};
    b.At(63, 0, 1) = {0x111, 0x00, 0x2, 0x02};
    b.Sample(31, Bytes(50, 2));
    const std::vector<uint8_t> file = b.Bytes();
    const Loaded l = Load(file);
    EXPECT_EQ(l.failed, 0);
    ASSERT_EQ(l.pattern_paragraphs, 70 * 64);
    EXPECT_TRUE(std::equal(l.patterns.begin(), l.patterns.end(), file.begin() + 1084));
    EXPECT_EQ(l.samples[31].data, Bytes(50, 2));
}

TEST(LoadModule, SamplesBelow16BytesGetNoBlockButAreSteppedOver) {
    ModuleBuilder b;
    b.Sample(1, {});
    b.Sample(2, {0xAA, 0xBB}, 10);
    b.Sample(3, Bytes(14, 50), 20);
    b.Sample(4, Bytes(16, 60), 30);
    b.Sample(5, Bytes(18, 70), 40);
    // The builder's samples count from 0, so samples[2] is sample 3. Its loop is given in words
    // and comes out in bytes, 6 and 8, although the sample gets no block.
    b.samples[2].repeat_start_words = 3;
    b.samples[2].repeat_length_words = 4;
    const Loaded l = Load(b.Bytes());
    EXPECT_EQ(l.failed, 0);
    EXPECT_FALSE(l.samples[1].has_block);
    EXPECT_EQ(l.samples[1].length, 0);
    EXPECT_FALSE(l.samples[2].has_block);
    EXPECT_EQ(l.samples[2].length, 2);
    EXPECT_EQ(l.samples[2].volume, 10);
    EXPECT_FALSE(l.samples[3].has_block);
    EXPECT_EQ(l.samples[3].length, 14);
    EXPECT_EQ(l.samples[3].repeat_start, 6);
    EXPECT_EQ(l.samples[3].repeat_length, 8);
    EXPECT_TRUE(l.samples[4].has_block);
    // Right data here means that the 2 and 14 bytes of samples 2 and 3 were passed over in the
    // file. At 16 bytes a sample is just long enough for a block.
    EXPECT_EQ(l.samples[4].data, Bytes(16, 60));
    EXPECT_EQ(l.samples[4].block_paragraphs, 2);
    EXPECT_EQ(l.samples[5].data, Bytes(18, 70));
}

// Compares everything that Take collects, so a finetune that leaked into the volume beside it
// would show too.
TEST(LoadModule, FinetuneChangesNothing) {
    ModuleBuilder b = TwoSampleModule();
    const Loaded plain = Load(b.Bytes());
    b.samples[0].finetune = 0x0F;
    b.samples[1].finetune = 0x07;
    EXPECT_EQ(Load(b.Bytes()), plain);
}

// A volume above 64 and a loop far outside the 40-byte sample come through as they stand, so code
// that uses the table cannot take them to be in range. 30,000 words still fit 16 bits as 60,000
// bytes.
TEST(LoadModule, StoresVolumeAndLoopUnchecked) {
    ModuleBuilder b;
    b.Sample(1, Bytes(40, 1), 200);
    b.samples[0].repeat_start_words = 1000;
    b.samples[0].repeat_length_words = 30000;
    const Loaded l = Load(b.Bytes());
    EXPECT_EQ(l.samples[1].volume, 200);
    EXPECT_EQ(l.samples[1].repeat_start, 2000);
    EXPECT_EQ(l.samples[1].repeat_length, 60000);
}

struct BigWordCase {
    // The three words as the header stores them, then the three byte values expected in the sample
    // table.
    uint16_t length_words, start_words, repeat_words;
    uint16_t length, start, repeat;
};

class BigWords : public ::testing::TestWithParam<BigWordCase> {};

// Doubling a word of 32,768 or more would overflow 16 bits, so length and start stop at 65,534 and
// the repeat is cut to what remains after the start: with start 2,000 a repeat of 33,000 words
// becomes 63,534. A start at the limit leaves 0, as the row with 100, 40,000 and 1 shows. In the
// last row no word reaches 32,768, and start and repeat stay at 65,534 both.
TEST_P(BigWords, KeepTheFirst65534BytesAndStepOverTheRest) {
    const BigWordCase& c = GetParam();
    ModuleBuilder b;
    b.Sample(1, Bytes(2 * size_t(c.length_words), 4));
    b.samples[0].repeat_start_words = c.start_words;
    b.samples[0].repeat_length_words = c.repeat_words;
    b.Sample(2, Bytes(100, 8));
    const Loaded l = Load(b.Bytes());
    EXPECT_EQ(l.failed, 0);
    EXPECT_EQ(l.samples[1].length, c.length);
    EXPECT_EQ(l.samples[1].repeat_start, c.start);
    EXPECT_EQ(l.samples[1].repeat_length, c.repeat);
    const std::vector<uint8_t> all = Bytes(2 * size_t(c.length_words), 4);
    EXPECT_EQ(l.samples[1].data, std::vector<uint8_t>(all.begin(), all.begin() + c.length));
    // For 40,000 words the file holds 80,000 bytes of sample 1, so 14,466 have to be skipped
    // before sample 2 is found.
    EXPECT_EQ(l.samples[2].data, Bytes(100, 8));
}

INSTANTIATE_TEST_SUITE_P(Words, BigWords,
                         ::testing::Values(BigWordCase{40000, 40000, 100, 65534, 65534, 0},
                                           BigWordCase{33000, 1000, 33000, 65534, 2000, 63534},
                                           BigWordCase{32767, 0, 32768, 65534, 0, 65534},
                                           BigWordCase{100, 40000, 1, 200, 65534, 0},
                                           // All words below 32,768: nothing is limited.
                                           BigWordCase{32767, 32767, 32767, 65534, 65534, 65534}),
                         [](const ::testing::TestParamInfo<BigWordCase>& info) {
                             return "words_" + std::to_string(info.param.length_words) + "_" +
                                    std::to_string(info.param.start_words) + "_" +
                                    std::to_string(info.param.repeat_words);
                         });

// Filler before and after the module must leave no trace: positions count from the offset, not
// from the start of the file.
TEST(LoadModule, FindsTheModuleAtItsOffset) {
    ModuleBuilder b = TwoSampleModule();
    std::vector<uint8_t> file(5000, 0xEE);
    const std::vector<uint8_t> module = b.Bytes();
    file.insert(file.end(), module.begin(), module.end());
    file.insert(file.end(), 300, 0xEE);
    EXPECT_EQ(Load(file, 5000), Load(module, 0));
}

TEST(LoadModule, AShortFileIsNoFailureAndLoadsWhatIsThere) {
    ModuleBuilder b = TwoSampleModule();
    b.Sample(3, Bytes(500, 1));
    std::vector<uint8_t> file = b.Bytes();
    // Cuts off samples 3 and 2 completely and the end of sample 1. The length from the header
    // stays 100 while loadedLength tells that 90 bytes came; sample 2 gets its block but no data.
    file.resize(file.size() - 500 - 64 - 10); // sample 1 loses its last 10 bytes
    const Loaded l = Load(file);
    EXPECT_EQ(l.failed, 0);
    EXPECT_EQ(l.samples[1].length, 100);
    EXPECT_EQ(l.samples[1].loaded, 90);
    EXPECT_TRUE(l.samples[2].has_block);
    EXPECT_EQ(l.samples[2].loaded, 0);
    EXPECT_EQ(l.samples[3].loaded, 0);
}

TEST(LoadModule, MissingFileFailsAtOnce) {
    harness::Machine machine;
    machine.OwnDirectory();
    RunInMachine(machine, [] {
        const uint16_t free_before = LargestFree();
        ModuleOffset = 0;
        // A leftover value, to show that the state is cleared even when the file cannot be opened.
        SongLength = 9;
        LoadModule("NOSUCH.MOD");
        EXPECT_EQ(ModuleLoadFailed, 1);
        EXPECT_EQ(ModuleLoadStoppedAt, kLoadCannotOpen);
        EXPECT_EQ(SongLength, 0);
        EXPECT_EQ(PatternData, nullptr);
        // Nothing was allocated on the way to the failure.
        EXPECT_EQ(LargestFree(), free_before);
        FreeModule();
    });
}

TEST(LoadModule, NamesAreFoundWithoutRegardToCase) {
    harness::Machine machine;
    machine.OwnDirectory();
    machine.WriteFile("song1.mod", TwoSampleModule().Bytes());
    RunInMachine(machine, [] {
        ModuleOffset = 0;
        LoadModule("SONG1.MOD");
        EXPECT_EQ(ModuleLoadFailed, 0);
        FreeModule();
    });
}

TEST(LoadModule, TooLittleMemoryForASampleKeepsEarlierBlocksUntilFreeModule) {
    harness::Machine machine;
    machine.OwnDirectory();
    RunInMachine(
        machine,
        [&] {
            const uint16_t free_before = LargestFree();
            // A quarter of the free memory in bytes, made even because sample lengths are stored
            // in words. With 6,000 paragraphs free it is 24,000 bytes. Three such samples and the
            // pattern block leave less than a quarter, so sample 4, about twice as large, cannot
            // fit.
            const size_t quarter = size_t(free_before) * 16 / 4 & ~size_t(1);
            ModuleBuilder b;
            b.Sample(1, Bytes(quarter, 1));
            b.Sample(2, Bytes(quarter, 2));
            b.Sample(3, Bytes(quarter, 3));
            b.Sample(4, Bytes(std::min<size_t>(quarter * 2, 65534), 4));
            b.Sample(5, Bytes(20, 5));
            // Written from inside the machine, since the sizes depend on the memory found free
            // there.
            machine.WriteFile("BIG.MOD", b.Bytes());
            ModuleOffset = 0;
            LoadModule("BIG.MOD");
            EXPECT_EQ(ModuleLoadFailed, 1);
            EXPECT_EQ(ModuleLoadStoppedAt, kLoadNoSampleMemory);
            EXPECT_EQ(ModuleLoadStopSample, 4);
            EXPECT_NE(PatternData, nullptr);
            for (int n = 1; n <= 3; ++n) EXPECT_NE(SampleTable[n].sampleData, nullptr) << n;
            EXPECT_EQ(SampleTable[4].sampleData, nullptr);
            // Sample 5 has 20 bytes and is not tried: the load stops at the first sample that
            // fails.
            EXPECT_EQ(SampleTable[5].sampleData, nullptr);
            EXPECT_EQ(SampleTable[2].loadedLength, quarter);
            EXPECT_LT(LargestFree(), free_before / 4);
            FreeModule();
            EXPECT_EQ(LargestFree(), free_before);
        },
        128);
}

TEST(LoadModule, TooLittleMemoryForThePatterns) {
    harness::Machine machine;
    machine.OwnDirectory();
    ModuleBuilder b;
    // Order 255 asks for 256 patterns, 16,384 paragraphs or 256 KB, in a machine of 128 KB.
    b.orders[0] = 255;
    b.Sample(1, Bytes(20, 5));
    machine.WriteFile("WIDE.MOD", b.Bytes());
    RunInMachine(
        machine,
        [] {
            const uint16_t free_before = LargestFree();
            // Confirms that the patterns cannot fit, without which the test would prove nothing.
            ASSERT_LT(free_before, 256 * 64);
            ModuleOffset = 0;
            LoadModule("WIDE.MOD");
            EXPECT_EQ(ModuleLoadFailed, 1);
            EXPECT_EQ(ModuleLoadStoppedAt, kLoadNoPatternMemory);
            EXPECT_EQ(PatternData, nullptr);
            // The header is already in the tables when the pattern block is refused.
            EXPECT_EQ(OrderTable[0], 255);
            FreeModule();
            EXPECT_EQ(LargestFree(), free_before);
        },
        128);
}

TEST(FreeModule, LeavesEveryByteOfTheStateZero) {
    harness::Machine machine;
    machine.OwnDirectory();
    machine.WriteFile("SONG.MOD", TwoSampleModule().Bytes());
    RunInMachine(machine, [] {
        const uint16_t free_before = LargestFree();
        ModuleOffset = 0;
        LoadModule("SONG.MOD");
        ASSERT_EQ(ModuleLoadFailed, 0);
        EXPECT_LT(LargestFree(), free_before);
        FreeModule();
        EXPECT_EQ(LargestFree(), free_before);
        EXPECT_EQ(SongLength, 0);
        EXPECT_EQ(RestartPosition, 0);
        EXPECT_EQ(PatternData, nullptr);
        EXPECT_EQ(PatternSegment, 0);
        for (uint8_t o : OrderTable) EXPECT_EQ(o, 0);
        // Goes over the table as raw bytes, so fields that no other test names are covered as
        // well. ASSERT stops at the first byte that is not zero.
        const auto* bytes = reinterpret_cast<const uint8_t*>(SampleTable);
        for (size_t i = 0; i < sizeof SampleTable; ++i) ASSERT_EQ(bytes[i], 0) << i;
    });
}

TEST(FreeModule, OnAClearedStateFreesNothing) {
    harness::Machine machine;
    machine.OwnDirectory();
    RunInMachine(machine, [] {
        // A block that does not belong to the module. If either FreeModule call released it, the
        // DosFree at the end would report an error.
        const DosResult other = DosAllocate(100);
        ASSERT_FALSE(other.carry);
        ClearModule();
        FreeModule();
        FreeModule();
        EXPECT_FALSE(DosFree(other.value).carry); // still allocated until now
    });
}

TEST(LoadModule, ClearsThePreviousStateButFreesNothing) {
    harness::Machine machine;
    machine.OwnDirectory();
    machine.WriteFile("SONG.MOD", TwoSampleModule().Bytes());
    RunInMachine(machine, [] {
        ModuleOffset = 0;
        LoadModule("SONG.MOD");
        // Kept here because the second load overwrites PatternSegment, after which FreeModule
        // knows the second set of blocks only. Callers therefore have to call FreeModule before
        // they load again, or the earlier blocks stay allocated.
        const uint16_t first_patterns = PatternSegment;
        const uint16_t after_first = LargestFree();
        LoadModule("SONG.MOD");
        EXPECT_EQ(ModuleLoadFailed, 0);
        EXPECT_NE(PatternSegment, first_patterns);
        EXPECT_LT(LargestFree(), after_first);
        FreeModule();
        EXPECT_FALSE(DosFree(first_patterns).carry); // the first load's block was still held
    });
}

} // namespace
