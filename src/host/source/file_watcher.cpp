/*
 * Turns inotify events on whole folders into one answer: whether a wanted file has changed. Watch
 * brings the names into one form, watches each parent folder once and replaces the earlier lists.
 * ReadEvents joins an event's name to its folder, found at the same index in watches_ and
 * folders_, and looks the path up in files_. TakeChanges drains the non-blocking descriptor
 * through it, and returns false until Watch has opened one.
 */
#include "host/source/file_watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host::source {
namespace {

// Works on the text of the path alone and leaves symbolic links as they are. Names have to take
// this form before they go into files_, since ReadEvents compares plain strings.
std::string Normal(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    return absolute.lexically_normal().string();
}

// A save: the file written and closed, a new one renamed onto its name, or
// the name moved away or removed.
constexpr uint32_t kChangeMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;

} // namespace

FileWatcher::~FileWatcher() {
    if (fd_ >= 0) close(fd_);
}

bool FileWatcher::Watch(const std::vector<std::string>& files, std::string* error) {
    if (fd_ < 0) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) {
            *error = std::string("cannot watch the files for changes: ") + std::strerror(errno);
            return false;
        }
    }
    // The old watches go but the descriptor stays, so fd() keeps its value. Events still queued
    // for them carry numbers that ReadEvents no longer finds in watches_.
    for (int watch : watches_) inotify_rm_watch(fd_, watch);
    watches_.clear();
    folders_.clear();
    files_.clear();
    std::set<std::string> folders;
    for (const std::string& file : files) {
        const std::string normal = Normal(file);
        files_.insert(normal);
        folders.insert(std::filesystem::path(normal).parent_path().string());
    }
    for (const std::string& folder : folders) {
        const int watch = inotify_add_watch(fd_, folder.c_str(), kChangeMask | IN_ONLYDIR);
        if (watch < 0) {
            *error = "cannot watch " + folder + " for changes: " + std::strerror(errno);
            return false;
        }
        watches_.push_back(watch);
        folders_.push_back(folder);
    }
    return true;
}

bool FileWatcher::TakeChanges(int settle_ms) {
    if (fd_ < 0 || !ReadEvents()) return false;
    // With settle_ms at 50 this makes at most ten rounds, about 500 ms, and ends at the first
    // quiet 50 ms.
    for (int waited_ms = 0; settle_ms > 0 && waited_ms < 10 * settle_ms; waited_ms += settle_ms) {
        pollfd events{fd_, POLLIN, 0};
        if (poll(&events, 1, settle_ms) <= 0) break;
        ReadEvents();
    }
    return true;
}

bool FileWatcher::ReadEvents() {
    bool changed = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An event without a name concerns the folder itself, not a file in it.
            if (event->len == 0) continue;
            for (size_t w = 0; w < watches_.size(); ++w) {
                if (watches_[w] != event->wd) continue;
                const std::string path = (std::filesystem::path(folders_[w]) / event->name).string();
                // A file only created is not written yet; its close or rename follows.
                if (files_.count(path) && !(event->mask & IN_CREATE)) changed = true;
            }
        }
    }
    return changed;
}

} // namespace host::source
