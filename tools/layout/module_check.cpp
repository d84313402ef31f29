/*
 * Judges from a MOD file's header whether the reader's loader can take the module, and adds up how
 * long it should be. InspectModule first picks the 31-sample or the 15-sample layout by the tag,
 * and that choice sets the offsets used afterwards. It then works out patterns, sample bytes and
 * total length, and tests the limits last, so that a module refused there still has its sizes.
 */
#include "layout/module_check.h"

#include <algorithm>

#include "music/mod_layout.h"

namespace tools {
namespace {

// 63 patterns of 1024 bytes are 64,512 bytes, which 16 bits can count; 64 would be 65,536, one
// more than they hold.
constexpr int kMostPatterns = 63; // the loader reads all patterns with one 16-bit count

// The casts through uint8_t keep a byte of 0x80 or more from being sign-extended where char is
// signed. Bytes 0x12 0x34 give 0x1234. The caller must know that offset + 1 lies within the data.
uint32_t BigEndianWord(std::string_view data, size_t offset) {
    return uint32_t(uint8_t(data[offset])) << 8 | uint8_t(data[offset + 1]);
}

bool Tagged(std::string_view data) {
    if (data.size() < mod_layout::kHeaderBytes) return false;
    const std::string_view tag = data.substr(mod_layout::kTag, mod_layout::kTagBytes);
    return tag == "M.K." || tag == "FLT4";
}

} // namespace

ModuleInfo InspectModule(std::string_view data) {
    ModuleInfo info;
    // Set by both branches that go on; the third returns before it is read.
    size_t song_length_at;
    if (Tagged(data)) {
        info.sample_count = mod_layout::kSamples;
        info.header_bytes = mod_layout::kHeaderBytes;
        song_length_at = mod_layout::kSongLength;
    } else if (data.size() >= mod_layout::kOldHeaderBytes) {
        info.sample_count = mod_layout::kOldSamples;
        info.header_bytes = mod_layout::kOldHeaderBytes;
        song_length_at = mod_layout::kOldSongLength;
    } else {
        info.problem = "not a readable module: " + std::to_string(data.size()) +
                       " bytes, shorter than any module header (600 bytes without a tag, 1084 with "
                       "\"M.K.\" or \"FLT4\")";
        return info;
    }
    // The whole order table counts, including entries past the song length. A highest entry of 12
    // makes 13 patterns, since they are numbered from 0.
    int highest = 0;
    for (size_t k = 0; k < mod_layout::kOrderCount; ++k)
        highest = std::max<int>(highest, uint8_t(data[song_length_at + 2 + k]));
    info.patterns = highest + 1;
    // 32 bits: a length word of 32,768 or more is a sample of 65,536 bytes or more.
    for (int n = 0; n < info.sample_count; ++n) {
        const size_t header = mod_layout::kFirstSampleHeader + mod_layout::kSampleHeaderBytes * size_t(n);
        info.sample_bytes += 2 * BigEndianWord(data, header + mod_layout::kSampleLengthWord);
    }
    info.length = info.header_bytes + uint64_t(info.patterns) * mod_layout::kPatternBytes + info.sample_bytes;

    const uint8_t song_length = uint8_t(data[song_length_at]);
    if (info.sample_count == int(mod_layout::kOldSamples)) {
        // Without a tag any 600 bytes would pass; the song length and the
        // sample volumes tell a module from other data.
        bool volumes_ok = true;
        for (uint32_t n = 0; n < mod_layout::kOldSamples; ++n) {
            const size_t header = mod_layout::kFirstSampleHeader + mod_layout::kSampleHeaderBytes * n;
            if (uint8_t(data[header + mod_layout::kSampleVolume]) > 64) volumes_ok = false;
        }
        if (song_length < 1 || song_length > 128 || !volumes_ok) {
            info.problem =
                "not a readable module: no \"M.K.\" or \"FLT4\" tag at byte 1080, and not a "
                "15-sample module either (its song length or sample volumes are out of range)";
            return info;
        }
    }
    if (info.patterns > kMostPatterns) {
        info.problem = "its order table names pattern " + std::to_string(highest) +
                       "; the reader holds at most 63 patterns (0 to 62)";
        return info;
    }
    info.readable = true;
    return info;
}

} // namespace tools
