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

    // Called before the DOS services copy bytes [offset, offset + length) of
    // one of these files: a host that fills a file as it arrives (the page
    // on a slow line) waits there for the bytes.
    using ReadHook = void (*)(const std::vector<uint8_t>& file, size_t offset, size_t length);
    void SetReadHook(ReadHook hook) { read_hook_ = hook; }
    void BeforeRead(const std::vector<uint8_t>& file, size_t offset, size_t length) const {
        if (read_hook_) read_hook_(file, offset, length);
    }

private:
    ReadHook read_hook_ = nullptr;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files_; // sorted by name
};

} // namespace platform
