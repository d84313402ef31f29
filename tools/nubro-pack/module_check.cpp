/*
 * Decides from a MOD file's header whether the loader can read the module. InspectModule chooses
 * the 31-sample layout by its tag, or else the 15-sample one, and tests the latter for plausible
 * values before it works out any sizes. The pattern limit is tested last.
 */
#include "nubro-pack/module_check.h"

#include <algorithm>

namespace tools::pack {
namespace {

constexpr uint32_t kPatternBytes = 1024;
// 63 x 1024 is 64,512 and fits in 16 bits; 64 x 1024 is 65,536 and does not.
constexpr int kMostPatterns = 63;  // the loader reads all patterns with one 16-bit count

uint16_t BigEndianWord(std::string_view data, size_t offset) {
    return uint16_t(uint8_t(data[offset]) << 8 | uint8_t(data[offset + 1]));
}

} // namespace

ModuleInfo InspectModule(std::string_view data) {
    ModuleInfo info;
    size_t song_length_at;
    if (data.size() >= 1084 && (data.substr(1080, 4) == "M.K." || data.substr(1080, 4) == "FLT4")) {
        info.sample_count = 31;
        info.header_bytes = 1084;
        // The song length follows the sample headers: 20 + 30 x 31 = 950, and 20 + 30 x 15 = 470
        // in the branch below. Two bytes further on, the 128 order entries end at 1080 or 600,
        // within the size just tested.
        song_length_at = 950;
    } else if (data.size() >= 600) {
        info.sample_count = 15;
        info.header_bytes = 600;
        song_length_at = 470;
    } else {
        info.problem = "not a readable module: " + std::to_string(data.size()) +
                       " bytes, shorter than any module header (600 bytes without a tag, 1084 with "
                       "\"M.K.\" or \"FLT4\")";
        return info;
    }
    uint8_t song_length = uint8_t(data[song_length_at]);
    if (info.sample_count == 15) {
        // Without a tag any 600 bytes would pass; the song length and the
        // sample volumes tell a module from other data.
        bool volumes_ok = true;
        for (int n = 0; n < 15; ++n)
            if (uint8_t(data[20 + 30 * n + 25]) > 64) volumes_ok = false;
        if (song_length < 1 || song_length > 128 || !volumes_ok) {
            info.problem = "not a readable module: no \"M.K.\" or \"FLT4\" tag at byte 1080, and not a "
                           "15-sample module either (its song length or sample volumes are out of range)";
            // Patterns and lengths are still 0 at this return, unlike at the one for too many
            // patterns.
            return info;
        }
    }
    int highest = 0;
    for (size_t k = 0; k < 128; ++k) highest = std::max<int>(highest, uint8_t(data[song_length_at + 2 + k]));
    info.patterns = highest + 1;
    for (int n = 0; n < info.sample_count; ++n)
        info.sample_bytes += uint16_t(2 * BigEndianWord(data, 20 + 30 * size_t(n) + 22));
    info.length = info.header_bytes + uint64_t(info.patterns) * kPatternBytes + info.sample_bytes;
    if (info.patterns > kMostPatterns) {
        info.problem = "its order table names pattern " + std::to_string(highest) +
                       "; the reader holds at most 63 patterns (0 to 62)";
        return info;
    }
    info.readable = true;
    return info;
}

} // namespace tools::pack
