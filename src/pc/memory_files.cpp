/*
 * Keeps named byte vectors sorted by name; Add maintains the order that Find's second pass relies
 * on to choose among names differing only in case.
 */
#include "pc/memory_files.h"

#include <algorithm>

#include "pc/private/devices.h"

namespace platform {

void MemoryFiles::Add(const std::string& name, std::vector<uint8_t> bytes) {
    auto place = std::lower_bound(files_.begin(), files_.end(), name,
                                  [](const auto& file, const std::string& key) { return file.first < key; });
    if (place != files_.end() && place->first == name) {
        place->second = std::move(bytes);
    } else {
        // Inserting moves entries, so pointers obtained from Find earlier may no longer be valid.
        files_.insert(place, {name, std::move(bytes)});
    }
}

const std::vector<uint8_t>* MemoryFiles::Find(const std::string& name) const {
    for (const auto& file : files_) {
        if (file.first == name) return &file.second;
    }
    for (const auto& file : files_) {
        if (SameNameIgnoringCase(file.first, name)) return &file.second;
    }
    return nullptr;
}

} // namespace platform
