// SPDX-License-Identifier: MIT
// Files the DOS services serve from memory instead of a host directory: a
// host without a file system (the browser page) hands the container over
// as bytes and sets Config::memory_files.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class MemoryFiles {
public:
    // Adds a file, or replaces the one of the same name (exactly as written).
    void Add(const std::string& name, std::vector<uint8_t> bytes);
    void Clear() { files_.clear(); }
    // As DOS names know no case: the exact name first, then the first name,
    // in sorted order, that matches without regard to case; null if none.
    const std::vector<uint8_t>* Find(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files_; // sorted by name
};

} // namespace platform
