// SPDX-License-Identifier: MIT
// LoadModule and FreeModule: a four-channel module from a file into DOS memory.
#include "music/mod_layout.h"
#include "music/module.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/rep.h"

namespace {

constexpr uint16_t kHeaderBytes = mod_layout::kHeaderBytes;
constexpr uint16_t kTagOffset = mod_layout::kTag;
constexpr uint16_t kSongLengthOffset = mod_layout::kSongLength;
constexpr uint16_t kOldSongLengthOffset = mod_layout::kOldSongLength;
constexpr uint16_t kOldFirstPattern = mod_layout::kOldHeaderBytes;
constexpr uint16_t kPatternBytes = mod_layout::kPatternBytes;
constexpr uint16_t kParagraphsPerPattern = kPatternBytes / 16;
// The largest read the pattern block is read with: 63 patterns, 64,512 bytes.
constexpr uint16_t kPatternsPerRead = 63;
constexpr uint16_t kMaxSampleBytes = 65534;

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

bool TagIs(const char* tag) {
    for (int i = 0; i < 4; ++i)
        if (ModuleHeader[kTagOffset + i] != static_cast<uint8_t>(tag[i])) return false;
    return true;
}

const uint8_t* SampleHeader(int sample) {
    return ModuleHeader + mod_layout::kFirstSampleHeader + mod_layout::kSampleHeaderBytes * (sample - 1);
}

// The sample's data bytes in the file: twice the stored length word.
uint32_t StoredBytes(int sample) { return 2u * Word(SampleHeader(sample) + mod_layout::kSampleLengthWord); }

void TakeSampleFields(int sample) {
    const uint8_t* header = SampleHeader(sample);
    const uint16_t length_words = Word(header + mod_layout::kSampleLengthWord);
    const uint16_t start_words = Word(header + mod_layout::kSampleRepeatStartWord);
    const uint16_t repeat_words = Word(header + mod_layout::kSampleRepeatLengthWord);
    SampleEntry& entry = SampleTable[sample];
    entry.defaultVolume = header[mod_layout::kSampleVolume];
    if (length_words <= 32767 && start_words <= 32767 && repeat_words <= 32767) {
        entry.sampleLength = static_cast<uint16_t>(2 * length_words);
        entry.repeatStart = static_cast<uint16_t>(2 * start_words);
        entry.repeatLength = static_cast<uint16_t>(2 * repeat_words);
        return;
    }
    // Deliberate: words above 32,767 would wrap when doubled in 16 bits; the
    // sample keeps its first 65,534 bytes and a loop that lies inside them.
    const uint32_t length = 2u * length_words;
    const uint32_t start = 2u * start_words;
    const uint32_t repeat = 2u * repeat_words;
    entry.sampleLength = static_cast<uint16_t>(length < kMaxSampleBytes ? length : kMaxSampleBytes);
    entry.repeatStart = static_cast<uint16_t>(start < kMaxSampleBytes ? start : kMaxSampleBytes);
    const uint32_t room = kMaxSampleBytes - entry.repeatStart;
    entry.repeatLength = static_cast<uint16_t>(repeat < room ? repeat : room);
}

void Stop(ModuleLoadStop where, uint8_t sample) {
    ModuleLoadStoppedAt = where;
    ModuleLoadStopSample = sample;
}

// The header; a module without the tag of the 31-sample layout is moved
// into it. *first_pattern: the file position of the first pattern.
bool ReadHeader(uint16_t handle, uint32_t* first_pattern) {
    DosSeek(handle, 0, ModuleOffset);
    if (DosRead(handle, ModuleHeader, kHeaderBytes).carry) return false;
    *first_pattern = ModuleOffset + kHeaderBytes;
    if (TagIs("M.K.") || TagIs("FLT4")) return true;
    // 15 samples: song length, restart and orders move to where the
    // 31-sample layout keeps them; samples 16 to 31 become empty.
    CopyBytes(ModuleHeader + kSongLengthOffset, ModuleHeader + kOldSongLengthOffset, 2 + mod_layout::kOrderCount);
    FillBytes(ModuleHeader + kOldSongLengthOffset, 0, kSongLengthOffset - kOldSongLengthOffset);
    *first_pattern = ModuleOffset + kOldFirstPattern;
    DosSeek(handle, 0, *first_pattern);
    return true;
}

// Song length, restart position and the order table; returns the highest
// pattern number the orders name.
uint8_t TakeOrders() {
    uint8_t length = ModuleHeader[kSongLengthOffset];
    // Deliberate: the order table has 128 entries, so a longer song is cut to 128.
    if (length > 128) length = 128;
    SongLength = length;
    const uint8_t restart = ModuleHeader[kSongLengthOffset + 1];
    RestartPosition = restart < SongLength ? restart : 127;

    uint8_t highest = 0;
    for (int i = 0; i < 128; ++i) {
        OrderTable[i] = ModuleHeader[kSongLengthOffset + 2 + i];
        if (OrderTable[i] > highest) highest = OrderTable[i];
    }
    return highest;
}

// Deliberate: any highest pattern number is read (up to 256 patterns),
// in reads of at most 63 patterns, into one block addressed in 32 bits.
bool LoadPatterns(uint16_t handle, uint16_t pattern_count) {
    const DosResult block = DosAllocate(static_cast<uint16_t>(pattern_count * kParagraphsPerPattern));
    if (block.carry) {
        Stop(kLoadNoPatternMemory, 0);
        return false;
    }
    PatternSegment = block.value;
    PatternData = RealPointer(PatternSegment, 0);
    // A short read leaves the rest of the block as it is; a fresh block is
    // zeroed first so that what stands there does not depend on earlier owners.
    FillBytes(PatternData, 0, static_cast<uint32_t>(pattern_count) * kPatternBytes);
    for (uint16_t first = 0; first < pattern_count; first += kPatternsPerRead) {
        const uint16_t left = static_cast<uint16_t>(pattern_count - first);
        const uint16_t count = left < kPatternsPerRead ? left : kPatternsPerRead;
        uint8_t* destination = RealPointer(static_cast<uint16_t>(PatternSegment + first * kParagraphsPerPattern), 0);
        if (DosRead(handle, destination, static_cast<uint16_t>(count * kPatternBytes)).carry) {
            Stop(kLoadPatternsUnreadable, 0);
            return false;
        }
    }
    return true;
}

// Each sample of 16 bytes or more into a block of its own; shorter ones are
// skipped in the file. file_position is where sample 1's data begins.
bool LoadSamples(uint16_t handle, uint32_t file_position) {
    for (int sample = 1; sample <= 31; ++sample) {
        SampleEntry& entry = SampleTable[sample];
        const uint32_t stored = StoredBytes(sample);
        if (entry.sampleLength < 16) {
            file_position += entry.sampleLength;
            DosSeek(handle, 0, file_position);
            continue;
        }
        const DosResult data = DosAllocate(static_cast<uint16_t>(entry.sampleLength / 16 + 1));
        if (data.carry) {
            Stop(kLoadNoSampleMemory, static_cast<uint8_t>(sample));
            return false;
        }
        entry.blockSegment = data.value;
        entry.sampleData = reinterpret_cast<const int8_t*>(RealPointer(data.value, 0));
        const DosResult read = DosRead(handle, RealPointer(data.value, 0), entry.sampleLength);
        if (read.carry) {
            Stop(kLoadSampleUnreadable, static_cast<uint8_t>(sample));
            return false;
        }
        entry.loadedLength = read.value < entry.sampleLength ? read.value : entry.sampleLength;
        file_position += stored;
        if (stored != entry.sampleLength) DosSeek(handle, 0, file_position);
    }
    return true;
}

// Steps 3 to 11 of a load on an open file; returns at the first failure with
// ModuleLoadFailed still 1.
void LoadFromOpenFile(uint16_t handle) {
    uint32_t first_pattern = 0;
    if (!ReadHeader(handle, &first_pattern)) return Stop(kLoadHeaderUnreadable, 0);
    const uint16_t pattern_count = static_cast<uint16_t>(TakeOrders() + 1);
    if (!LoadPatterns(handle, pattern_count)) return;
    for (int sample = 1; sample <= 31; ++sample) TakeSampleFields(sample);
    if (!LoadSamples(handle, first_pattern + static_cast<uint32_t>(pattern_count) * kPatternBytes)) return;
    ModuleLoadFailed = 0;
    Stop(kLoadComplete, 0);
}

} // namespace

void LoadModule(const char* fileName) {
    ModuleLoadFailed = 1;
    ClearModule();
    const DosResult opened = DosOpen(fileName, 0);
    if (opened.carry) return Stop(kLoadCannotOpen, 0);
    LoadFromOpenFile(opened.value);
    DosClose(opened.value);
}

void FreeModule() {
    if (PatternData != nullptr) DosFree(PatternSegment);
    for (int sample = 1; sample <= 31; ++sample) {
        const SampleEntry& entry = SampleTable[sample];
        if (entry.sampleLength != 0 && entry.sampleData != nullptr) DosFree(entry.blockSegment);
    }
    ClearModule();
}
