// SPDX-License-Identifier: MIT
// An issue read from its sources (`nubro --source MANIFEST`): the manifest's
// files packed in memory by the packer's own library, nothing written; and
// packed again after a change, converting only the files that changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nubro-pack/pack.h"

namespace host::source {

class SourceIssue {
public:
    explicit SourceIssue(std::string manifest_path) : manifest_path_(std::move(manifest_path)) {}

    // Packs the files as they are now. True when the issue packed (container()
    // holds it); else error() holds the packer's messages, a line each, and
    // container() keeps the last good issue.
    bool Pack();

    const std::vector<uint8_t>& container() const { return container_; }
    const std::string& error() const { return error_; }
    // The packer's notes of the last good pack (filled rows, reduced colours, labels).
    const std::vector<std::string>& notes() const { return notes_; }
    // The manifest and every file it names (as the host opens them), once it
    // has been read; what a live preview watches and no output may replace.
    const std::vector<std::string>& files() const { return files_; }
    const std::string& manifest_path() const { return manifest_path_; }

private:
    std::string manifest_path_;
    tools::pack::SlotCache cache_;
    std::vector<uint8_t> container_;
    std::vector<std::string> notes_;
    std::vector<std::string> files_;
    std::string error_;
};

} // namespace host::source
