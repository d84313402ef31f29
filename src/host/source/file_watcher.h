// SPDX-License-Identifier: MIT
// Watching an issue's files for changes with inotify, without polling: the
// folders that hold them are watched (an editor that saves by writing a new
// file and renaming it over the old one replaces the file's inode), and
// only events on the files asked for count.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace host::source {

class FileWatcher {
public:
    FileWatcher() = default;
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Watches exactly these files from now on (again after each pack: the
    // manifest may name others). False, with the reason, when inotify cannot.
    bool Watch(const std::vector<std::string>& files, std::string* error);

    // Readable when an event waits: for poll() beside the window's own events.
    int fd() const { return fd_; }

    // Reads what waits, at once; true when one of the files was written,
    // replaced, moved or removed since the last call. After a change it
    // reads on until the files have been quiet for settle_ms (at most ten
    // times that): an editor's save may take several steps (the old file
    // moved away, the new one written), and only the last one counts.
    bool TakeChanges(int settle_ms = 0);

private:
    bool ReadEvents();

    int fd_ = -1;
    std::vector<int> watches_;
    std::vector<std::string> folders_; // by watch descriptor's place in watches_
    std::set<std::string> files_;      // absolute, lexically normal paths
};

} // namespace host::source
