// SPDX-License-Identifier: MIT
// Screenshot files written on a thread of their own. The run goes on while
// the disk takes a file (its fsyncs are most of what a screenshot costs),
// and Finish waits for the last one. Each file still goes through the one
// output writer: whole or not at all, never onto anything but a regular
// file.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter(); // waits for the files, as Finish does
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Takes the encoded file for `path`; waits while kMostWaiting files are
    // still to be written, so a slow disk cannot make the queue grow.
    void Write(std::string path, std::vector<uint8_t> encoded);

    // Waits until every file taken is written or refused; false when one
    // was refused (its message went to stderr as it happened).
    bool Finish();

    static constexpr size_t kMostWaiting = 8;

private:
    struct File {
        std::string path;
        std::vector<uint8_t> encoded;
    };
    void WriteFiles();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<File> waiting_;
    bool finishing_ = false;
    bool all_written_ = true;
    std::thread thread_; // started with the first file
};

} // namespace host
