/*
 * Keeps byte blocks by name, sorted by exact spelling, so a lookup that ignores case does not
 * depend on the order of adding.
 */
#include "platform/memory_files.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Without the casts, a signed char above 7Fh would reach toupper as a negative value,
        // which is undefined.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

void MemoryFiles::Add(const std::string& name, std::vector<uint8_t> bytes) {
    auto place = std::lower_bound(files_.begin(), files_.end(), name,
                                  [](const auto& file, const std::string& key) { return file.first < key; });
    // Names differing only in case stay separate entries; an exact repeat replaces the bytes.
    if (place != files_.end() && place->first == name) {
        place->second = std::move(bytes);
    } else {
        files_.insert(place, {name, std::move(bytes)});
    }
}

const std::vector<uint8_t>* MemoryFiles::Find(const std::string& name) const {
    for (const auto& file : files_) {
        if (file.first == name) return &file.second;
    }
    // Reached only without an exact match; the first in order wins, so "A.txt" finds "A.TXT"
    // before "a.txt".
    for (const auto& file : files_) {
        if (SameNameIgnoringCase(file.first, name)) return &file.second;
    }
    return nullptr;
}

} // namespace platform
